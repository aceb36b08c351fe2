#pragma once
// The read-out boxes show their whole text: a long result that the layout's font cannot hold in
// the box's width is shown in a smaller font instead of being cut at the left.
class QLineEdit;

namespace quantavo {

// Sets the box's font to `pointSize`, then makes it smaller in half points until the whole text
// fits the box (never below a legible least size). Boldness and family stay.
void FitFontToText(QLineEdit& box, double pointSize);

}  // namespace quantavo
