#pragma once
// Steps the converter's modal dialogs share: how they are shown and how they hand the topmost
// band back to the converter window.
#include <QDialog>

#include "converter/shell/ConverterHost.h"
#include "converter/shell/WindowCoordination.h"
#include "platform/qt/ScreenPlacement.h"
#include "platform/qt/WindowBand.h"

namespace quantavo {

// Centred on the screen, modal; into the topmost band before showing when Always On Top is in
// effect (changing the band of a shown window re-creates the window).
inline void ShowCentredModal(QDialog& dialog, const WindowCoordination& coordination) {
    if (coordination.OnTopActive) {
        platform::SetWindowTopmost(dialog, true);
    }
    platform::CenterOnScreen(dialog);
    dialog.exec();
}

// Hides the dialog, then hands the topmost band back to the converter window when Always On Top
// is in effect (hidden first, so changing its band does not show the dialog again).
inline void HideAndReturnBand(QDialog& dialog, int result, const WindowCoordination& coordination,
                              IConverterHost* host) {
    dialog.done(result);
    if (!coordination.OnTopActive) {
        return;
    }
    platform::SetWindowTopmost(dialog, false);
    if (host != nullptr) {
        host->SetTopmost(true);
    }
}

}  // namespace quantavo
