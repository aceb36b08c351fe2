// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmWelcome.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "setup/flow/SetupText.h"

namespace setup::flow {

// Builds the welcome dialog, and the separator line that the remote server dialog also places
// above its buttons. The line belongs to the parent passed in, so callers need not delete it. The
// dialog is set up entirely in its constructor: a framed icon with two texts, then the separator
// and the buttons. From there on only the two click handlers act, one accepting the dialog and the
// other calling ExitSetup.
QWidget* EtchedSeparator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

frmWelcome::frmWelcome(ISetupUi& ui, const std::string& appName, const std::string& setupTitle, QWidget* parent)
    : SetupDialog(ui, parent) {
    setObjectName("frmWelcome");
    setWindowTitle(Q(setupTitle));
    auto* imgWelcome = new QLabel(this);
    imgWelcome->setObjectName("imgWelcome");
    imgWelcome->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto* lblWelcome = new QLabel(Text(text::Welcome, appName), this);
    lblWelcome->setObjectName("lblWelcome");
    auto* lblRunning = new QLabel(Text(text::FilesInUseWarning), this);
    lblRunning->setObjectName("lblRunning");
    lblRunning->setWordWrap(true);
    cmdOK_ = new QPushButton(Text(text::OkButton), this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    cmdExit_ = new QPushButton(Text(text::ExitSetupButton), this);
    cmdExit_->setObjectName("cmdExit");

    auto* shpWelcome = new QFrame(this);
    shpWelcome->setObjectName("shpWelcome");
    shpWelcome->setFrameShape(QFrame::Box);
    // The labels were created as children of the dialog; adding them to this layout moves them
    // into the frame, which then owns them.
    auto* inner = new QHBoxLayout(shpWelcome);
    inner->addWidget(imgWelcome, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblWelcome);
    texts->addWidget(lblRunning);
    // The stretch of 1 gives spare width to the texts, while the icon keeps to its own.
    inner->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdExit_);
    // Together with the stretch before the buttons, this keeps them centred.
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shpWelcome);
    layout->addWidget(EtchedSeparator(this));
    layout->addLayout(buttons);
    // Wide enough for the caption, with a margin.
    setMinimumWidth(std::max(420, fontMetrics().horizontalAdvance(windowTitle()) + 120));

    connect(cmdOK_, &QPushButton::clicked, this, [this] { CloseOnPurpose(QDialog::Accepted); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { ExitSetup(); });
}

}  // namespace setup::flow
