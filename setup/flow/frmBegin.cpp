// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmBegin.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "setup/flow/SetupText.h"
#include "setup/flow/frmWelcome.h"

namespace setup::flow {

// Draws the begin dialog and the install button inside it, which paints and tracks its own pressed
// state. The button's mouse and key handlers share the held flags and the pressed look, and a
// completed press ends in Start, which calls the callback the dialog's constructor sets. Control
// then passes to the actions object, and the dialog closes as accepted only when that call tests
// true. A directory change runs under Guarded, so an end of the run is kept until the dialog's own
// loop has returned.
InstallButton::InstallButton(QWidget* parent) : QWidget(parent) {
    setObjectName("picInstall");
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Install"));
    setMinimumSize(64, 64);
}

// The raised look comes from light top and left edges and dark bottom and right ones. Swapping the
// two pens while pressed makes the same face look sunk.
void InstallButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect face = rect().adjusted(2, 2, -3, -3);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(pressed_ ? dark : light);
    painter.drawLine(face.topLeft(), face.topRight());
    painter.drawLine(face.topLeft(), face.bottomLeft());
    painter.setPen(pressed_ ? light : dark);
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    const QIcon icon = style()->standardIcon(QStyle::SP_DialogApplyButton);
    // At the minimum size of 64 by 64 the icon is 32 wide and starts 16 left of and above the
    // centre. While pressed it moves one unit right and down with the face.
    const int side = std::min(width(), height()) / 2;
    const QPoint offset = pressed_ ? QPoint(1, 1) : QPoint();
    icon.paint(&painter, QRect(rect().center() - QPoint(side / 2, side / 2) + offset, QSize(side, side)));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(face.adjusted(4, 4, -5, -5));
    }
}

void InstallButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

// A space bar still down when the focus leaves is forgotten, so its release can no longer start
// anything.
void InstallButton::focusOutEvent(QFocusEvent* event) {
    spaceHeld_ = false;
    SetPressed(false);
    QWidget::focusOutEvent(event);
    update();
}

void InstallButton::SetPressed(bool pressed) {
    if (pressed_ != pressed) {
        pressed_ = pressed;
        // Paints at once instead of waiting for the event loop, so the button is already seen
        // raised when Start goes on to call onStart.
        repaint();
    }
}

void InstallButton::Start() {
    SetPressed(false);
    if (onStart) {
        onStart();
    }
}

void InstallButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        mouseHeld_ = true;
        SetPressed(true);
    }
}

void InstallButton::mouseMoveEvent(QMouseEvent* event) {
    // The hold outlives the pointer leaving the button: outside it only looks released, and coming
    // back presses it again.
    if (mouseHeld_) {
        SetPressed(rect().contains(event->position().toPoint()));
    }
}

void InstallButton::mouseReleaseEvent(QMouseEvent* event) {
    // After Esc has cleared the hold, the button's release still arrives here and must not start.
    if (event->button() != Qt::LeftButton || !mouseHeld_) {
        return;
    }
    mouseHeld_ = false;
    if (rect().contains(event->position().toPoint())) {
        Start();
    } else {
        SetPressed(false);
    }
}

void InstallButton::keyPressEvent(QKeyEvent* event) {
    // A key held down repeats its events. Skipping the repeats here and in keyReleaseEvent makes
    // one long hold count as one press.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = true;
        SetPressed(true);
    } else if (event->key() == Qt::Key_Escape && (spaceHeld_ || mouseHeld_)) {
        spaceHeld_ = mouseHeld_ = false;
        SetPressed(false);  // let go without starting; the dialog stays
    } else {
        // With nothing held, Esc goes on through the base class to the dialog, which treats it as
        // a request to close.
        QWidget::keyPressEvent(event);
    }
}

void InstallButton::keyReleaseEvent(QKeyEvent* event) {
    // Only a release whose press was seen here counts, so one that follows Esc or a loss of focus
    // starts nothing.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceHeld_) {
        spaceHeld_ = false;
        Start();
    } else {
        QWidget::keyReleaseEvent(event);
    }
}

frmBegin::frmBegin(ISetupUi& ui, IBeginActions& actions, const std::string& appName, const std::string& setupTitle,
                   QWidget* parent)
    : SetupDialog(ui, parent), actions_(actions) {
    setObjectName("frmBegin");
    setWindowTitle(Q(setupTitle));
    auto* lblBegin = new QLabel(Text(text::BeginPrompt), this);
    lblBegin->setObjectName("lblBegin");
    auto* picInstallContainer = new QWidget(this);
    picInstallContainer->setObjectName("picInstallContainer");
    picInstall_ = new InstallButton(picInstallContainer);
    // Focus given to the container goes on to the picture, which is the widget that handles the
    // keys.
    picInstallContainer->setFocusProxy(picInstall_);
    (new QHBoxLayout(picInstallContainer))->addWidget(picInstall_);
    const int hint = actions.UseDefaultDirOnly() ? text::InstallHint : text::InstallToDestinationHint;
    auto* lblInstallMsg = new QLabel(Text(hint, appName), this);
    lblInstallMsg->setObjectName("lblInstallMsg");
    lblInstallMsg->setWordWrap(true);

    fraDir_ = new QGroupBox(Text(text::DirectoryFrame), this);
    fraDir_->setObjectName("fraDir");
    lblDestDir_ = new QLabel(Q(actions.DestDir()), fraDir_);
    lblDestDir_->setObjectName("lblDestDir");
    // A label guesses at rich text by default; plain text shows the path exactly as it is.
    lblDestDir_->setTextFormat(Qt::PlainText);
    auto* cmdChDir = new QPushButton(Text(text::ChangeDirectoryButton), fraDir_);
    cmdChDir->setObjectName("cmdChDir");
    auto* dirRow = new QHBoxLayout(fraDir_);
    dirRow->addWidget(lblDestDir_, 1);
    dirRow->addWidget(cmdChDir);
    // The frame is built even when it stays hidden, so lblDestDir_ is valid in either case.
    fraDir_->setVisible(!actions.UseDefaultDirOnly());

    auto* cmdExit = new QPushButton(Text(text::ExitSetupButton), this);
    cmdExit->setObjectName("cmdExit");
    // The install picture is the dialog's action: no push button may stand in as the default,
    // drawn as one and pressed by Return while the focus mark is on the picture.
    cmdChDir->setAutoDefault(false);
    cmdExit->setAutoDefault(false);
    auto* installRow = new QHBoxLayout;
    installRow->addWidget(picInstallContainer);
    installRow->addWidget(lblInstallMsg, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblBegin);
    layout->addLayout(installRow);
    layout->addWidget(fraDir_);
    layout->addWidget(EtchedSeparator(this));
    layout->addWidget(cmdExit, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // shrinks when the frame is hidden

    picInstall_->onStart = [this] { StartInstallation(); };
    connect(cmdChDir, &QPushButton::clicked, this, [this] { Guarded([this] { return ChangeDirectory(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { ExitSetup(); });
}

void frmBegin::showEvent(QShowEvent* event) {
    SetupDialog::showEvent(event);
    // Each time the dialog is shown the picture gets the focus, so the space bar works on it at
    // once.
    picInstall_->setFocus(Qt::OtherFocusReason);
}

void frmBegin::StartInstallation() {
    // When the call tests false the dialog stays open, and the user can change the directory or
    // try again.
    if (actions_.StartInstallation()) {
        CloseOnPurpose(QDialog::Accepted);
    }
}

// Has three outcomes: an end of the run is passed on for Guarded to keep, a false value leaves the
// label alone, and a true one reads the destination again from the actions object.
Flow<> frmBegin::ChangeDirectory() {
    const auto changed = actions_.ChangeDirectory();
    if (!changed) {
        return EndOf(changed);
    }
    if (*changed) {
        lblDestDir_->setText(Q(actions_.DestDir()));
        // After the directory dialog has handed the focus back.
        QTimer::singleShot(0, picInstall_, [this] { picInstall_->ShowFocusMark(); });
    }
    return {};
}

}  // namespace setup::flow
