// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Finds conversion types and units by what the user typed.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/engine/UnitTables.h"
#include "tools/quantavo-convert/Text.h"
#include "tools/quantavo-convert/UnitSpellings.h"

namespace quantavo::cli {

class Session;

// A set of conversion types as bits (bit n = type n).
using TypeSet = std::uint32_t;
inline constexpr TypeSet kAllTypes = (TypeSet{1} << kConvTypeCount) - 1;
constexpr TypeSet OnlyType(int type) { return TypeSet{1} << type; }

struct ResolvedPair {
    int type = -1;
    int fromRow = -1;
    int toRow = -1;
};

class UnitIndex {
public:
    // Loads every type once through the session to learn its units.
    explicit UnitIndex(Session& session);

    // A type index 0-19 or a type name in any letter case; otherwise why not.
    [[nodiscard]] Explained<int> FindType(std::string_view text) const;

    // Resolves FROM and TO within `scope`: a unit name in any letter case, else an
    // abbreviation naming exactly one unit of the type (exact case first, then any case).
    // Exactly one type of the scope must have both. Only when the tables' own names and
    // abbreviations name no such pair, the other spellings of UnitSpellings.h are tried, each
    // type taking its own name before another spelling. The tables' own names allocate
    // nothing once warm.
    [[nodiscard]] Explained<ResolvedPair> Resolve(std::string_view from, std::string_view to, TypeSet scope);

    const std::string& TypeName(int type) const { return typeNames_[type]; }
    const std::vector<UnitRow>& Units(int type) const { return units_[type]; }

private:
    // Where one text names a unit: the types, and the row in each of them.
    struct Places {
        TypeSet types = 0;
        std::array<int, kConvTypeCount> rows{};
        void Add(int type, int row) {
            if (row >= 0) {
                types |= OnlyType(type);
                rows[type] = row;
            }
        }
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using PlaceMap = std::unordered_map<std::string, Places, TextHash, std::equal_to<>>;

    // The row in each type that a key names (kNoRow where none; kSeveralRows where it
    // abbreviates more than one unit of the type).
    struct TypeRows {
        std::array<int, kConvTypeCount> rows;
        TypeRows() { rows.fill(-1); }
    };
    using RowMap = std::unordered_map<std::string, TypeRows>;
    // Every type's rows by folded name (first wins), and by abbreviation as listed and folded:
    // one lookup per key serves all twenty types.
    struct Keys {
        RowMap names, abbreviations, foldedAbbreviations;
    };

    // The rows under `key`, all kNoRow when there is none.
    static const TypeRows& RowsUnder(const RowMap& map, const std::string& key);
    void AddPlaces(std::string_view text, const Keys& keys);
    const Places& PlacesOf(std::string_view text);
    Explained<ResolvedPair> Pick(const Places& fromPlaces, const Places& toPlaces, TypeSet scope, std::string_view from,
                                 std::string_view to);
    std::string ExplainUnknown(std::string_view text, TypeSet scope);
    std::string ListTypes(TypeSet types) const;

    std::array<std::string, kConvTypeCount> typeNames_;
    std::array<std::vector<UnitRow>, kConvTypeCount> units_;
    // Texts looked up lately, in slots chosen by their length and end letters: a batch names
    // a few units again and again, and comparing a text costs less than hashing it.
    struct Recent {
        std::string text;
        const Places* places = nullptr;
    };
    static constexpr std::size_t kRecentSlots = 64;
    const Places& LookUp(std::string_view text);

    // A unit that another spelling names.
    struct Spelled {
        int type;
        int row;
        Spelling kind;
    };
    // Where a spelling names units: in each type, the units of its first kind only.
    struct SpelledPlaces {
        Places places;          // the types where it names one unit
        TypeSet ambiguous = 0;  // the types where it names several
        std::vector<Spelled> units;
    };
    using SpelledMap = std::unordered_map<std::string, SpelledPlaces, TextHash, std::equal_to<>>;
    void AddSpellings();
    static void Settle(SpelledMap& map);
    const SpelledPlaces* SpelledAs(std::string_view text);
    // `places`, with the units that other spellings name in the types it has none of.
    Places WithSpellings(std::string_view text, const Places& places);
    std::string ExplainAmbiguousSpelling(const SpelledPlaces& spelled, std::string_view text, TypeSet scope) const;
    std::string NearestNamesOf(std::string_view text, TypeSet scope);
    // What a typo may have meant: the names, abbreviations and spellings of a scope, as shown and
    // folded; kept for the scope last asked about, since a batch asks about one scope.
    // No member initializers: clang 14 takes a nested class that has them for one that cannot be
    // made with no arguments, inside the enclosing class (std::optional::emplace). Value-initialized.
    struct Suggestions {
        TypeSet scope;
        std::vector<std::string> shown, folded;
    };
    const Suggestions& SuggestionsFor(TypeSet scope);
    std::optional<Suggestions> suggestions_;

    bool spellingsMade_ = false;
    SpelledMap spelledExact_;   // keyed by the spellings as made
    SpelledMap spelledFolded_;  // keyed by their case-folded forms

    PlaceMap exact_;   // keyed by the names and abbreviations as listed
    PlaceMap folded_;  // keyed by their case-folded forms; neither changes after construction
    std::string scratch_;
    std::array<Recent, kRecentSlots> recent_;
};

}  // namespace quantavo::cli
