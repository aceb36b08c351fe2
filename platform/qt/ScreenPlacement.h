// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <QRect>

class QWidget;

namespace platform {

// Centres a top-level window on its screen (the primary screen before it is first shown).
void CenterOnScreen(QWidget& window);

// Moves a top-level window so that its frame lies wholly in the free area of the screen that
// holds most of it; a window on no screen at all is centred on the primary one. Where the window is larger than that
// area it shrinks to fit as far as it may be resized, and keeps its top left corner in it.
void MoveOntoScreen(QWidget& window);

// Places a top-level window's frame (the window manager's border included) at `frame`, an
// empty size keeping the window's own, and moves it wholly onto a screen. The border is only
// known once the window manager has framed the window: then the placement is made once more.
void PlaceFrame(QWidget& window, const QRect& frame);

}  // namespace platform
