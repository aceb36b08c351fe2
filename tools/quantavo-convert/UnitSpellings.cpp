// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/UnitSpellings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <numeric>

namespace quantavo::cli {

namespace {

// Derives other ways to write a unit's name or symbol, and ranks candidate texts by their distance
// from a typed one. Symbols are expanded through a table of ASCII forms, plurals come from rules
// on the head word of a name, and aliases from a fixed list. NearestCandidates filters by length
// first and then relies on EditDistance. No function keeps state between calls, and all of them
// work on bytes, so a multi-byte symbol has to be matched as a whole sequence before single bytes
// are copied.
struct AsciiForm {
    std::string_view utf8;
    std::array<std::string_view, 3> ascii;  // the empty ones after the first are unused
    // The count is stored because an empty form can be a real choice: "·" may be left out
    // altogether, so emptiness cannot mark the end of the list.
    std::size_t count;
};

// "°" alone is dropped only before a letter ("°C" "C"); as the angle's own symbol it stays "deg".
constexpr std::array<AsciiForm, 9> kAsciiForms = {{
    {"°", {"deg", ""}, 2},
    {"µ", {"u"}, 1},
    {"²", {"2", "^2"}, 2},
    {"³", {"3", "^3"}, 2},
    {"·", {"", "*", "."}, 3},
    {"Å", {"A"}, 1},
    {"å", {"a"}, 1},
    {"Ö", {"O"}, 1},
    {"ö", {"o"}, 1},
}};

// Tests whether a listed symbol starts at this byte. The result points into the static table, and
// null tells the caller to copy the byte unchanged.
const AsciiForm* AsciiFormAt(std::string_view text, std::size_t at) {
    for (const auto& form : kAsciiForms) {
        if (text.substr(at).starts_with(form.utf8)) {
            return &form;
        }
    }
    return nullptr;
}

// The cast matters: UTF-8 bytes may be negative as char, and isalpha is undefined for such values.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The end of the part of a name that its head word closes: "inch" of "inch of water (4°C)".
std::size_t HeadPartEnd(std::string_view name) {
    std::size_t end = name.size();
    for (const std::string_view separator : {" per ", " of ", " (", "(", ", "}) {
        // A separator that is not found gives npos, the largest value, so min ignores it. In "inch
        // of water (4°C)", " of " at 4 comes before " (" at 13, and the part is "inch".
        end = std::min(end, name.find(separator));
    }
    return end;
}

// Expects a word that is not empty, since it reads the last character. An empty result means that
// there is no plural to offer.
std::string PluralOfWord(std::string_view word) {
    if (word == "foot") return "feet";
    if (word.ends_with('s')) return {};  // already plural, or a name such as "gauss"
    const auto last = word.back();
    if (word.ends_with("ch") || word.ends_with("sh") || last == 'x' || last == 'z') {
        return std::string(word) + "es";
    }
    // A consonant before the y decides: "century" gives "centuries", while "day" keeps its y and
    // gives "days".
    if (last == 'y' && word.size() >= 2 &&
        std::string_view("aeiou").find(word[word.size() - 2]) == std::string_view::npos) {
        return std::string(word.substr(0, word.size() - 1)) + "ies";
    }
    return std::string(word) + "s";
}

constexpr std::array<Alias, 8> kEverydayAliases = {{
    {"mph", "mile per hour"},
    {"kph", "kilometer per hour"},
    {"kmh", "kilometer per hour"},
    {"kmph", "kilometer per hour"},
    {"fps", "foot per second"},
    {"psi", "pound-force per square inch"},
    {"metre", "meter"},
    {"litre", "liter"},
}};

}  // namespace

std::vector<std::string> AsciiSpellings(std::string_view text) {
    // Starts with one empty spelling so that there is something to append to. Each symbol then
    // multiplies the list by its forms: "kW·h" goes from "kW" to "kW", "kW*", "kW.", and the h is
    // added to all three.
    std::vector<std::string> spellings{""};
    bool changed = false;
    for (std::size_t at = 0; at < text.size();) {
        const AsciiForm* form = AsciiFormAt(text, at);
        if (form == nullptr) {
            for (auto& spelling : spellings) spelling += text[at];
            ++at;
            continue;
        }
        changed = true;
        at += form->utf8.size();
        const bool beforeLetter = at < text.size() && IsLetter(text[at]);
        std::vector<std::string> longer;
        for (const auto& spelling : spellings) {
            for (std::size_t i = 0; i < form->count; ++i) {
                const std::string_view ascii = form->ascii[i];
                if (ascii.empty() && form->utf8 == "°" && !beforeLetter) continue;
                longer.push_back(spelling + std::string(ascii));
            }
        }
        spellings = std::move(longer);
    }
    if (!changed) return {};
    // A text that is just "·" also produces an empty spelling, which could name nothing.
    std::erase(spellings, std::string());
    return spellings;
}

std::string PluralOf(std::string_view name) {
    const std::size_t partEnd = HeadPartEnd(name);
    std::string_view part = name.substr(0, partEnd);
    // A proper name after the head word does not take the plural: "degree Celsius".
    std::size_t wordStart = part.rfind(' ') == std::string_view::npos ? 0 : part.rfind(' ') + 1;
    if (wordStart > 0 && std::isupper(static_cast<unsigned char>(part[wordStart]))) {
        part = part.substr(0, wordStart - 1);
        wordStart = part.rfind(' ') == std::string_view::npos ? 0 : part.rfind(' ') + 1;
    }
    // Of a compound, the last part: "acre-feet".
    if (const auto hyphen = part.rfind('-'); hyphen != std::string_view::npos && hyphen >= wordStart) {
        // In "acre-foot" the word now starts at 5, after the hyphen. A hyphen in an earlier word
        // of the name is ignored.
        wordStart = hyphen + 1;
    }
    const std::string_view word = part.substr(wordStart);
    // The empty test comes first because all_of is true for an empty range.
    if (word.empty() ||
        !std::all_of(word.begin(), word.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); })) {
        return {};
    }
    const std::string plural = PluralOfWord(word);
    if (plural.empty()) return {};
    // Rebuilt from the full name, so what was cut off while looking for the word returns: "degree"
    // + "s" + " Celsius".
    return std::string(name.substr(0, wordStart)) + plural + std::string(name.substr(wordStart + word.size()));
}

// The result is a view into the argument, so the caller must keep that text alive.
std::string_view Unqualified(std::string_view name) {
    const auto open = name.find(" (");
    if (!name.ends_with(')') || open == std::string_view::npos || open == 0) return {};
    return name.substr(0, open);
}

std::span<const Alias> EverydayAliases() { return kEverydayAliases; }

std::size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the distance table is enough: row[j] is the distance from the first i bytes of a
    // to the first j bytes of b, and diagonal saves the value of the previous row that the last
    // write replaced.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row[b.size()];
}

std::vector<std::size_t> NearestCandidates(std::string_view text, const std::vector<std::string>& candidates,
                                           std::size_t most) {
    // Integer division sets the steps: up to 5 bytes allow one edit, 6 to 8 allow two.
    const std::size_t allowed = std::max<std::size_t>(1, text.size() / 3);
    std::vector<std::pair<std::size_t, std::size_t>> near;  // distance, position
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The lengths alone may rule a candidate out, and a long text is no typo of a short one.
        const std::size_t lengths = std::max(text.size(), candidates[i].size()) -
                                    std::min(text.size(), candidates[i].size());
        if (lengths > allowed) continue;
        const std::size_t distance = EditDistance(text, candidates[i]);
        // Distance 0 is left out, because an equal text is no typo.
        if (distance > 0 && distance <= allowed) near.emplace_back(distance, i);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> nearest;
    for (const auto& entry : near) {
        if (nearest.size() == most) break;
        const std::size_t position = entry.second;  // clang 14 lambdas capture no structured binding
        const bool seen = std::any_of(nearest.begin(), nearest.end(),
                                      [&](std::size_t kept) { return candidates[kept] == candidates[position]; });
        if (!seen) nearest.push_back(position);
    }
    return nearest;
}

}  // namespace quantavo::cli
