// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter window's menu bar and its two pop-up menus, built from one table. The pop-up
// menus are built when first asked for: a start shows neither.
#include <QString>
#include <concepts>
#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quantavo {

// Each menu array has one command handler that receives the item index.
enum class MenuArray { ConvType, Edit, View, Option, Tools, Help, PopInput, PopResult };

// The items of each array by their indexes (separators included: the indexes are the items'
// object names and stay as they are).
enum class ConvTypeItem { ConversionType = 0, UserDefinedDataSetup = 1, Separator = 2, Exit = 3 };
enum class EditItem { CopyResult = 0, CopyInput = 1, PasteToInput = 2, Delete = 3, Separator = 4, SaveResults = 5 };
enum class ViewItem { SwapUnitTypes = 0, Shrink = 1, ResultsWindow = 2 };
enum class OptionItem {
    SaveSettingsNow = 0,
    SaveSettingsOnExit = 1,
    Separator1 = 2,
    Preferences = 3,
    Separator2 = 4,
    AlwaysOnTop = 5,
};
enum class ToolsItem { QuantavoCalculator = 0, WindowsCalculator = 1 };
enum class HelpItem { Contents = 0, SearchForHelpOn = 1, HowToUseHelp = 2, Separator = 100, AboutQuantavo = 103 };
enum class PopInputItem {
    CopyInput = 0,
    Paste = 1,
    Separator1 = 2,
    Convert = 3,
    ClearConverter = 4,
    Separator2 = 5,
    SwapUnitTypes = 6,
    Separator3 = 7,
    Calculator = 8,
};
enum class PopResultItem {
    CopyResult = 0,
    Separator1 = 1,
    Convert = 2,
    ClearConverter = 3,
    Separator2 = 4,
    SwapUnitTypes = 5,
    Separator3 = 6,
    Calculator = 7,
};

constexpr MenuArray ArrayOf(ConvTypeItem) { return MenuArray::ConvType; }
constexpr MenuArray ArrayOf(EditItem) { return MenuArray::Edit; }
constexpr MenuArray ArrayOf(ViewItem) { return MenuArray::View; }
constexpr MenuArray ArrayOf(OptionItem) { return MenuArray::Option; }
constexpr MenuArray ArrayOf(ToolsItem) { return MenuArray::Tools; }
constexpr MenuArray ArrayOf(HelpItem) { return MenuArray::Help; }
constexpr MenuArray ArrayOf(PopInputItem) { return MenuArray::PopInput; }
constexpr MenuArray ArrayOf(PopResultItem) { return MenuArray::PopResult; }

template <typename Item>
concept MenuItemOfArray = requires(Item item) {
    { ArrayOf(item) } -> std::same_as<MenuArray>;
};

// Receives the array and the item's index; the window turns the index back into its item.
using MenuCommand = std::function<void(MenuArray menu, int index)>;

class MenuTree {
public:
    // Fills `bar` with the six menus; the pop-up menus, once built, are owned by `owner`.
    MenuTree(QMenuBar& bar, QWidget& owner, MenuCommand command);

    // The action of an item (separators included); a pop-up menu's item builds its menu.
    template <MenuItemOfArray ItemOfArray>
    [[nodiscard]] QAction* Item(ItemOfArray item) const {
        return Action(ArrayOf(item), static_cast<int>(item));
    }
    // MenuArray::PopInput or MenuArray::PopResult, built on the first call.
    [[nodiscard]] QMenu& PopUp(MenuArray array) const;
    // The top menus of the bar, hidden together in the compact layout.
    void SetBarMenusVisible(bool visible);

private:
    [[nodiscard]] QAction* Action(MenuArray menu, int index) const;
    QMenu* BuildMenu(MenuArray array, QWidget& parent) const;

    // Mutable: a pop-up menu is built by the first look at it.
    mutable std::map<std::pair<MenuArray, int>, QAction*> items_;
    mutable std::map<MenuArray, QMenu*> menus_;
    QWidget& owner_;
    MenuCommand command_;
};

// The help context number of a menu title, kept as the menu's "helpContext" property.
inline constexpr const char* kHelpContextProperty = "helpContext";

}  // namespace quantavo
