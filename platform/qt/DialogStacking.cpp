// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/qt/DialogStacking.h"

#include <QApplication>
#include <algorithm>
#include <QWidget>

namespace platform {

namespace {

// Chooses the parent for a new dialog and keeps the dialog from opening beneath a stay-on-top
// window. DialogOwner goes from the most specific candidate to the least, and
// StackAboveTopmostWindows gives the dialog the same flag when another window shows it. Both use
// one test, which leaves pop-ups out because they close by themselves.
bool IsShownTopmost(const QWidget& window) {
    return window.isWindow() && window.isVisible() && !window.windowFlags().testFlag(Qt::Popup) &&
           window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A pop-up menu is no owner: the window it opened from is.
QWidget* OwnWindow(QWidget* window) {
    // Menus nest, so the climb repeats from submenu to menu to window; a pop-up without a parent
    // is returned itself.
    while (window != nullptr && window->windowFlags().testFlag(Qt::Popup) && window->parentWidget() != nullptr) {
        window = window->parentWidget()->window();
    }
    return window;
}

}  // namespace

QWidget* DialogOwner(QWidget* preferred) {
    if (preferred != nullptr) {
        return preferred;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* active = OwnWindow(QApplication::activeWindow())) {
        return active;
    }
    // Reached when no window of the program is active, for instance while another program has the
    // focus.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (IsShownTopmost(*window)) {
            return window;
        }
    }
    return nullptr;
}

bool TopmostWindowShown(const QWidget* except) {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [except](const QWidget* window) { return window != except && IsShownTopmost(*window); });
}

void StackAboveTopmostWindows(QWidget& dialog) {
    if (TopmostWindowShown(&dialog)) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);  // not shown yet: nothing is re-created
    }
}

}  // namespace platform
