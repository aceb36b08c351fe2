// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/ToolbarButton.h"

#include <QPainter>
#include <QPainterPath>

#include "converter/system/qt/Twips.h"

namespace quantavo {

namespace {

// Pictures are drawn on a 24 by 22 grid and scaled to the button.
constexpr qreal kGridWidth = 24;
constexpr qreal kGridHeight = 22;
// At 96 dots per inch a pixel is 15 twips, so 360 by 330 twips are 24 by 22 pixels: one grid unit
// is then one pixel.
constexpr int kButtonWidthTwips = 360;
constexpr int kButtonHeightTwips = 330;

const QColor kFace(192, 192, 192);
const QColor kLight(255, 255, 255);
const QColor kShadow(128, 128, 128);
const QColor kInk(0, 0, 0);

// A sheet with its top right corner folded, outlined in the painter's current pen. It leaves the
// brush white, so callers set their own brush again before the next shape.
void Page(QPainter& p, const QRectF& r) {
    QPainterPath path;
    const qreal fold = 3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// The first line lies 2.5 units below the top and the others 2 units apart: from a top of 2.5,
// three lines are at 5, 7 and 9. Nothing is clipped, so the caller picks a count that fits the
// sheet.
void TextLines(QPainter& p, const QRectF& r, int lines) {
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 2.5 + i * 2.0;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

// Coordinates in this and the other pictures mostly end in .5, so that a line one unit wide fills
// one row or column of the grid instead of half of two.
void DrawNew(QPainter& p) { Page(p, {6.5, 3.5, 10, 14}); }

void DrawOpen(QPainter& p) {
    // Left open: the fill closes the shape by itself, but no outline is drawn along the missing
    // side, which the front partly covers.
    QPainterPath back;
    back.moveTo(3.5, 17.5);
    back.lineTo(3.5, 6.5);
    back.lineTo(7.5, 6.5);
    back.lineTo(8.5, 5.5);
    back.lineTo(13.5, 5.5);
    back.lineTo(13.5, 8.5);
    p.setBrush(QColor(255, 255, 160));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(3.5, 17.5);
    front.lineTo(6.5, 9.5);
    front.lineTo(19.5, 9.5);
    front.lineTo(16.5, 17.5);
    front.closeSubpath();
    p.setBrush(QColor(224, 192, 64));
    p.drawPath(front);
    p.drawLine(QPointF(15.5, 3.5), QPointF(18.5, 6.5));
    p.drawLine(QPointF(18.5, 6.5), QPointF(18.5, 3.5));
}

void DrawSave(QPainter& p) {
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(QRectF(4.5, 3.5, 14, 15));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 3.5, 8, 6));
    p.setBrush(kFace);
    p.drawRect(QRectF(7.5, 12.5, 8, 6));
    p.setBrush(kInk);
    p.drawRect(QRectF(12.5, 13.5, 2, 4));
}

void DrawPrint(QPainter& p) {
    // The sheet ends at 2.5 + 7 = 9.5, exactly where the body drawn next begins.
    Page(p, {7.5, 2.5, 9, 7});
    p.setBrush(kFace);
    p.drawRect(QRectF(3.5, 9.5, 17, 6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 15.5, 11, 4));
    // Changes the painter's pen, so it stays the last step of this picture.
    p.setPen(QPen(QColor(0, 160, 0), 1));
    p.drawPoint(QPointF(17.5, 11.5));
}

void DrawCut(QPainter& p) {
    // Without a brush the two ellipses stay rings.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8.5, 3.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(15.5, 3.5), QPointF(10.5, 13.5));
    p.drawEllipse(QRectF(6.5, 13.5, 4, 5));
    p.drawEllipse(QRectF(13.5, 13.5, 4, 5));
}

void DrawCopy(QPainter& p) {
    const QRectF back(4.5, 2.5, 9, 11);
    Page(p, back);
    // The back sheet's lines must be drawn before the front sheet, which covers part of them.
    TextLines(p, back, 3);
    const QRectF front(10.5, 8.5, 9, 11);
    Page(p, front);
    TextLines(p, front, 3);
}

void DrawPaste(QPainter& p) {
    p.setBrush(QColor(160, 96, 32));
    p.drawRect(QRectF(4.5, 4.5, 11, 14));
    p.setBrush(kFace);
    p.drawRect(QRectF(7.5, 3.5, 5, 3));
    const QRectF page(10.5, 8.5, 9, 11);
    Page(p, page);
    TextLines(p, page, 3);
}

void DrawPicture(QPainter& p, ToolbarPicture picture) {
    // There is no default, so compilers can warn when a new picture has no case here.
    switch (picture) {
    case ToolbarPicture::New: DrawNew(p); break;
    case ToolbarPicture::Open: DrawOpen(p); break;
    case ToolbarPicture::Save: DrawSave(p); break;
    case ToolbarPicture::Print: DrawPrint(p); break;
    case ToolbarPicture::Cut: DrawCut(p); break;
    case ToolbarPicture::Copy: DrawCopy(p); break;
    case ToolbarPicture::Paste: DrawPaste(p); break;
    }
}

}  // namespace

ToolbarButton::ToolbarButton(ToolbarPicture picture, QWidget* parent) : QAbstractButton(parent), picture_(picture) {
    setFocusPolicy(Qt::NoFocus);  // the text area keeps the focus
    setFixedSize(sizeHint());
}

QSize ToolbarButton::sizeHint() const { return platform::TwipsSize(kButtonWidthTwips, kButtonHeightTwips); }

void ToolbarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool pressed = isDown();
    // Moves the edges to the centres of the border pixels: for a button of 24 by 22 pixels, from
    // 0.5, 0.5 to 23.5, 21.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), kFace);
    // Raised at rest, sunken while pressed.
    p.setPen(pressed ? kShadow : kLight);
    // The border is drawn before the painter is scaled, so it keeps its one-pixel width at any
    // button size.
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pressed ? kLight : kInk);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    p.setRenderHint(QPainter::Antialiasing, true);
    // From here on coordinates are grid units: a button 36 pixels wide scales by 1.5.
    p.scale(width() / kGridWidth, height() / kGridHeight);
    if (pressed) {
        // Comes after the scaling, so the pressed picture moves by one grid unit, not one pixel.
        p.translate(1, 1);
    }
    // Set after the border has used the pen; the pictures take their outline colour from it, grey
    // on a disabled button.
    p.setPen(QPen(isEnabled() ? kInk : kShadow, 1.0));
    DrawPicture(p, picture_);
}

}  // namespace quantavo
