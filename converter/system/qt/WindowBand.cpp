// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/WindowBand.h"

#include <QPointer>
#include <QWidget>

namespace platform {

void SetWindowTopmost(QWidget& window, bool on) {
    if (IsWindowTopmost(window) == on) {
        return;
    }
    const bool wasVisible = window.isVisible();
    const bool wasActive = window.isActiveWindow();
    QPointer<QWidget> focus = window.focusWidget();
    const QRect geometry = window.geometry();
    // Changing window flags re-creates the native window and hides it. Show it again without
    // activating it, but a window that had the activation (the converter toggling its own band)
    // gets it back with its focus, as the band change alone never takes it away.
    window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        window.setGeometry(geometry);
        window.show();
        if (wasActive) {
            window.activateWindow();
        }
        if (focus) {
            focus->setFocus();
        }
    }
    window.setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool IsWindowTopmost(const QWidget& window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

}  // namespace platform
