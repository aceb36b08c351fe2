// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The catalogue: which conversion type is current, its unit table, and the remembered
// From/To selections of every type.
#include <array>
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

// What the catalogue needs of the converter window.
class ICatalogueView {
public:
    virtual ~ICatalogueView() = default;
    virtual void ClearBoxes() = 0;  // empty the input and the result box
    virtual void ClearUnitList(int list) = 0;
    virtual void AppendUnitName(int list, const std::string& name) = 0;
    [[nodiscard]] virtual int UnitListCount(int list) const = 0;
    // Must run the window's unit-selection handling synchronously, as a user's selection does.
    virtual void SelectUnit(int list, int position) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

class Catalogue;

// No window shows more of a type's name than this many bytes: a longer stored name is kept in
// memory cut there (at a character boundary) and stays whole in the file unless it is edited.
inline constexpr std::size_t kLongestTypeNameKept = 1024;
std::string TypeNameKept(std::string name);

// What the catalogue needs of the user-defined type storage.
class IUserDefinedUnits {
public:
    virtual ~IUserDefinedUnits() = default;
    // Sets ConvTypeName to UDTypeNames[slot] and fills UnitTable and LastUnitIndex from the
    // stored records of that slot, in stored order.
    virtual void LoadUserDefinedUnits(int slot, Catalogue& catalogue) = 0;
};

class Catalogue {
public:
    Catalogue(IUserDefinedUnits& userDefined, platform::IMessageBox& messages);

    // The window is created after the catalogue; it attaches itself before the first load.
    void AttachView(ICatalogueView& view) { view_ = &view; }

    void LoadConversionType(int index);
    void FillUnitLists();
    void LoadRememberedUnits(platform::ISettings& settings);
    // UDConvType0..3 of [UserDefConvTypes], default "User-Defined #" + (k + 1), as TypeNameKept.
    void LoadUDTypeNames(platform::ISettings& settings);

    // The display name of any type index: the built-in name or UDTypeNames[index - 15].
    [[nodiscard]] std::string TypeNameOf(int index) const;

    // Fills UnitTable from unit records, splitting each with SplitFields at "|".
    void SetUnitRecords(const std::string& typeName, const std::vector<std::string>& records);

    // The current type, the remembered selections, the swap under way and the saved input.
    [[nodiscard]] ConverterState& State() { return state_; }
    [[nodiscard]] const ConverterState& State() const { return state_; }

    std::string ConvTypeName;
    int LastUnitIndex = -1;
    std::vector<UnitRow> UnitTable;
    std::array<std::string, kUserDefinedTypeCount> UDTypeNames;
    bool UDDataChanged = false;
    int UDTypeEdited = 0;

private:
    void SelectRememberedUnits();

    ConverterState state_;
    IUserDefinedUnits& userDefined_;
    platform::IMessageBox& messages_;
    ICatalogueView* view_ = nullptr;
};

}  // namespace quantavo
