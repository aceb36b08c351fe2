// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Layouts are given in twips (1440 per logical inch); this is the one place they become pixels.
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

inline constexpr int kTwipsPerInch = 1440;
// Window coordinates and sizes a screen can have (X11 keeps them in 16 bits): stored twips beyond
// them, from a hand-edited file, are read as the nearest such value.
inline constexpr int kScreenPixelLimit = 32767;

// At the primary screen's logical DPI (15 twips per pixel at 96 DPI); Qt scales for high-DPI.
// Pixels lie within +-kScreenPixelLimit, twips within the int range.
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
// Sizes below zero are empty.
QRect TwipsRect(int left, int top, int width, int height);
QSize TwipsSize(int width, int height);
// Places a child widget at a rectangle given in twips, relative to its parent.
void PlaceInTwips(QWidget& widget, int left, int top, int width, int height);

}  // namespace platform
