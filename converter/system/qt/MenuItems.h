// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Menus built from tables of items: the one way a table row becomes an action.
#include <QString>

class QAction;
class QMenu;

namespace platform {

// One row of a menu table, appended to `menu` under `objectName`: a separator when its
// caption is "-", else an action with the caption (UTF-8), shortcut and check mark given.
QAction* AddMenuTableItem(QMenu& menu, const char* caption, const char* shortcut, bool checkable,
                          const QString& objectName);

}  // namespace platform
