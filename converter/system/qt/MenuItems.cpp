// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/MenuItems.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <string_view>

namespace platform {

QAction* AddMenuTableItem(QMenu& menu, const char* caption, const char* shortcut, bool checkable,
                          const QString& objectName) {
    QAction* action = nullptr;
    if (std::string_view(caption) == "-") {
        action = menu.addSeparator();
    } else {
        action = menu.addAction(QString::fromUtf8(caption));
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        action->setCheckable(checkable);
    }
    action->setObjectName(objectName);
    return action;
}

}  // namespace platform
