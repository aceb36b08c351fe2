// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
class QWidget;

namespace platform {

// Puts a top-level window into the topmost band or takes it out, without moving, resizing or
// activating it (a hidden window stays hidden).
void SetWindowTopmost(QWidget& window, bool on);
bool IsWindowTopmost(const QWidget& window);

}  // namespace platform
