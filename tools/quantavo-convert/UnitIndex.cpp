/*
 * Turns unit names and abbreviations into the types and rows they stand for. The constructor first
 * gathers the keys of every type into temporary maps and only then builds the two lasting tables,
 * because the places of one text span all types. Resolve fetches the places of both texts through
 * a small slot cache in front of those tables and intersects their type sets with the scope. The
 * unit lists are searched again only to explain a failure. FindType works apart from this, on the
 * type names alone.
 */
#include "tools/quantavo-convert/UnitIndex.h"

#include <bit>

#include "tools/quantavo-convert/Session.h"
#include "tools/quantavo-convert/Text.h"

namespace quantavo::cli {

namespace {

constexpr int kNoRow = -1;
// Negative like kNoRow, so Places::Add, which takes only rows from 0 up, drops an ambiguous
// abbreviation without a test of its own.
constexpr int kSeveralRows = -2;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool IsAllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

const UnitIndex::TypeRows& UnitIndex::RowsUnder(const RowMap& map, const std::string& key) {
    // Every miss shares this one object. It is static, so the reference returned stays valid after
    // the call.
    static const TypeRows kNone;
    const auto it = map.find(key);
    return it == map.end() ? kNone : it->second;
}

UnitIndex::UnitIndex(Session& session) {
    Keys keys;
    // A name: the first unit of the type with it. An abbreviation: kSeveralRows once a second
    // unit of the type has it.
    auto addName = [](RowMap& map, std::string key, int type, int row) {
        // A key seen for the first time gets a TypeRows filled with -1, so a type that has not
        // used the key yet reads as kNoRow.
        int& place = map[std::move(key)].rows[type];
        if (place == kNoRow) place = row;
    };
    auto addAbbreviation = [](RowMap& map, std::string key, int type, int row) {
        if (key.empty()) return;
        int& place = map[std::move(key)].rows[type];
        // Only kNoRow gives way to a row, so the ambiguous mark sticks: units at rows 3, 8 and 9
        // with one abbreviation leave 3, then -2, then -2.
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
            // Abbreviations are kept in both forms because case can tell units apart: "mW" and
            // "MW" in one type hold separate keys here, but share "mw" in the folded map, where
            // the second turns the row into kSeveralRows.
            addAbbreviation(keys.abbreviations, std::string(abbreviation), type, position);
            addAbbreviation(keys.foldedAbbreviations, FoldCase(abbreviation), type, position);
        }
    }
    for (const auto& units : units_) {
        for (const auto& unit : units) {
            AddPlaces(TrimBlanks(unit.name), keys);
            AddPlaces(TrimBlanks(unit.abbreviation), keys);
        }
    }
}

// A text typed exactly as listed may match an abbreviation exactly; any other spelling can only
// match without regard to case, so the folded table leaves the exact step out. In each type a
// name wins over an abbreviation.
void UnitIndex::AddPlaces(std::string_view text, const Keys& keys) {
    // A text listed by several types or units needs one pass only, since the keys already cover
    // all types. Blank abbreviations are left out, so an empty query finds nothing.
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
        const int byAnyCase = byName >= 0 ? byName : foldedAbbreviations.rows[type];
        const int byExactAbbreviation = abbreviations.rows[type];
        anyCase.Add(type, byAnyCase);
        // With "mW" at row 2 and "MW" at row 5, the exact table gives "mW" row 2, while the folded
        // "mw" gets no row in that type. An exact abbreviation that is itself ambiguous falls back
        // to byAnyCase, and Add drops that too.
        exact.Add(type, byName < 0 && byExactAbbreviation >= 0 ? byExactAbbreviation : byAnyCase);
    }
    exact_.emplace(asListed, exact);
    // When two listed spellings fold alike, emplace keeps the first entry. Nothing is lost,
    // because anyCase depends on the folded text alone.
    folded_.emplace(folded, anyCase);
}

const UnitIndex::Places& UnitIndex::PlacesOf(std::string_view text) {
    // For "km" this is (2 * 31 + 107 * 7 + 109) % 64 = 920 % 64 = slot 24. Empty text gets slot 0
    // directly, since front() and back() need at least one character.
    const std::size_t slot = text.empty() ? 0
                                          : (text.size() * 31 + static_cast<unsigned char>(text.front()) * 7 +
                                             static_cast<unsigned char>(text.back())) %
                                                kRecentSlots;
    Recent& recent = recent_[slot];
    // The null test marks an unused slot; without it an empty query would equal the empty text
    // stored there and a null pointer would be followed. Texts that share a slot simply replace
    // each other.
    if (recent.places == nullptr || recent.text != text) {
        recent.places = &LookUp(text);
        recent.text.assign(text);
    }
    // The reference leads into a table or to the static empty entry, not into the slot, so Resolve
    // can keep the places of FROM even when looking up TO takes over the same slot.
    return *recent.places;
}

const UnitIndex::Places& UnitIndex::LookUp(std::string_view text) {
    static const Places kNowhere;
    if (auto it = exact_.find(text); it != exact_.end()) {
        return it->second;
    }
    // The member buffer keeps its capacity between calls, which spares an allocation. It is shared
    // state, as is recent_, so one index must not serve two threads at once.
    FoldCase(text, scratch_);
    if (auto it = folded_.find(scratch_); it != folded_.end()) {
        return it->second;
    }
    return kNowhere;
}

bool UnitIndex::Resolve(std::string_view from, std::string_view to, TypeSet scope, ResolvedPair& pair,
                        std::string& error) {
    from = TrimBlanks(from);
    to = TrimBlanks(to);
    const Places& fromPlaces = PlacesOf(from);
    const Places& toPlaces = PlacesOf(to);
    // If FROM is in types 0 and 3 (binary 001001) and TO in types 3 and 5 (101000), the
    // intersection is 001000: one bit, and countr_zero gives type 3.
    const TypeSet both = fromPlaces.types & toPlaces.types & scope;
    if (std::popcount(both) == 1) {
        pair.type = std::countr_zero(both);
        pair.fromRow = fromPlaces.rows[pair.type];
        pair.toRow = toPlaces.rows[pair.type];
        return true;
    }
    // FROM is checked first, so when neither text is known only FROM is reported.
    if ((fromPlaces.types & scope) == 0) {
        error = ExplainUnknown(from, scope);
    } else if ((toPlaces.types & scope) == 0) {
        error = ExplainUnknown(to, scope);
    } else if (both == 0) {
        error = "no conversion type has both " + Quoted(from) + " and " + Quoted(to);
    } else {
        error = Quoted(from) + " and " + Quoted(to) + " are units of several conversion types: " + ListTypes(both) +
                "; choose one with --type";
    }
    return false;
}

// Places does not record why a text has no row, so the lists are scanned again. Resolve calls this
// only when no type in scope gave the text a row, so a non-empty text that matches an abbreviation
// here is one that several units share. The first type with such a match supplies the message.
std::string UnitIndex::ExplainUnknown(std::string_view text, TypeSet scope) const {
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
    const bool oneType = std::popcount(scope) == 1;
    return "unknown unit " + Quoted(text) + (oneType ? " in " + typeNames_[std::countr_zero(scope)] : std::string());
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

bool UnitIndex::FindType(std::string_view text, int& type, std::string& error) const {
    text = TrimBlanks(text);
    if (IsAllDigits(text)) {
        // The length test comes before stoi, so a long run of digits cannot overflow it. "07" is
        // read as 7, while "007" is refused. A text of digits is never tried as a type name.
        if (text.size() <= 2 && IsConvType(std::stoi(std::string(text)))) {
            type = std::stoi(std::string(text));
            return true;
        }
        error = "conversion type index must be 0-19, not " + Quoted(text);
        return false;
    }
    // All matches are collected before deciding, so a name shared by two types is reported with
    // both indexes instead of silently taking the first.
    TypeSet named = 0;
    for (int candidate = 0; candidate < kConvTypeCount; ++candidate) {
        if (EqualsFolded(TrimBlanks(typeNames_[candidate]), text)) {
            named |= OnlyType(candidate);
        }
    }
    if (std::popcount(named) == 1) {
        type = std::countr_zero(named);
        return true;
    }
    error = named == 0
                ? "unknown conversion type " + Quoted(text)
                : "several conversion types are named " + Quoted(text) + ": " + ListTypes(named) + "; give the index";
    return false;
}

}  // namespace quantavo::cli
