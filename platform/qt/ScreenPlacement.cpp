// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/qt/ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// The window manager's border around the window's own area; nothing before it is framed.
QSize BorderOf(const QWidget& window) { return window.frameGeometry().size() - window.size(); }

// An empty QRect can have two negative sides, whose product would be positive, so it counts as 0.
qint64 Area(const QRect& rect) { return rect.isEmpty() ? 0 : qint64{rect.width()} * rect.height(); }

// Null when the frame is on no screen at all.
const QScreen* ScreenHoldingMostOf(const QRect& frame) {
    const QScreen* best = nullptr;
    qint64 most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qint64 held = Area(screen->geometry().intersected(frame));
        // Starting from 0 with a strict comparison leaves out screens the frame does not touch,
        // and the first screen wins a tie. A frame 600 high with 500 columns on one screen and 300
        // on the next gives 300000 against 180000.
        if (held > most) {
            most = held;
            best = screen;
        }
    }
    return best;
}

// The class has no Q_OBJECT, so findChild cannot search for its type; PlaceFrame finds a waiting
// placement by this name.
constexpr const char* kFramedPlacementName = "framedPlacement";

// Once the window manager has framed the window: its placement again, with the real border.
class FramedPlacement : public QObject {
public:
    // As a child of the window it is destroyed along with it, so the reference stays valid while
    // it waits.
    FramedPlacement(QWidget& window, const QRect& frame) : QObject(&window), window_(window), frame_(frame) {
        setObjectName(QLatin1String(kFramedPlacementName));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == &window_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
            !BorderOf(window_).isNull()) {
            // Place moves and resizes the window, which sends more of these events; the filter
            // goes first so that they do not start it again.
            window_.removeEventFilter(this);
            Place(window_, frame_);
            // Deletion is deferred because this object's own eventFilter is still running.
            deleteLater();
        }
        return false;
    }

    static void Place(QWidget& window, const QRect& frame) {
        window.move(frame.topLeft());
        if (!frame.size().isEmpty()) {
            // resize() takes the size without the border: a 400x300 frame with a border of 10x40
            // in all leaves 390x260.
            window.resize(frame.size() - BorderOf(window));
        }
        MoveOntoScreen(window);
    }

private:
    QWidget& window_;
    QRect frame_;
};

}  // namespace

void CenterOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window.move(frame.topLeft());
}

void MoveOntoScreen(QWidget& window) {
    QRect frame = window.frameGeometry();
    const QScreen* screen = ScreenHoldingMostOf(frame);
    if (screen == nullptr) {
        // Its screen is gone: in the middle of the main one, where the user looks first.
        screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return;
        }
        frame.moveCenter(screen->availableGeometry().center());
    }
    const QRect free = screen->availableGeometry();
    if (frame.width() > free.width() || frame.height() > free.height()) {
        const QSize border = BorderOf(window);
        // The minimum size is applied last and wins: with 1024x740 free and a 10x40 border, a
        // 1200x600 window becomes 1014x600, but stays 1100 wide if that is its minimum.
        const QSize fits = (window.size().boundedTo(free.size() - border)).expandedTo(window.minimumSize());
        if (fits != window.size()) {
            window.resize(fits);
            frame.setSize(fits + border);
        }
    }
    // Right and bottom come before left and top, so a frame that is still too large keeps its top
    // left corner visible. With columns 0 to 1023 free, a frame 1100 wide is first moved to -76,
    // then back to 0.
    frame.moveRight(std::min(frame.right(), free.right()));
    frame.moveBottom(std::min(frame.bottom(), free.bottom()));
    frame.moveLeft(std::max(frame.left(), free.left()));
    frame.moveTop(std::max(frame.top(), free.top()));
    if (frame.topLeft() != window.frameGeometry().topLeft()) {
        window.move(frame.topLeft());
    }
}

void PlaceFrame(QWidget& window, const QRect& frame) {
    // Only the latest placement waits for the frame.
    delete window.findChild<QObject*>(QLatin1String(kFramedPlacementName), Qt::FindDirectChildrenOnly);
    FramedPlacement::Place(window, frame);
    // A border that is already known made the first placement exact, so only an unframed window
    // gets the filter.
    if (BorderOf(window).isNull()) {
        window.installEventFilter(new FramedPlacement(window, frame));
    }
}

}  // namespace platform
