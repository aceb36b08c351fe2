// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The other ways people type a unit than its table's name and symbol: ASCII for the symbols,
// plurals, a name without its qualifier, everyday aliases; and the names nearest to a typo.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quantavo::cli {

// The kinds of spelling, in the order they are tried: within a type the first kind that names
// a unit wins, so an alias never hides a unit that a plural or an ASCII symbol names.
enum class Spelling { Ascii, Plural, Unqualified, Alias };
inline constexpr int kSpellingCount = 4;

// The ASCII spellings of a name or symbol that has ° µ ² ³ · or an accented letter:
// "°C" gives "degC" and "C", "µm" "um", "ft²" "ft2" and "ft^2", "kW·h" "kWh", "kW*h" and
// "kW.h", "ångström" "angstrom". None for a text that is ASCII already.
std::vector<std::string> AsciiSpellings(std::string_view text);

// The plural of a unit name: its head word takes the English plural ("foot" "feet", "inch of
// water (4°C)" "inches of water (4°C)", "degree Celsius" "degrees Celsius", "ton, metric"
// "tons, metric"). Empty when the head word is no word to put in the plural.
std::string PluralOf(std::string_view name);

// The name without the qualifier in parentheses at its end ("mile (statute)" gives "mile");
// empty when it has none.
std::string_view Unqualified(std::string_view name);

struct Alias {
    std::string_view typed;
    std::string_view name;  // the table's name of the unit it stands for
};
// Everyday abbreviations that no table lists ("mph", "psi").
std::span<const Alias> EverydayAliases();

// Levenshtein distance over bytes.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The positions of the candidates nearest to `text` that are near enough to be a typo of it (at
// most a third of its length in edits, at least one), nearest first and then in the order given;
// at most `most`, no text twice. Texts are compared as given: fold them first for any case.
std::vector<std::size_t> NearestCandidates(std::string_view text, const std::vector<std::string>& candidates,
                                           std::size_t most);

}  // namespace quantavo::cli
