#pragma once
// The four user-defined conversion types in the settings file: [UserDefConvTypes] holds
// their names, [UserDefConv0] .. [UserDefConv3] their unit rows.
#include <array>
#include <string>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/system/Settings.h"

namespace quantavo {

class UserDefinedStorage : public IUserDefinedUnits {
public:
    explicit UserDefinedStorage(platform::ISettings& settings) : settings_(settings) {}

    // ConvTypeName = UDTypeNames[slot]; UnitTable and LastUnitIndex from the stored rows.
    void LoadUserDefinedUnits(int slot, Catalogue& catalogue) override;

    // The rows of a slot as the editor lists them: name, TAB, factor, TAB, abbreviation.
    std::vector<std::string> ReadUserDefinedRows(int slot);

    // Writes all four names, then replaces the rows of `slot` with `rows` (editor entries),
    // all in one replacement of the settings file. Flags the change for the converter when it
    // shows a user-defined type. Fails when the slot is not 0-3 (EINVAL) or the settings file
    // could not be written (it then holds the old names and rows).
    platform::Result<> SaveUserDefinedType(int slot, const std::array<std::string, kUserDefinedTypeCount>& names,
                                           const std::vector<std::string>& rows, Catalogue& catalogue);

    // Rows are indexed by 16-bit numbers; a larger stored count is read as this many.
    static constexpr int kMaxRows = 32767;

private:
    // The stored unit records of a slot ("name|factor|abbreviation"), in stored order.
    std::vector<std::string> ReadRecords(int slot);
    // A stored "UnitCount": a count that is not a number of at least 1 reads as 1.
    static int RowCountOfText(std::string_view text);

    platform::ISettings& settings_;
};

}  // namespace quantavo
