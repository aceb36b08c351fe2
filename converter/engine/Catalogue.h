// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The catalogue: which conversion type is current, its unit table, and the remembered
// From/To selections of every type. Its loads say what the converter window is to show; they
// never call into the window.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "converter/engine/ConverterState.h"
#include "converter/engine/UnitTables.h"
#include "platform/MessageBox.h"
#include "converter/system/Settings.h"

namespace quantavo {

struct UnitRow {
    std::string name;
    std::string factor;  // kept as text; converted each time a conversion uses it
    std::string abbreviation;
};

class Catalogue;

// No window shows more of a type's name than this many bytes: a longer stored name is kept in
// memory cut there (at a character boundary) and stays whole in the file unless it is edited.
inline constexpr std::size_t kLongestTypeNameKept = 1024;
std::string TypeNameKept(std::string name);

// A type's unit records ("name|factor|abbreviation") under the name it shows.
struct UnitRecords {
    std::string typeName;
    std::vector<std::string> records;
};

// What the catalogue needs of the user-defined type storage.
class IUserDefinedUnits {
public:
    virtual ~IUserDefinedUnits() = default;
    // The name catalogue.UDTypeNames()[slot] and the stored records of that slot, in stored order.
    virtual UnitRecords LoadUserDefinedUnits(int slot, const Catalogue& catalogue) = 0;
};

// What the converter window shows after FillUnitLists, in this order: both unit lists hold
// `names` (position r is UnitTable row r) with nothing selected, the window has `caption`, the
// From and then the To list select `selections` (each running the window's selection handling,
// which remembers the position), and then `notice` is shown.
struct UnitListsShown {
    std::vector<std::string> names;
    std::string caption;
    std::optional<UnitPair> selections;  // none when the lists are empty
    std::optional<platform::MessageRequest> notice;
};

// What a type load changed: `type` is current, the input and result boxes are to be emptied,
// then `lists` shown.
struct TypeLoaded {
    int type = 0;
    UnitListsShown lists;
};

class Catalogue {
public:
    explicit Catalogue(IUserDefinedUnits& userDefined);

    // Makes `index` current (a stored type outside the known range falls back to the first)
    // and loads its units; says what the window must show for it.
    [[nodiscard]] TypeLoaded LoadConversionType(int index);
    void LoadRememberedUnits(platform::ISettings& settings);
    // UDConvType0..3 of [UserDefConvTypes], default "User-Defined #" + (k + 1), as TypeNameKept.
    void LoadUDTypeNames(platform::ISettings& settings);

    // The display name of any type index: the built-in name or UDTypeNames()[index - 15].
    [[nodiscard]] std::string TypeNameOf(int index) const;

    // The user-defined data editor stored `slot`; `names` are the four names stored now. While
    // a user-defined type is current the change is flagged: the next FillUnitLists gives the
    // "Reset Unit Types" notice when `slot` is the current type, and clears the flag.
    void UserDefinedTypeSaved(int slot, const std::array<std::string, kUserDefinedTypeCount>& names);
    // The editor opens: its own message boxes re-activate the converter, and a notice then must
    // not point at the type of an earlier opening.
    void UDEditorOpened() { udTypeEdited_ = 0; }

    // The current type, the remembered selections, the swap under way and the saved input.
    [[nodiscard]] ConverterState& State() { return state_; }
    [[nodiscard]] const ConverterState& State() const { return state_; }

    [[nodiscard]] const std::string& ConvTypeName() const { return convTypeName_; }
    // The highest row of UnitTable, -1 when it is empty.
    [[nodiscard]] int LastUnitIndex() const { return static_cast<int>(unitTable_.size()) - 1; }
    [[nodiscard]] const std::vector<UnitRow>& UnitTable() const { return unitTable_; }
    [[nodiscard]] const std::array<std::string, kUserDefinedTypeCount>& UDTypeNames() const { return udTypeNames_; }
    // Set from the editor's save of a user-defined type until the next FillUnitLists.
    [[nodiscard]] bool UDDataChanged() const { return udDataChanged_; }
    [[nodiscard]] int UDTypeEdited() const { return udTypeEdited_; }

private:
    // Fills UnitTable from unit records, splitting each with SplitFields at "|".
    void SetUnitRecords(const UnitRecords& units);
    [[nodiscard]] UnitListsShown FillUnitLists();
    [[nodiscard]] std::optional<UnitPair> RememberedSelections() const;

    ConverterState state_;
    IUserDefinedUnits& userDefined_;
    std::string convTypeName_;
    std::vector<UnitRow> unitTable_;
    std::array<std::string, kUserDefinedTypeCount> udTypeNames_;
    bool udDataChanged_ = false;
    int udTypeEdited_ = 0;
};

}  // namespace quantavo
