#include "platform/qt/WindowBand.h"

#include <QWidget>

namespace platform {

void SetWindowTopmost(QWidget& window, bool on) {
    if (IsWindowTopmost(window) == on) {
        return;
    }
    const bool wasVisible = window.isVisible();
    const QRect geometry = window.geometry();
    // Changing window flags re-creates the native window and hides it; show it again unactivated.
    window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        window.setGeometry(geometry);
        window.show();
    }
    window.setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool IsWindowTopmost(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace platform
