// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
class QWidget;

namespace platform {

// Widens a control placed at its layout width when the desktop font needs more room for its
// text, never beyond `maxWidthTwips`: the layouts were drawn for a narrower font.
void WidenToText(QWidget& control, int maxWidthTwips);

}  // namespace platform
