// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Where a modal box or dialog goes in the stacking order: over the window it was opened from,
// and never under a window of the program that is in the topmost band, which would leave the
// program waiting for an answer nobody can see.
class QWidget;

namespace platform {

// The window a box or dialog opened now belongs to: `preferred` when given, else the modal
// window that is active, else the active window, else a shown topmost window of the program.
QWidget* DialogOwner(QWidget* preferred = nullptr);
// Whether a shown top-level window of the program, other than `except`, is in the topmost band.
bool TopmostWindowShown(const QWidget* except = nullptr);
// Before a box or dialog is shown (not after): into the topmost band while a topmost window is
// shown.
void StackAboveTopmostWindows(QWidget& dialog);

}  // namespace platform
