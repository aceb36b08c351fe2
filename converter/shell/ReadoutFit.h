// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The read-out boxes show their whole text: a long result that the layout's font cannot hold in
// the box's width is shown in a smaller font instead of being cut at the left.
class QGroupBox;
class QLineEdit;
class QString;

namespace quantavo {

// Sets the box's font to `pointSize`, then makes it smaller in half points until the whole text
// fits the box (never below a legible least size). Boldness and family stay.
void FitFontToText(QLineEdit& box, double pointSize);

// The frame's title, cut with "…" when it is wider than the frame; the whole caption is then the
// frame's tool tip, and always its accessible name.
void SetFrameCaption(QGroupBox& frame, const QString& caption);

}  // namespace quantavo
