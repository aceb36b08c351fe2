// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/Catalogue.h"

#include <cmath>

#include "converter/engine/SettingsSchema.h"
#include "converter/engine/Fields.h"
#include "converter/engine/Messages.h"
#include "converter/engine/NumberText.h"
#include "converter/engine/Product.h"

namespace quantavo {
namespace {

// Positions are 16-bit in the stored data.
constexpr int kHighestPosition = 32767;

// A stored list position; anything that is not a number of 0 or more reads as 0.
int PositionOfText(std::string_view text) {
    const auto value = NumberOfText(text);
    // The comparison is negated so that a NaN, for which every ordering test is false, also ends
    // up as 0.
    if (!value || !(*value >= 0.0)) {
        return 0;
    }
    // The limit is tested before rounding, so a huge or infinite value never reaches lround or the
    // cast to int. For example, 2.5 gives 3 and 40000 gives 32767.
    return *value >= kHighestPosition ? kHighestPosition : static_cast<int>(std::lround(*value));
}

std::string FieldOrEmpty(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string{};
}

}  // namespace

// Default names stand in until LoadUDTypeNames runs; slot 0 carries the number 1. Only a reference
// to the storage is kept, so it must outlive the catalogue.
Catalogue::Catalogue(IUserDefinedUnits& userDefined) : userDefined_(userDefined) {
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        udTypeNames_[static_cast<std::size_t>(slot)] = NumberedKey(DefaultOf(Setting::UDConvType), slot + 1);
    }
}

TypeLoaded Catalogue::LoadConversionType(int index) {
    const int type = IsConvType(index) ? index : 0;
    // The type becomes current before the lists are built, because FillUnitLists picks the
    // remembered pair and decides on the notice by the current type.
    state_.MakeCurrent(type);
    if (IsUserDefinedType(type)) {
        SetUnitRecords(userDefined_.LoadUserDefinedUnits(type - kFirstUserDefinedType, *this));
    } else {
        const auto records = BuiltInUnitRecords(type);
        SetUnitRecords({std::string(BuiltInTypeName(type)), std::vector<std::string>(records.begin(), records.end())});
    }
    return {type, FillUnitLists()};
}

UnitListsShown Catalogue::FillUnitLists() {
    UnitListsShown shown;
    shown.names.reserve(unitTable_.size());
    for (const UnitRow& row : unitTable_) {
        shown.names.push_back(row.name);
    }
    shown.caption = std::string(kCaptionBefore) + convTypeName_ + std::string(kCaptionAfter) +
                    std::string(kProductName) + ' ' + std::string(kVersion);
    shown.selections = RememberedSelections();
    // The edited type is held as a slot and the current one as a type index, hence the offset:
    // slot 2 matches type 17.
    if (udDataChanged_ && state_.CurrentConvType() == udTypeEdited_ + kFirstUserDefinedType) {
        shown.notice = platform::MessageRequest{std::string(kResetUnitTypesTitle), std::string(kResetUnitTypesText),
                                                platform::MessageIcon::Exclamation, platform::MessageButtons::OK};
    }
    // Cleared even when no notice was given: a save of slot 1 while type 15 is current is dropped
    // here and raises nothing at a later load.
    udDataChanged_ = false;
    return shown;
}

// Both positions are read before either is selected: each selection stores itself back into
// RememberedUnits.
std::optional<UnitPair> Catalogue::RememberedSelections() const {
    const int count = static_cast<int>(unitTable_.size());
    if (count == 0) {
        return std::nullopt;
    }
    const auto [from, to] = state_.RememberedUnits()[static_cast<std::size_t>(state_.CurrentConvType())];
    // One position outside the table discards the whole pair: with 5 rows, {2, 7} becomes {0, 1}.
    // A table of one row selects row 0 on both sides. The remembered pair itself is left
    // unchanged.
    if (from < 0 || to < 0 || from > count - 1 || to > count - 1) {
        return UnitPair{0, count == 1 ? 0 : 1};
    }
    return UnitPair{from, to};
}

// Positions are not compared with any table's length here; RememberedSelections does that once the
// type's units are loaded.
void Catalogue::LoadRememberedUnits(platform::ISettings& settings) {
    std::vector<std::string> fields;
    for (int type = 0; type < kConvTypeCount; ++type) {
        const std::string value = settings.ReadSetting(SectionOf(Setting::ConvUnitSet),
                                                       NumberedKey(KeyOf(Setting::ConvUnitSet), type),
                                                       DefaultOf(Setting::ConvUnitSet));
        SplitFields(value, kRememberedUnitsSeparator, fields);
        // Anything but two numbers would select one unit on both sides: take the default pair.
        const bool twoNumbers = fields.size() >= 2 && NumberOfText(fields[0]) && NumberOfText(fields[1]);
        // "3;abc" takes the default pair, while "-2;4" counts as two numbers and becomes {0, 4}.
        state_.RememberUnits(
            type, twoNumbers ? UnitPair{PositionOfText(fields[0]), PositionOfText(fields[1])} : kDefaultUnitPair);
    }
}

std::string TypeNameKept(std::string name) {
    if (name.size() > kLongestTypeNameKept) {
        std::size_t cut = kLongestTypeNameKept;
        // name[cut] is the first byte to be dropped. If it continues a character, the cut moves
        // back to that character's lead byte: a three-byte character starting at byte 1023 goes
        // entirely, leaving 1023 bytes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;  // inside a UTF-8 sequence
        }
        name.resize(cut);
        name.shrink_to_fit();
    }
    return name;
}

// Run this before loading a user-defined type, whose shown name is taken from these names.
void Catalogue::LoadUDTypeNames(platform::ISettings& settings) {
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        udTypeNames_[static_cast<std::size_t>(slot)] = TypeNameKept(
            settings.ReadSetting(SectionOf(Setting::UDConvType), NumberedKey(KeyOf(Setting::UDConvType), slot),
                                 NumberedKey(DefaultOf(Setting::UDConvType), slot + 1)));
    }
}

std::string Catalogue::TypeNameOf(int index) const {
    if (IsUserDefinedType(index)) {
        return udTypeNames_[static_cast<std::size_t>(index - kFirstUserDefinedType)];
    }
    return std::string(BuiltInTypeName(index));
}

// Replaces the rows in place, so spans and references obtained from UnitTable() do not survive a
// type load.
void Catalogue::SetUnitRecords(const UnitRecords& units) {
    convTypeName_ = units.typeName;
    unitTable_.clear();
    unitTable_.reserve(units.records.size());
    std::vector<std::string> fields;
    for (const std::string& record : units.records) {
        SplitFields(record, kUnitFieldSeparator, fields);
        // A record with fewer than three fields gets empty ones; fields after the third are ignored.
        unitTable_.push_back({FieldOrEmpty(fields, 0), FieldOrEmpty(fields, 1), FieldOrEmpty(fields, 2)});
    }
}

void Catalogue::UserDefinedTypeSaved(int slot, const std::array<std::string, kUserDefinedTypeCount>& names) {
    udTypeNames_ = names;
    // The loaded name and rows stay as they were until the next type load. Only the slot saved
    // last is remembered.
    if (IsUserDefinedType(state_.CurrentConvType())) {
        udDataChanged_ = true;
        udTypeEdited_ = slot;
    }
}

}  // namespace quantavo
