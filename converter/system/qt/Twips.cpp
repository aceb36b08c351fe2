// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Converts between twips and pixels at the primary screen's vertical logical DPI, taking 96 when
// there is no screen or its value is not positive. Rectangles and sizes go through the same
// conversion, so they share its limits.
double LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

// Clamping before rounding keeps the cast from overflowing: at 96 DPI, 600000 twips make 40000
// pixels, which come back as 32767.
int RoundedWithin(double value, int lowest, int highest) {
    return static_cast<int>(std::lround(std::clamp(value, double(lowest), double(highest))));
}

// Only sizes are raised to zero; positions may stay negative.
int PixelSize(int twips) { return std::max(TwipsToPixels(twips), 0); }
}  // namespace

int TwipsToPixels(int twips) {
    return RoundedWithin(twips * LogicalDpi() / kTwipsPerInch, -kScreenPixelLimit, kScreenPixelLimit);
}

int PixelsToTwips(int pixels) {
    return RoundedWithin(pixels * double(kTwipsPerInch) / LogicalDpi(), std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max());
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), PixelSize(width), PixelSize(height)};
}

QSize TwipsSize(int width, int height) { return {PixelSize(width), PixelSize(height)}; }

void PlaceInTwips(QWidget& widget, int left, int top, int width, int height) {
    widget.setGeometry(TwipsRect(left, top, width, height));
}

}  // namespace platform
