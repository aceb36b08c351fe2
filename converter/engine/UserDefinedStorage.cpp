#include "converter/engine/UserDefinedStorage.h"

#include <cmath>

#include "converter/engine/SettingsSchema.h"
#include "converter/engine/Fields.h"
#include "converter/engine/NumberText.h"

namespace quantavo {
namespace {

bool IsSlot(int slot) { return slot >= 0 && slot < kUserDefinedTypeCount; }

std::string SectionOf(int slot) { return NumberedKey(quantavo::SectionOf(Setting::UnitCount), slot); }

// "Unit" + row, "|1|#" + row: what a row that was never saved reads as.
std::string DefaultRecord(int row) {
    std::string record = NumberedKey(KeyOf(Setting::Unit), row);
    record += "|1|#";
    record += std::to_string(row);
    return record;
}

// The first three fields of `text` split at `separator`, joined with `joiner`; missing
// fields are empty.
std::string ThreeFields(std::string_view text, char separator, char joiner) {
    std::vector<std::string> fields;
    SplitFields(text, separator, fields);
    fields.resize(3);
    std::string joined = fields[0];
    joined += joiner;
    joined += fields[1];
    joined += joiner;
    joined += fields[2];
    return joined;
}

}  // namespace

int UserDefinedStorage::RowCountOfText(std::string_view text) {
    const auto count = NumberOfText(text);
    if (!count || !(*count >= 1.0)) {
        return 1;
    }
    return *count >= kMaxRows ? kMaxRows : static_cast<int>(std::lround(*count));
}

std::vector<std::string> UserDefinedStorage::ReadRecords(int slot) {
    const std::string section = SectionOf(slot);
    const int count = RowCountOfText(
        settings_.ReadSetting(section, KeyOf(Setting::UnitCount), DefaultOf(Setting::UnitCount)));
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        records.push_back(settings_.ReadSetting(section, NumberedKey(KeyOf(Setting::Unit), row), DefaultRecord(row)));
    }
    return records;
}

void UserDefinedStorage::LoadUserDefinedUnits(int slot, Catalogue& catalogue) {
    if (!IsSlot(slot)) {
        return;
    }
    catalogue.SetUnitRecords(catalogue.UDTypeNames[static_cast<std::size_t>(slot)], ReadRecords(slot));
}

std::vector<std::string> UserDefinedStorage::ReadUserDefinedRows(int slot) {
    std::vector<std::string> rows;
    if (!IsSlot(slot)) {
        return rows;
    }
    for (const std::string& record : ReadRecords(slot)) {
        rows.push_back(ThreeFields(record, kUnitFieldSeparator, kEditorFieldSeparator));
    }
    return rows;
}

platform::Result<> UserDefinedStorage::SaveUserDefinedType(int slot,
                                                           const std::array<std::string, kUserDefinedTypeCount>& names,
                                                           const std::vector<std::string>& rows, Catalogue& catalogue) {
    if (!IsSlot(slot)) {
        return platform::FailFromErrno(EINVAL, "slot " + std::to_string(slot));
    }
    platform::ProfileEdits edits;
    for (int t = 0; t < kUserDefinedTypeCount; ++t) {
        const std::string& name = names[static_cast<std::size_t>(t)];
        catalogue.UDTypeNames[static_cast<std::size_t>(t)] = name;
        edits.Set(quantavo::SectionOf(Setting::UDConvType), NumberedKey(KeyOf(Setting::UDConvType), t), name);
    }
    if (IsUserDefinedType(catalogue.State().CurrentConvType())) {
        catalogue.UDDataChanged = true;
        catalogue.UDTypeEdited = slot;
    }
    const std::string section = SectionOf(slot);
    const std::string oldCount = settings_.ReadSetting(section, KeyOf(Setting::UnitCount), kUnitCountUnknown);
    if (oldCount != kUnitCountUnknown) {
        for (int row = 0, rowCount = RowCountOfText(oldCount); row < rowCount; ++row) {
            edits.Delete(section, NumberedKey(KeyOf(Setting::Unit), row));
        }
    }
    edits.Set(section, KeyOf(Setting::UnitCount), std::to_string(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        edits.Set(section, NumberedKey(KeyOf(Setting::Unit), static_cast<int>(row)),
                  ThreeFields(rows[row], kEditorFieldSeparator, kUnitFieldSeparator));
    }
    // One replacement of the file: a save cut short leaves the slot as it was, never half new.
    return settings_.WriteSettings(edits);
}

}  // namespace quantavo
