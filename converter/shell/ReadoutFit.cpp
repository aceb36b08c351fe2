// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/ReadoutFit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

namespace quantavo {

namespace {

constexpr double kLeastPointSize = 4.0;
constexpr double kPointStep = 0.5;
// Room a line edit keeps between its contents and the text on each side, and for the caret.
constexpr int kLineEditTextMargin = 2;
constexpr int kCaretWidth = 1;

int TextRoom(const QLineEdit& box) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    const QMargins margins = box.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditTextMargin - kCaretWidth;
}

// The width a group box's title may take: the frame less the title's indent on both sides.
int TitleRoom(const QGroupBox& frame) {
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = frame.alignment();
    option.lineWidth = 1;
    const QRect label = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
    return frame.width() - 2 * (label.left() + label.width());  // an empty title's rectangle is its padding
}

}  // namespace

void SetFrameCaption(QGroupBox& frame, const QString& caption) {
    const QString shown = frame.fontMetrics().elidedText(caption, Qt::ElideRight, TitleRoom(frame));
    frame.setTitle(shown);
    frame.setToolTip(shown == caption ? QString() : caption);
    frame.setAccessibleName(caption);
}

void FitFontToText(QLineEdit& box, double pointSize) {
    QFont font = box.font();
    const int room = TextRoom(box);
    double size = pointSize;
    font.setPointSizeF(size);
    while (size > kLeastPointSize && QFontMetrics(font).horizontalAdvance(box.text()) > room) {
        size -= kPointStep;
        font.setPointSizeF(size);
    }
    if (font != box.font()) {
        box.setFont(font);
    }
}

}  // namespace quantavo
