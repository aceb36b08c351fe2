// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/MenuTree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>
#include <vector>

#include "converter/system/qt/MenuItems.h"

namespace quantavo {

namespace {

// Turns one static table into the bar's menus and the two pop-up menus. The constructor builds the
// bar menus at once, while PopUp and Action build a pop-up on first use. Both ways go through
// BuildMenu, which records menus in menus_ and actions in items_, and later lookups are answered
// from those maps. A triggered item reaches the window through command_ as its menu array and
// index.
struct ItemEntry {
    template <MenuItemOfArray Item>
    ItemEntry(Item item, const char* itemCaption, const char* itemShortcut, bool isCheckable)
        : array(ArrayOf(item)),
          index(static_cast<int>(item)),
          caption(itemCaption),
          shortcut(itemShortcut),
          checkable(isCheckable) {}

    // Taken from the item's enum type, so BuildMenu can notice an item listed under the wrong
    // menu.
    MenuArray array;
    // The enum's own value, not the place in the list: in the Help menu it jumps from 2 to 100.
    int index;
    const char* caption;  // "-" is a separator
    const char* shortcut;
    bool checkable;
};

struct MenuEntry {
    MenuArray array;
    const char* itemName;   // object names are itemName + index
    const char* titleName;  // "mnuBar" + title index
    const char* title;
    int helpContext;  // 0: none (pop-up menus)
    std::vector<ItemEntry> items;
};

// Built on the first call and kept until the program ends, so references to its entries stay
// valid. The order of the entries is the order of the titles in the bar.
const std::vector<MenuEntry>& MenuTable() {
    static const std::vector<MenuEntry> table = {
        {MenuArray::ConvType,
         "mnuConvType",
         "mnuBar0",
         "&Conversion Type",
         5230,
         {{ConvTypeItem::ConversionType, "&Conversion Type...", "", false},
          {ConvTypeItem::UserDefinedDataSetup, "&User-Defined Data Setup...", "", false},
          {ConvTypeItem::Separator, "-", "", false},
          {ConvTypeItem::Exit, "E&xit", "", false}}},
        {MenuArray::Edit,
         "mnuEdit",
         "mnuBar1",
         "&Edit",
         5160,
         {{EditItem::CopyResult, "&Copy Result", "Ctrl+C", false},
          {EditItem::CopyInput, "Copy &Input", "Ctrl+I", false},
          {EditItem::PasteToInput, "&Paste to Input", "Ctrl+V", false},
          {EditItem::Delete, "De&lete", "Del", false},
          {EditItem::Separator, "-", "", false},
          {EditItem::SaveResults, "&Save Results", "Ctrl+T", false}}},
        {MenuArray::View,
         "mnuView",
         "mnuBar2",
         "&View",
         5170,
         {{ViewItem::SwapUnitTypes, "S&wap Unit Types", "F11", false},
          {ViewItem::Shrink, "S&hrink", "Ctrl+S", false},
          {ViewItem::ResultsWindow, "&Results Window", "Ctrl+R", false}}},
        {MenuArray::Option,
         "mnuOption",
         "mnuBar3",
         "&Options",
         5240,
         {{OptionItem::SaveSettingsNow, "Save Settings &Now", "", false},
          {OptionItem::SaveSettingsOnExit, "Save Settings On E&xit", "", true},
          {OptionItem::Separator1, "-", "", false},
          {OptionItem::Preferences, "&Preferences...", "", false},
          {OptionItem::Separator2, "-", "", false},
          {OptionItem::AlwaysOnTop, "&Always On Top", "", true}}},
        {MenuArray::Tools,
         "mnuTools",
         "mnuBar4",
         "&Tools",
         5250,
         {{ToolsItem::QuantavoCalculator, "&Quantavo Calculator", "Ctrl+U", true},
          {ToolsItem::WindowsCalculator, "&Windows Calculator", "Ctrl+W", false}}},
        {MenuArray::Help,
         "mnuHelp",
         "mnuBar100",
         "&Help",
         5260,
         {{HelpItem::Contents, "&Contents", "F1", false},
          {HelpItem::SearchForHelpOn, "&Search For Help On...", "", false},
          {HelpItem::HowToUseHelp, "&How To Use Help", "", false},
          {HelpItem::Separator, "-", "", false},
          {HelpItem::AboutQuantavo, "&About Quantavo...", "", false}}},
        {MenuArray::PopInput,
         "mnuPopInput",
         "mnuBar110",
         "PopInput",
         0,
         {{PopInputItem::CopyInput, "&Copy Input", "", false},
          {PopInputItem::Paste, "&Paste", "", false},
          {PopInputItem::Separator1, "-", "", false},
          {PopInputItem::Convert, "Co&nvert", "", false},
          {PopInputItem::ClearConverter, "C&lear Converter", "", false},
          {PopInputItem::Separator2, "-", "", false},
          {PopInputItem::SwapUnitTypes, "S&wap Unit Types", "", false},
          {PopInputItem::Separator3, "-", "", false},
          {PopInputItem::Calculator, "C&alculator", "", false}}},
        {MenuArray::PopResult,
         "mnuPopResult",
         "mnuBar111",
         "PopResult",
         0,
         {{PopResultItem::CopyResult, "&Copy Result", "", false},
          {PopResultItem::Separator1, "-", "", false},
          {PopResultItem::Convert, "Co&nvert", "", false},
          {PopResultItem::ClearConverter, "C&lear Converter", "", false},
          {PopResultItem::Separator2, "-", "", false},
          {PopResultItem::SwapUnitTypes, "S&wap Unit Types", "", false},
          {PopResultItem::Separator3, "-", "", false},
          {PopResultItem::Calculator, "C&alculator", "", false}}},
    };
    return table;
}

const MenuEntry& EntryOf(MenuArray array) {
    for (const auto& entry : MenuTable()) {
        if (entry.array == array) {
            return entry;
        }
    }
    // Reached only for an array without an entry; BuildMenu then throws at the first item, whose
    // array is ConvType.
    return MenuTable().front();
}

bool IsPopUp(MenuArray array) { return array == MenuArray::PopInput || array == MenuArray::PopResult; }

}  // namespace

MenuTree::MenuTree(QMenuBar& bar, QWidget& owner, MenuCommand command) : owner_(owner), command_(std::move(command)) {
    for (const auto& entry : MenuTable()) {
        if (!IsPopUp(entry.array)) {
            bar.addMenu(BuildMenu(entry.array, bar));
        }
    }
}

QMenu& MenuTree::PopUp(MenuArray array) const {
    if (!IsPopUp(array)) {
        throw std::logic_error("a menu of the bar asked for as a pop-up menu");
    }
    const auto built = menus_.find(array);
    return built != menus_.end() ? *built->second : *BuildMenu(array, owner_);
}

// The parent owns the new menu: the bar for its own menus, owner_ for pop-ups. The key filter
// relies on this, as it shows help only for menus whose parent is the bar.
QMenu* MenuTree::BuildMenu(MenuArray array, QWidget& parent) const {
    const MenuEntry& entry = EntryOf(array);
    auto* menu = new QMenu(QString::fromUtf8(entry.title), &parent);
    menu->setObjectName(QString::fromLatin1(entry.titleName));
    // Without the property the key filter lets F1 pass in that menu.
    if (entry.helpContext != 0) {
        menu->setProperty(kHelpContextProperty, entry.helpContext);
    }
    for (const auto& item : entry.items) {
        if (item.array != array) {
            throw std::logic_error("a menu item listed under another menu array");
        }
        // The object name joins itemName and index, so AboutQuantavo becomes "mnuHelp103".
        QAction* action = platform::AddMenuTableItem(*menu, item.caption, item.shortcut, item.checkable,
                                                     QString::fromLatin1(entry.itemName) + QString::number(item.index));
        if (!action->isSeparator()) {
            const int index = item.index;
            // The lambda holds this tree's address, so the tree must stay in place while its menus
            // can be triggered. With the menu as context, the connection ends when the menu is
            // destroyed.
            QObject::connect(action, &QAction::triggered, menu, [this, array, index] { command_(array, index); });
        }
        // Keyed by array as well as index, since the indexes start at 0 again in each menu.
        items_[{array, item.index}] = action;
    }
    // Set last: if an item above throws, PopUp does not take the half-filled menu for a built one.
    menus_[array] = menu;
    return menu;
}

QAction* MenuTree::Action(MenuArray menu, int index) const {
    if (IsPopUp(menu)) {
        // Called for its effect on items_: until a pop-up is built its items are not in the map,
        // and the lookup below would give null.
        [[maybe_unused]] QMenu& built = PopUp(menu);
    }
    const auto found = items_.find({menu, index});
    // Null for an index the table does not list, such as 3 in the Help menu.
    return found == items_.end() ? nullptr : found->second;
}

// Works on the menu's title action, so the menus and their items remain for a later call to show
// again.
void MenuTree::SetBarMenusVisible(bool visible) {
    for (const auto& [array, menu] : menus_) {
        if (!IsPopUp(array)) {
            menu->menuAction()->setVisible(visible);
        }
    }
}

}  // namespace quantavo
