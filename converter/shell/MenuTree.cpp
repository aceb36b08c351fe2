#include "converter/shell/MenuTree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

namespace quantavo {

namespace {

struct ItemEntry {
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

const std::vector<MenuEntry>& MenuTable() {
    static const std::vector<MenuEntry> table = {
        {MenuArray::ConvType, "mnuConvType", "mnuBar0", "&Conversion Type", 5230,
         {{0, "&Conversion Type...", "", false},
          {1, "&User-Defined Data Setup...", "", false},
          {2, "-", "", false},
          {3, "E&xit", "", false}}},
        {MenuArray::Edit, "mnuEdit", "mnuBar1", "&Edit", 5160,
         {{0, "&Copy Result", "Ctrl+C", false},
          {1, "Copy &Input", "Ctrl+I", false},
          {2, "&Paste to Input", "Ctrl+V", false},
          {3, "De&lete", "Del", false},
          {4, "-", "", false},
          {5, "&Save Results", "Ctrl+T", false}}},
        {MenuArray::View, "mnuView", "mnuBar2", "&View", 5170,
         {{0, "S&wap Unit Types", "F11", false},
          {1, "S&hrink", "Ctrl+S", false},
          {2, "&Results Window", "Ctrl+R", false}}},
        {MenuArray::Option, "mnuOption", "mnuBar3", "&Options", 5240,
         {{0, "Save Settings &Now", "", false},
          {1, "Save Settings On E&xit", "", true},
          {2, "-", "", false},
          {3, "&Preferences...", "", false},
          {4, "-", "", false},
          {5, "&Always On Top", "", true}}},
        {MenuArray::Tools, "mnuTools", "mnuBar4", "&Tools", 5250,
         {{0, "&Quantavo Calculator", "Ctrl+U", true},
          {1, "&Windows Calculator", "Ctrl+W", false}}},
        {MenuArray::Help, "mnuHelp", "mnuBar100", "&Help", 5260,
         {{0, "&Contents", "F1", false},
          {1, "&Search For Help On...", "", false},
          {2, "&How To Use Help", "", false},
          {100, "-", "", false},
          {103, "&About Quantavo...", "", false}}},
        {MenuArray::PopInput, "mnuPopInput", "mnuBar110", "PopInput", 0,
         {{0, "&Copy Input", "", false},
          {1, "&Paste", "", false},
          {2, "-", "", false},
          {3, "Co&nvert", "", false},
          {4, "C&lear Converter", "", false},
          {5, "-", "", false},
          {6, "S&wap Unit Types", "", false},
          {7, "-", "", false},
          {8, "C&alculator", "", false}}},
        {MenuArray::PopResult, "mnuPopResult", "mnuBar111", "PopResult", 0,
         {{0, "&Copy Result", "", false},
          {1, "-", "", false},
          {2, "Co&nvert", "", false},
          {3, "C&lear Converter", "", false},
          {4, "-", "", false},
          {5, "S&wap Unit Types", "", false},
          {6, "-", "", false},
          {7, "C&alculator", "", false}}},
    };
    return table;
}

const MenuEntry& EntryOf(MenuArray array) {
    for (const auto& entry : MenuTable()) {
        if (entry.array == array) {
            return entry;
        }
    }
    return MenuTable().front();
}

bool IsPopUp(MenuArray array) { return array == MenuArray::PopInput || array == MenuArray::PopResult; }

}  // namespace

MenuTree::MenuTree(QMenuBar& bar, QWidget& owner, MenuCommand command) : command_(std::move(command)) {
    for (const auto& entry : MenuTable()) {
        if (IsPopUp(entry.array)) {
            continue;
        }
        bar.addMenu(BuildMenu(entry.array, bar));
    }
    popInput_ = BuildMenu(MenuArray::PopInput, owner);
    popResult_ = BuildMenu(MenuArray::PopResult, owner);
}

QMenu* MenuTree::BuildMenu(MenuArray array, QWidget& parent) {
    const MenuEntry& entry = EntryOf(array);
    auto* menu = new QMenu(QString::fromUtf8(entry.title), &parent);
    menu->setObjectName(QString::fromLatin1(entry.titleName));
    if (entry.helpContext != 0) {
        menu->setProperty(kHelpContextProperty, entry.helpContext);
    }
    for (const auto& item : entry.items) {
        const QString name = QString::fromLatin1(entry.itemName) + QString::number(item.index);
        QAction* action = nullptr;
        if (QString::fromLatin1(item.caption) == QLatin1String("-")) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(QString::fromUtf8(item.caption));
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            action->setCheckable(item.checkable);
            const int index = item.index;
            QObject::connect(action, &QAction::triggered, menu, [this, array, index] { command_(array, index); });
        }
        action->setObjectName(name);
        items_[{array, item.index}] = action;
    }
    menus_[array] = menu;
    return menu;
}

QAction* MenuTree::Item(MenuArray menu, int index) const {
    const auto found = items_.find({menu, index});
    return found == items_.end() ? nullptr : found->second;
}

void MenuTree::SetBarMenusVisible(bool visible) {
    for (const auto& [array, menu] : menus_) {
        if (!IsPopUp(array)) {
            menu->menuAction()->setVisible(visible);
        }
    }
}

}  // namespace quantavo
