#pragma once
// Layouts are given in twips (1440 per logical inch); this is the one place they become pixels.
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

inline constexpr int kTwipsPerInch = 1440;

// At the primary screen's logical DPI (15 twips per pixel at 96 DPI); Qt scales for high-DPI.
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
QRect TwipsRect(int left, int top, int width, int height);
QSize TwipsSize(int width, int height);
// Places a child widget at a rectangle given in twips, relative to its parent.
void PlaceInTwips(QWidget& widget, int left, int top, int width, int height);

}  // namespace platform
