// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The four user-defined conversion types in the settings file: [UserDefConvTypes] holds
// their names, [UserDefConv0] .. [UserDefConv3] their unit rows.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/system/Settings.h"
#include "platform/MessageBox.h"

namespace quantavo {

class UserDefinedStorage : public IUserDefinedUnits {
public:
    // `messages` is told when a type holds more rows than can be used.
    UserDefinedStorage(platform::ISettings& settings, platform::IMessageBox& messages)
        : settings_(settings), messages_(messages) {}

    // UDTypeNames()[slot] and the stored rows; nothing for a slot that is not 0-3.
    UnitRecords LoadUserDefinedUnits(int slot, const Catalogue& catalogue) override;

    // The rows of a slot as the editor lists them: name, TAB, factor, TAB, abbreviation.
    std::vector<std::string> ReadUserDefinedRows(int slot);

    // Replaces the rows of `slot` with `rows` (editor entries) and writes the names that
    // differ from catalogue.UDTypeNames() (those edited since they were read) or are not in the
    // file yet, all in one
    // replacement of the settings file, worked out from the file under the writers' lock: a
    // name another program changed meanwhile is kept and comes into UDTypeNames(). Rows stored
    // beyond kMaxRows stay in the file after the saved ones. Tells the catalogue what was saved
    // (UserDefinedTypeSaved). Fails when the slot is not 0-3 or there
    // are more than kMaxRows rows (EINVAL), or the settings file could not be written (it then
    // holds the old names and rows).
    platform::Result<> SaveUserDefinedType(int slot, const std::array<std::string, kUserDefinedTypeCount>& names,
                                           const std::vector<std::string>& rows, Catalogue& catalogue);

    // Rows are indexed by 16-bit numbers: a type shows at most this many of its rows.
    static constexpr int kMaxRows = 32767;

private:
    // The stored unit records of a slot ("name|factor|abbreviation"), in stored order, all
    // from one reading of the file; the user is told when rows beyond kMaxRows are left out.
    // typeName is asked for only then.
    std::vector<std::string> ReadRecords(int slot, const std::function<std::string()>& typeName);

    platform::ISettings& settings_;
    platform::IMessageBox& messages_;
};

}  // namespace quantavo
