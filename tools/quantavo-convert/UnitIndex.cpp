// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/UnitIndex.h"

#include <algorithm>
#include <bit>
#include <tuple>

#include "tools/quantavo-convert/Session.h"
#include "tools/quantavo-convert/Text.h"

namespace quantavo::cli {

namespace {

// Resolves two typed unit texts to a conversion type and two rows of its unit table. The
// constructor reads the types through the session and fills one table for texts as listed and one
// for folded texts; plurals, ASCII forms and aliases go into two more tables, filled when first
// needed. Resolve looks both texts up, and Pick intersects their types with the scope and returns
// either the pair or a sentence saying why there is none. Lookups also change state after
// construction: the recent slots, the scratch string, the spellings and the suggestions.
constexpr int kNoRow = -1;
// Both markers are negative, so a test for >= 0 rejects either. They must differ: kNoRow lets the
// next unit take the place, kSeveralRows keeps it closed.
constexpr int kSeveralRows = -2;
constexpr std::size_t kMostSuggestions = 3;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// "'a'", "'a' or 'b'", "'a', 'b' or 'c'".
std::string Alternatives(const std::vector<std::string>& texts) {
    std::string list;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == texts.size() ? " or " : ", ") + Quoted(texts[i]);
    }
    return list;
}

bool IsAllDigits(std::string_view text) {
    // An empty text is not a number, so FindType goes on to compare it with the type names.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

const UnitIndex::TypeRows& UnitIndex::RowsUnder(const RowMap& map, const std::string& key) {
    // Static, so that the reference returned for a missing key stays valid after the call.
    static const TypeRows kNone;
    const auto it = map.find(key);
    return it == map.end() ? kNone : it->second;
}

UnitIndex::UnitIndex(Session& session) {
    Keys keys;
    // A name: the first unit of the type with it. An abbreviation: kSeveralRows once a second
    // unit of the type has it.
    auto addName = [](RowMap& map, std::string key, int type, int row) {
        int& place = map[std::move(key)].rows[type];
        // A later unit with the same folded name does not replace the first. This counts on a new
        // TypeRows starting with kNoRow for each type.
        if (place == kNoRow) place = row;
    };
    auto addAbbreviation = [](RowMap& map, std::string key, int type, int row) {
        // Without this, units that have no abbreviation would all meet under the empty key.
        if (key.empty()) return;
        int& place = map[std::move(key)].rows[type];
        // If rows 2, 5 and 9 share an abbreviation, the place goes from 2 to kSeveralRows and
        // stays there.
        place = place == kNoRow ? row : kSeveralRows;
    };
    for (int type = 0; type < kConvTypeCount; ++type) {
        units_[type] = session.Units(type);
        typeNames_[type] = session.TypeName(type);
        for (std::size_t row = 0; row < units_[type].size(); ++row) {
            const UnitRow& unit = units_[type][row];
            const std::string_view abbreviation = TrimBlanks(unit.abbreviation);
            const int position = static_cast<int>(row);
            addName(keys.names, FoldCase(TrimBlanks(unit.name)), type, position);
            addAbbreviation(keys.abbreviations, std::string(abbreviation), type, position);
            addAbbreviation(keys.foldedAbbreviations, FoldCase(abbreviation), type, position);
        }
    }
    // A second pass, because AddPlaces settles a text for all types at once and skips it when it
    // comes up again. The keys of every type must be complete by then.
    for (const auto& units : units_) {
        for (const auto& unit : units) {
            AddPlaces(TrimBlanks(unit.name), keys);
            AddPlaces(TrimBlanks(unit.abbreviation), keys);
        }
    }
}

// Made on first need: most command lines name units as the tables do, and the other spellings
// would double the start-up time of each of them.
void UnitIndex::AddSpellings() {
    if (spellingsMade_) return;
    spellingsMade_ = true;
    for (int type = 0; type < kConvTypeCount; ++type) {
        for (std::size_t row = 0; row < units_[type].size(); ++row) {
            auto add = [&](std::string_view text, Spelling kind) {
                if (text.empty()) return;
                const Spelled unit{type, static_cast<int>(row), kind};
                // The exact table keeps spellings apart that differ only in case; in the folded
                // one they meet and may become ambiguous.
                spelledExact_[std::string(text)].units.push_back(unit);
                spelledFolded_[FoldCase(text)].units.push_back(unit);
            };
            auto addWithAscii = [&](std::string_view text, Spelling kind) {
                add(text, kind);
                for (const auto& ascii : AsciiSpellings(text)) add(ascii, kind);
            };
            const std::string_view name = TrimBlanks(units_[type][row].name);
            const std::string_view abbreviation = TrimBlanks(units_[type][row].abbreviation);
            // The name and the abbreviation themselves are left out, since AddPlaces has already
            // entered them.
            for (const auto& ascii : AsciiSpellings(name)) add(ascii, Spelling::Ascii);
            for (const auto& ascii : AsciiSpellings(abbreviation)) add(ascii, Spelling::Ascii);
            addWithAscii(PluralOf(name), Spelling::Plural);
            addWithAscii(Unqualified(name), Spelling::Unqualified);
            // The plural of a shortened name counts as Unqualified, not as Plural, so it ranks
            // with the shortened name in Settle.
            addWithAscii(PluralOf(Unqualified(name)), Spelling::Unqualified);
            addWithAscii(Unqualified(abbreviation), Spelling::Unqualified);
            for (const Alias& alias : EverydayAliases()) {
                if (EqualsFolded(alias.name, name)) add(alias.typed, Spelling::Alias);
            }
        }
    }
    // Settling has to wait until all types are in, because it counts the units that share a
    // spelling.
    Settle(spelledExact_);
    Settle(spelledFolded_);
}

// In each type only the units of the first kind of spelling stay; one is a place, several
// make the spelling ambiguous there.
void UnitIndex::Settle(SpelledMap& map) {
    for (auto& [text, spelled] : map) {
        auto& units = spelled.units;
        // Sorting by type, then kind, then row puts the preferred kind of each type first and
        // equal rows side by side, which the loop below depends on.
        std::sort(units.begin(), units.end(), [](const Spelled& a, const Spelled& b) {
            return std::tie(a.type, a.kind, a.row) < std::tie(b.type, b.kind, b.row);
        });
        std::vector<Spelled> kept;
        for (const Spelled& unit : units) {
            const bool sameType = !kept.empty() && kept.back().type == unit.type;
            // Within one type, (kind A, row 4), (kind A, row 4), (kind B, row 1) leaves only the
            // first: the second is the same unit again, the third a later kind.
            if (sameType && (kept.back().kind != unit.kind || kept.back().row == unit.row)) continue;
            kept.push_back(unit);
        }
        for (const Spelled& unit : kept) {
            const auto rowsInType = std::count_if(kept.begin(), kept.end(),
                                                  [&](const Spelled& other) { return other.type == unit.type; });
            // One row left in the type makes a place. With two, say rows 3 and 7, the type is only
            // marked ambiguous and gets no place, so the spelling never picks one of them
            // silently.
            if (rowsInType == 1) {
                spelled.places.Add(unit.type, unit.row);
            } else {
                spelled.ambiguous |= OnlyType(unit.type);
            }
        }
        // The survivors are kept because ExplainAmbiguousSpelling names them to the user.
        units = std::move(kept);
    }
}

// Tries the text as typed before the folded form. Returns null when no unit has such a spelling; a
// result may still hold only ambiguous types.
const UnitIndex::SpelledPlaces* UnitIndex::SpelledAs(std::string_view text) {
    AddSpellings();
    if (auto it = spelledExact_.find(text); it != spelledExact_.end()) {
        return &it->second;
    }
    FoldCase(text, scratch_);
    const auto it = spelledFolded_.find(scratch_);
    return it == spelledFolded_.end() ? nullptr : &it->second;
}

UnitIndex::Places UnitIndex::WithSpellings(std::string_view text, const Places& places) {
    Places merged = places;
    if (const SpelledPlaces* spelled = SpelledAs(text)) {
        for (int type = 0; type < kConvTypeCount; ++type) {
            // Adds a spelling only in types where the listed texts gave no place, so a plural or
            // alias cannot displace a listed name or abbreviation.
            if ((spelled->places.types & ~places.types & OnlyType(type)) != 0) {
                merged.Add(type, spelled->places.rows[type]);
            }
        }
    }
    return merged;
}

// A text typed exactly as listed may match an abbreviation exactly; any other spelling can only
// match without regard to case, so the folded table leaves the exact step out. In each type a
// name wins over an abbreviation.
void UnitIndex::AddPlaces(std::string_view text, const Keys& keys) {
    // The same text often occurs in several units or types; its first visit has already covered
    // every type.
    if (text.empty() || exact_.contains(text)) {
        return;
    }
    const std::string asListed(text);
    const std::string folded = FoldCase(text);
    const TypeRows& names = RowsUnder(keys.names, folded);
    const TypeRows& foldedAbbreviations = RowsUnder(keys.foldedAbbreviations, folded);
    const TypeRows& abbreviations = RowsUnder(keys.abbreviations, asListed);
    Places exact;
    Places anyCase;
    for (int type = 0; type < kConvTypeCount; ++type) {
        const int byName = names.rows[type];
        // With "Mg" and "mg" in one type, the folded abbreviation is kSeveralRows, so "MG" finds
        // neither, while the exact step below still tells the two apart.
        const int byAnyCase = byName >= 0 ? byName : foldedAbbreviations.rows[type];
        const int byExactAbbreviation = abbreviations.rows[type];
        // The row may be kNoRow or kSeveralRows here, so Add is also called with negative rows.
        anyCase.Add(type, byAnyCase);
        exact.Add(type, byName < 0 && byExactAbbreviation >= 0 ? byExactAbbreviation : byAnyCase);
    }
    exact_.emplace(asListed, exact);
    // Texts that differ only in case reach this with the same key, but anyCase depends on the
    // folded text alone, so keeping the first entry loses nothing.
    folded_.emplace(folded, anyCase);
}

const UnitIndex::Places& UnitIndex::PlacesOf(std::string_view text) {
    Recent& recent = recent_[SlotOf(text) % kRecentSlots];
    // The null test is needed for a fresh slot: its text is empty and would otherwise match an
    // empty query. Two texts sharing a slot just replace each other.
    if (recent.places == nullptr || recent.text != text) {
        // The slot points at the table entry and does not own it. So Resolve can hold the first
        // result while its second lookup takes over the same slot. Misses are remembered too, as
        // they point to kNowhere.
        recent.places = &LookUp(text);
        recent.text.assign(text);
    }
    return *recent.places;
}

const UnitIndex::Places& UnitIndex::LookUp(std::string_view text) {
    static const Places kNowhere;
    // The exact table comes first because only it can separate abbreviations that differ in case
    // alone.
    if (auto it = exact_.find(text); it != exact_.end()) {
        return it->second;
    }
    FoldCase(text, scratch_);
    if (auto it = folded_.find(scratch_); it != folded_.end()) {
        return it->second;
    }
    return kNowhere;
}

Explained<ResolvedPair> UnitIndex::Resolve(std::string_view from, std::string_view to, TypeSet scope) {
    from = TrimBlanks(from);
    to = TrimBlanks(to);
    const Places& listedFrom = PlacesOf(from);
    const Places& listedTo = PlacesOf(to);
    // One shared type in scope is enough to leave the other spellings out. If the listed texts
    // share several, Pick reports that choice and spellings do not widen it.
    if ((listedFrom.types & listedTo.types & scope) != 0) {
        return Pick(listedFrom, listedTo, scope, from, to);
    }
    // Only this path can lead to an unknown unit message, as both texts have a type in scope on
    // the path above.
    return Pick(WithSpellings(from, listedFrom), WithSpellings(to, listedTo), scope, from, to);
}

Explained<ResolvedPair> UnitIndex::Pick(const Places& fromPlaces, const Places& toPlaces, TypeSet scope,
                                        std::string_view from, std::string_view to) {
    const TypeSet both = fromPlaces.types & toPlaces.types & scope;
    // Each bit stands for one type: if only bit 3 is set, countr_zero gives type 3, and both
    // places hold a row for it.
    if (std::popcount(both) == 1) {
        const int type = std::countr_zero(both);
        return ResolvedPair{type, fromPlaces.rows[type], toPlaces.rows[type]};
    }
    // FROM is checked before TO, so when both are unknown the message speaks of FROM.
    if ((fromPlaces.types & scope) == 0) {
        return tl::unexpected(ExplainUnknown(from, scope));
    }
    if ((toPlaces.types & scope) == 0) {
        return tl::unexpected(ExplainUnknown(to, scope));
    }
    if (both == 0) {
        return tl::unexpected("no conversion type has both " + Quoted(from) + " and " + Quoted(to));
    }
    return tl::unexpected(Quoted(from) + " and " + Quoted(to) +
                          " are units of several conversion types: " + ListTypes(both) + "; choose one with --type");
}

// Looks for the most specific reason first: an abbreviation shared by several units, then an
// ambiguous spelling, then an unknown text with suggestions. The first type in scope with a shared
// abbreviation ends the search.
std::string UnitIndex::ExplainUnknown(std::string_view text, TypeSet scope) {
    for (int type = 0; type < kConvTypeCount; ++type) {
        if ((scope & OnlyType(type)) == 0) {
            continue;
        }
        const std::string folded = FoldCase(text);
        std::string names;
        for (const auto& unit : units_[type]) {
            if (!unit.abbreviation.empty() && FoldCase(TrimBlanks(unit.abbreviation)) == folded) {
                names += (names.empty() ? "" : ", ") + Quoted(unit.name);
            }
        }
        if (!names.empty()) {
            return Quoted(text) + " abbreviates several units of " + typeNames_[type] + ": " + names;
        }
    }
    // Ambiguity outside the scope is ignored, so a text limited by --type is not explained with
    // units of another type.
    if (const SpelledPlaces* spelled = SpelledAs(text); spelled != nullptr && (spelled->ambiguous & scope) != 0) {
        return ExplainAmbiguousSpelling(*spelled, text, scope);
    }
    const bool oneType = std::popcount(scope) == 1;
    return "unknown unit " + Quoted(text) + (oneType ? " in " + typeNames_[std::countr_zero(scope)] : std::string()) +
           NearestNamesOf(text, scope);
}

std::string UnitIndex::ExplainAmbiguousSpelling(const SpelledPlaces& spelled, std::string_view text,
                                                TypeSet scope) const {
    // Reports the lowest ambiguous type in scope. The caller must have checked that there is one,
    // since countr_zero of 0 would give an index beyond the types.
    const int type = std::countr_zero(spelled.ambiguous & scope);
    std::vector<std::string> names;
    for (const Spelled& unit : spelled.units) {
        // The units of a spelling cover all its types, so those of other types are passed over.
        if (unit.type == type) names.emplace_back(TrimBlanks(units_[type][unit.row].name));
    }
    return Quoted(text) + " could be several units of " + typeNames_[type] + ": " + Alternatives(names);
}

const UnitIndex::Suggestions& UnitIndex::SuggestionsFor(TypeSet scope) {
    // Only the last scope is remembered. Asking for another one rebuilds the lists and ends the
    // life of references to the old ones.
    if (suggestions_.has_value() && suggestions_->scope == scope) {
        return *suggestions_;
    }
    AddSpellings();
    Suggestions& made = suggestions_.emplace();
    made.scope = scope;
    for (int type = 0; type < kConvTypeCount; ++type) {
        if ((scope & OnlyType(type)) == 0) continue;
        for (const auto& unit : units_[type]) {
            made.shown.emplace_back(TrimBlanks(unit.name));
            if (!TrimBlanks(unit.abbreviation).empty()) made.shown.emplace_back(TrimBlanks(unit.abbreviation));
        }
    }
    for (const auto& [spelling, spelled] : spelledExact_) {
        // Ambiguous spellings are offered as well, although they have no place in that type.
        if (((spelled.places.types | spelled.ambiguous) & scope) != 0) made.shown.push_back(spelling);
    }
    // shown and folded run in parallel: the search compares the folded texts, and the same
    // position gives the text to print.
    made.folded.resize(made.shown.size());
    std::transform(made.shown.begin(), made.shown.end(), made.folded.begin(),
                   [](const std::string& shown) { return FoldCase(shown); });
    return made;
}

std::string UnitIndex::NearestNamesOf(std::string_view text, TypeSet scope) {
    const Suggestions& suggestions = SuggestionsFor(scope);
    std::vector<std::string> nearest;
    // The typed text is folded like the candidates, so a difference in case does not count as
    // distance.
    for (const std::size_t position : NearestCandidates(FoldCase(text), suggestions.folded, kMostSuggestions)) {
        nearest.push_back(suggestions.shown[position]);
    }
    return nearest.empty() ? std::string() : "; did you mean " + Alternatives(nearest) + "?";
}

std::string UnitIndex::ListTypes(TypeSet types) const {
    std::string list;
    for (int type = 0; type < kConvTypeCount; ++type) {
        if (types & OnlyType(type)) {
            list += (list.empty() ? "" : ", ") + typeNames_[type] + " (" + std::to_string(type) + ")";
        }
    }
    return list;
}

Explained<int> UnitIndex::FindType(std::string_view text) const {
    text = TrimBlanks(text);
    if (IsAllDigits(text)) {
        // The length test comes first and keeps std::stoi from throwing on a long run of digits.
        // "07" is type 7, while "007" is refused.
        if (text.size() <= 2 && IsConvType(std::stoi(std::string(text)))) {
            return std::stoi(std::string(text));
        }
        return tl::unexpected("conversion type index must be 0-19, not " + Quoted(text));
    }
    // Collects all types with that name instead of stopping at the first, so a name shared by two
    // types is reported with their indexes and not decided by order.
    TypeSet named = 0;
    for (int candidate = 0; candidate < kConvTypeCount; ++candidate) {
        if (EqualsFolded(TrimBlanks(typeNames_[candidate]), text)) {
            named |= OnlyType(candidate);
        }
    }
    if (std::popcount(named) == 1) {
        return std::countr_zero(named);
    }
    return tl::unexpected(named == 0 ? "unknown conversion type " + Quoted(text)
                                     : "several conversion types are named " + Quoted(text) + ": " + ListTypes(named) +
                                           "; give the index");
}

}  // namespace quantavo::cli
