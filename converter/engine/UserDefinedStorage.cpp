// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/UserDefinedStorage.h"

#include <cmath>

#include "converter/engine/SettingsSchema.h"
#include "converter/engine/Fields.h"
#include "converter/engine/Messages.h"
#include "converter/engine/NumberText.h"

namespace quantavo {
namespace {

// Reads and writes the user-defined conversion types in the settings file, turning stored
// "name|factor|abbreviation" records into editor rows and back. Both loading paths go through
// ReadRecords, which takes the row count first and then that many numbered rows, and tells the
// user when the stored count exceeds kMaxRows. Saving builds one batch of edits from the file's
// current content inside the update callback, and only after that succeeds does the catalogue
// learn the names. Slots are checked at each public entry, so the helpers here take a slot that is
// already in range.
bool IsSlot(int slot) { return slot >= 0 && slot < kUserDefinedTypeCount; }

// Slot 2 gives "UserDefConv2". The qualifier is needed: inside this unnamed namespace the int
// overload hides the one that takes a Setting.
std::string SectionOf(int slot) { return NumberedKey(quantavo::SectionOf(Setting::UnitCount), slot); }

// "Unit" + row, "|1|#" + row: what a row that was never saved reads as.
std::string RowKey(int row) { return NumberedKey(KeyOf(Setting::Unit), row); }

// Row 3 gives "Unit3|1|#3", a usable unit with factor 1.
std::string DefaultRecord(int row) {
    std::string record = RowKey(row);
    record += "|1|#";
    record += std::to_string(row);
    return record;
}

// The first three fields of `text` split at `separator`, joined with `joiner`; missing
// fields are empty.
std::string ThreeFields(std::string_view text, char separator, char joiner) {
    std::vector<std::string> fields;
    SplitFields(text, separator, fields);
    // Pads a short record and cuts a long one, so the three indexes below are always valid:
    // "Foot|12" joined with TAB becomes "Foot", TAB, "12", TAB and an empty abbreviation.
    fields.resize(3);
    std::string joined = fields[0];
    joined += joiner;
    joined += fields[1];
    joined += joiner;
    joined += fields[2];
    return joined;
}

// A stored "UnitCount" as the readers take it: a count that is not a number of at least 1
// reads as 1, one past the limit as the limit.
struct StoredCount {
    int rows = 1;
    bool beyondLimit = false;
};

StoredCount CountOfText(std::string_view text) {
    const auto count = NumberOfText(text);
    // Written as a negated >= so that a value that is not a number, for which every comparison is
    // false, is refused too.
    if (!count || !(*count >= 1.0)) {
        return {};
    }
    // Tested before the rounding below, so lround only sees values from 1 to kMaxRows and the cast
    // to int cannot overflow.
    if (*count > UserDefinedStorage::kMaxRows) {
        return {UserDefinedStorage::kMaxRows, true};
    }
    // A fractional count is rounded, halves upward: "2.5" reads as 3 rows.
    return {static_cast<int>(std::lround(*count)), false};
}

// Never the value of a key: a profile value holds no line break.
constexpr std::string_view kNoValue = "\n";

// The rows stored beyond the limit, up to the first one missing.
std::vector<std::string> RowsBeyondLimit(const platform::SettingsReader& read, const std::string& section) {
    std::vector<std::string> beyond;
    // Goes by the rows present rather than by the stored count, so a count far larger than the
    // real number of rows costs no extra reads. The first row beyond the limit has index kMaxRows,
    // because rows count from 0.
    for (int row = UserDefinedStorage::kMaxRows;; ++row) {
        std::string record = read(section, RowKey(row), kNoValue);
        if (record == kNoValue) {
            return beyond;
        }
        beyond.push_back(std::move(record));
    }
}

std::string TypeNameKey(int slot) { return NumberedKey(KeyOf(Setting::UDConvType), slot); }

}  // namespace

std::vector<std::string> UserDefinedStorage::ReadRecords(int slot, const std::function<std::string()>& typeName) {
    const std::string section = SectionOf(slot);
    // Lives until the function returns, so that the count and all the rows come from the same
    // reading of the file.
    const platform::HeldReads oneReading(settings_);
    const StoredCount count = CountOfText(
        settings_.ReadSetting(section, KeyOf(Setting::UnitCount), DefaultOf(Setting::UnitCount)));
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count.rows));
    for (int row = 0; row < count.rows; ++row) {
        records.push_back(settings_.ReadSetting(section, RowKey(row), DefaultRecord(row)));
    }
    // Shown once the rows are read; typeName is called only here, which spares its lookup in the
    // ordinary case.
    if (count.beyondLimit) {
        messages_.Show({std::string(kTooManyUnitsTitle), TooManyUnitsText(typeName(), kMaxRows),
                        platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
    }
    return records;
}

UnitRecords UserDefinedStorage::LoadUserDefinedUnits(int slot, const Catalogue& catalogue) {
    if (!IsSlot(slot)) {
        return {};
    }
    const std::string& name = catalogue.UDTypeNames()[static_cast<std::size_t>(slot)];
    return {name, ReadRecords(slot, [&] { return name; })};
}

std::vector<std::string> UserDefinedStorage::ReadUserDefinedRows(int slot) {
    std::vector<std::string> rows;
    if (!IsSlot(slot)) {
        return rows;
    }
    const platform::HeldReads oneReading(settings_);
    const auto name = [&] {
        // Keys count slots from 0 but the default name counts from 1: slot 0 is stored under
        // "UDConvType0" and reads as "User-Defined #1" when missing.
        return TypeNameKept(settings_.ReadSetting(quantavo::SectionOf(Setting::UDConvType), TypeNameKey(slot),
                                                  NumberedKey(DefaultOf(Setting::UDConvType), slot + 1)));
    };
    for (const std::string& record : ReadRecords(slot, name)) {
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
    // Keeps the row numbers below within int and within what ReadRecords will list again.
    if (rows.size() > static_cast<std::size_t>(kMaxRows)) {
        return platform::FailFromErrno(EINVAL, std::to_string(rows.size()) + " rows");
    }
    // Filled inside the callback and handed to the catalogue after the update, so it must outlive
    // the callback.
    std::array<std::string, kUserDefinedTypeCount> savedNames;
    const auto saved = settings_.UpdateSettings([&](const platform::SettingsReader& now) {
        platform::ProfileEdits edits;
        const std::string_view namesSection = quantavo::SectionOf(Setting::UDConvType);
        for (int t = 0; t < kUserDefinedTypeCount; ++t) {
            const auto at = static_cast<std::size_t>(t);
            savedNames[at] = now(namesSection, TypeNameKey(t), kNoValue);
            // The catalogue's name is what the user started from. An edited name replaces the
            // stored one; an unedited one gives way to whatever the file holds now, and is written
            // only when the file has none.
            if (names[at] != catalogue.UDTypeNames()[at] || savedNames[at] == kNoValue) {
                savedNames[at] = names[at];
                edits.Set(namesSection, TypeNameKey(t), names[at]);
            }
        }
        const std::string section = SectionOf(slot);
        const std::string oldCount = now(section, KeyOf(Setting::UnitCount), kUnitCountUnknown);
        const StoredCount old = CountOfText(oldCount);
        // Clears every old row first, so that a shorter list leaves none behind: going from 5 rows
        // to 3 deletes Unit0 to Unit4 and sets Unit0 to Unit2 again.
        if (oldCount != kUnitCountUnknown) {
            for (int row = 0; row < old.rows; ++row) {
                edits.Delete(section, RowKey(row));
            }
        }
        const std::vector<std::string> beyond = old.beyondLimit ? RowsBeyondLimit(now, section)
                                                                : std::vector<std::string>{};
        edits.Set(section, KeyOf(Setting::UnitCount), std::to_string(rows.size() + beyond.size()));
        for (std::size_t row = 0; row < rows.size(); ++row) {
            edits.Set(section, RowKey(static_cast<int>(row)),
                      ThreeFields(rows[row], kEditorFieldSeparator, kUnitFieldSeparator));
        }
        // Rows beyond the limit follow the saved ones, so the count still reaches them; with a
        // full list they are already there.
        if (rows.size() < static_cast<std::size_t>(kMaxRows)) {
            // The deletes come before the sets because the two ranges can overlap. With 32766
            // saved rows and 3 beyond, Unit32767 to Unit32769 are deleted and the same records are
            // set as Unit32766 to Unit32768.
            for (std::size_t k = 0; k < beyond.size(); ++k) {
                edits.Delete(section, RowKey(kMaxRows + static_cast<int>(k)));
            }
            for (std::size_t k = 0; k < beyond.size(); ++k) {
                edits.Set(section, RowKey(static_cast<int>(rows.size() + k)), beyond[k]);
            }
        }
        return edits;
    });
    // On failure the catalogue is left untouched, so it keeps matching the file's old content.
    if (!saved) {
        return saved;
    }
    catalogue.UserDefinedTypeSaved(slot, savedNames);
    return {};
}

}  // namespace quantavo
