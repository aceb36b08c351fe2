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
    if (!value || !(*value >= 0.0)) {
        return 0;
    }
    return *value >= kHighestPosition ? kHighestPosition : static_cast<int>(std::lround(*value));
}

std::string FieldOrEmpty(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string{};
}

}  // namespace

Catalogue::Catalogue(IUserDefinedUnits& userDefined, platform::IMessageBox& messages)
    : userDefined_(userDefined), messages_(messages) {
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        UDTypeNames[static_cast<std::size_t>(slot)] = NumberedKey(DefaultOf(Setting::UDConvType), slot + 1);
    }
}

void Catalogue::LoadConversionType(int index) {
    // A stored type outside the known range falls back to the first type.
    const int type = IsConvType(index) ? index : 0;
    state_.MakeCurrent(type);
    if (IsUserDefinedType(type)) {
        userDefined_.LoadUserDefinedUnits(type - kFirstUserDefinedType, *this);
    } else {
        const auto records = BuiltInUnitRecords(type);
        SetUnitRecords(std::string(BuiltInTypeName(type)), std::vector<std::string>(records.begin(), records.end()));
    }
    if (view_ != nullptr) {
        view_->ClearBoxes();
    }
    FillUnitLists();
}

void Catalogue::FillUnitLists() {
    if (view_ != nullptr) {
        for (const int list : {kFromList, kToList}) {
            view_->ClearUnitList(list);
        }
        for (const UnitRow& row : UnitTable) {
            view_->AppendUnitName(kFromList, row.name);
            view_->AppendUnitName(kToList, row.name);
        }
        std::string caption(kCaptionBefore);
        caption += ConvTypeName;
        caption += kCaptionAfter;
        caption += kProductName;
        caption += ' ';
        caption += kVersion;
        view_->SetCaption(caption);
        SelectRememberedUnits();
    }
    if (UDDataChanged && state_.CurrentConvType() == UDTypeEdited + kFirstUserDefinedType) {
        messages_.Show({std::string(kResetUnitTypesTitle), std::string(kResetUnitTypesText),
                        platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
    }
    UDDataChanged = false;
}

void Catalogue::SelectRememberedUnits() {
    const int fromCount = view_->UnitListCount(kFromList);
    const int toCount = view_->UnitListCount(kToList);
    if (fromCount == 0 || toCount == 0) {
        return;
    }
    // Both are read first: each selection stores itself back into RememberedUnits.
    const auto [from, to] = state_.RememberedUnits()[static_cast<std::size_t>(state_.CurrentConvType())];
    if (from < 0 || to < 0 || from > fromCount - 1 || to > toCount - 1) {
        view_->SelectUnit(kFromList, 0);
        view_->SelectUnit(kToList, toCount == 1 ? 0 : 1);
    } else {
        view_->SelectUnit(kFromList, from);
        view_->SelectUnit(kToList, to);
    }
}

void Catalogue::LoadRememberedUnits(platform::ISettings& settings) {
    std::vector<std::string> fields;
    for (int type = 0; type < kConvTypeCount; ++type) {
        const std::string value = settings.ReadSetting(SectionOf(Setting::ConvUnitSet),
                                                       NumberedKey(KeyOf(Setting::ConvUnitSet), type),
                                                       DefaultOf(Setting::ConvUnitSet));
        SplitFields(value, kRememberedUnitsSeparator, fields);
        // Anything but two numbers would select one unit on both sides: take the default pair.
        const bool twoNumbers = fields.size() >= 2 && NumberOfText(fields[0]) && NumberOfText(fields[1]);
        state_.RememberUnits(
            type, twoNumbers ? UnitPair{PositionOfText(fields[0]), PositionOfText(fields[1])} : kDefaultUnitPair);
    }
}

std::string TypeNameKept(std::string name) {
    if (name.size() > kLongestTypeNameKept) {
        std::size_t cut = kLongestTypeNameKept;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;  // inside a UTF-8 sequence
        }
        name.resize(cut);
        name.shrink_to_fit();
    }
    return name;
}

void Catalogue::LoadUDTypeNames(platform::ISettings& settings) {
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        UDTypeNames[static_cast<std::size_t>(slot)] = TypeNameKept(
            settings.ReadSetting(SectionOf(Setting::UDConvType), NumberedKey(KeyOf(Setting::UDConvType), slot),
                                 NumberedKey(DefaultOf(Setting::UDConvType), slot + 1)));
    }
}

std::string Catalogue::TypeNameOf(int index) const {
    if (IsUserDefinedType(index)) {
        return UDTypeNames[static_cast<std::size_t>(index - kFirstUserDefinedType)];
    }
    return std::string(BuiltInTypeName(index));
}

void Catalogue::SetUnitRecords(const std::string& typeName, const std::vector<std::string>& records) {
    ConvTypeName = typeName;
    UnitTable.clear();
    UnitTable.reserve(records.size());
    std::vector<std::string> fields;
    for (const std::string& record : records) {
        SplitFields(record, kUnitFieldSeparator, fields);
        // A record with fewer than three fields gets empty ones; fields after the third are ignored.
        UnitTable.push_back({FieldOrEmpty(fields, 0), FieldOrEmpty(fields, 1), FieldOrEmpty(fields, 2)});
    }
    LastUnitIndex = static_cast<int>(UnitTable.size()) - 1;
}

}  // namespace quantavo
