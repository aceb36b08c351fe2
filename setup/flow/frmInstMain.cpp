// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmInstMain.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "setup/engine/SetupDriver.h"

namespace setup::flow {

namespace {

// Paints the full-screen window behind the dialogs. Show stores the caption as the window title,
// and painting reads it back from there. The order of drawing matters: the gradient covers
// everything, then the black text goes down, then the yellow text 4 units up and left of it.
constexpr int kBand = 2;
constexpr int kCaptionPoints = 24;
constexpr int kTaglinePoints = 16;
const QColor kCaptionYellow{255, 255, 0};

}  // namespace

int GradientBlue(int bandTop, int height) {
    if (height <= 0) {
        return 255;
    }
    // In a window 510 high the step is 1, so the band at 100 is number 50 and gets 205, and the
    // one at 510 gets 0.
    const double step = 2.0 * 255.0 / height;
    return std::clamp(static_cast<int>(255.0 - step * (bandTop / kBand)), 0, 255);
}

frmInstMain::frmInstMain() {
    setObjectName("frmInstMain");
    // Qt no longer clears the window before painting, so DrawBackground has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void frmInstMain::Show(const QString& caption) {
    setWindowTitle(caption);
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());  // also where no window manager makes it full screen
    }
    showFullScreen();
    // A new caption on a window already shown needs a repaint, since the text is painted from the
    // title.
    update();
}

void frmInstMain::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawBackground(painter);
    DrawCaption(painter, {8, 8}, Qt::black);
    DrawCaption(painter, {4, 4}, kCaptionYellow);
}

void frmInstMain::DrawBackground(QPainter& painter) const {
    for (int y = 0; y <= height(); y += kBand) {
        // Each strip is 4 high for a band of 2, so neighbours overlap and leave no gap.
        painter.fillRect(0, y - 1, width(), kBand + 2, QColor(0, 0, GradientBlue(y, height())));
    }
}

void frmInstMain::DrawCaption(QPainter& painter, QPoint at, const QColor& color) const {
    painter.setPen(color);
    QFont font = painter.font();
    font.setPointSize(kCaptionPoints);
    painter.setFont(font);
    const QFontMetrics caption(font);
    // drawText places the baseline, so adding the ascent makes the given point the top of the
    // text.
    painter.drawText(at + QPoint(0, caption.ascent()), windowTitle());
    font.setPointSize(kTaglinePoints);
    painter.setFont(font);
    painter.drawText(at + QPoint(0, caption.height() + QFontMetrics(font).ascent()),
                     QString::fromUtf8(kMainWindowTagline.data(), static_cast<qsizetype>(kMainWindowTagline.size())));
}

}  // namespace setup::flow
