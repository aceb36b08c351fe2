#pragma once
// The converter window's menu bar and its two pop-up menus, built from one table.
#include <QString>
#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quantavo {

// Each menu array has one command handler that receives the item index.
enum class MenuArray { ConvType, Edit, View, Option, Tools, Help, PopInput, PopResult };

using MenuCommand = std::function<void(MenuArray menu, int index)>;

class MenuTree {
public:
    // Fills `bar` with the six menus; the pop-up menus are owned by `owner`.
    MenuTree(QMenuBar& bar, QWidget& owner, MenuCommand command);

    // The item `index` of a menu array (separators included), or nullptr.
    QAction* Item(MenuArray menu, int index) const;
    QMenu* PopInput() const { return popInput_; }
    QMenu* PopResult() const { return popResult_; }
    // The top menus of the bar, hidden together in the compact layout.
    void SetBarMenusVisible(bool visible);

private:
    QMenu* BuildMenu(MenuArray array, QWidget& parent);

    std::map<std::pair<MenuArray, int>, QAction*> items_;
    std::map<MenuArray, QMenu*> menus_;
    QMenu* popInput_ = nullptr;
    QMenu* popResult_ = nullptr;
    MenuCommand command_;
};

// The help context number of a menu title, kept as the menu's "helpContext" property.
inline constexpr const char* kHelpContextProperty = "helpContext";

}  // namespace quantavo
