// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Process-wide flags through which the converter window and the other windows coordinate. Each
// changes only through the operation that says what happened.

namespace quantavo {

class WindowCoordination {
public:
    // Until the converter window is first activated nothing moves the keyboard focus.
    [[nodiscard]] bool WindowActivated() const { return windowActivated_; }
    void ConverterWindowLoads() { windowActivated_ = false; }
    void ConverterWindowActivated() { windowActivated_ = true; }

    // The calculator emptied the converter: its next activation converts the empty input.
    [[nodiscard]] bool ClearPending() const { return clearPending_; }
    void CalculatorClearedConverter() { clearPending_ = true; }
    void PendingClearDone() { clearPending_ = false; }

    // The conversion type dialog is the active window.
    [[nodiscard]] bool ConvTypeDialogOpen() const { return convTypeDialogOpen_; }
    void ConvTypeDialogOpened() { convTypeDialogOpen_ = true; }
    void ConvTypeDialogLeft() { convTypeDialogOpen_ = false; }

    // Always On Top is in effect: the dialogs go into the topmost band and hand it back.
    [[nodiscard]] bool OnTopActive() const { return onTopActive_; }
    void AlwaysOnTopChanged(bool on) { onTopActive_ = on; }

private:
    bool windowActivated_ = false;
    bool clearPending_ = false;
    bool convTypeDialogOpen_ = false;
    bool onTopActive_ = false;
};

}  // namespace quantavo
