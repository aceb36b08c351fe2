// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmDskSpace.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/flow/SetupText.h"
#include "setup/flow/frmWelcome.h"

namespace setup::flow {

namespace {

// Lays out the disk-space table and turns the user's button into the dialog's result. Cell makes
// the heading and value labels alike, so a column differs from another only in text, name and
// alignment. The figures arrive as finished text and are shown without any arithmetic. Two of the
// buttons close the dialog with a Choice value, while the third goes through ExitSetup.
QLabel* Cell(QWidget* parent, const QString& text, const QString& name, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

}  // namespace

// The rows are read only while the dialog is built, so the vector need not outlive the
// constructor. An empty one leaves just the headings.
frmDskSpace::frmDskSpace(ISetupUi& ui, const std::string& setupTitle, const std::vector<DiskSpaceRow>& rows,
                         QWidget* parent)
    : SetupDialog(ui, parent) {
    setObjectName("frmDskSpace");
    setWindowTitle(Q(setupTitle));
    auto* lblNoSpace = new QLabel(Text(text::NotEnoughSpace), this);
    lblNoSpace->setObjectName("lblNoSpace");
    lblNoSpace->setWordWrap(true);

    auto* shpSpace = new QFrame(this);
    shpSpace->setObjectName("shpSpace");
    shpSpace->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(shpSpace);
    // Multiplying before dividing keeps the integer arithmetic from dropping to zero: a font
    // height of 15 gives a gap of 9, so rows stand 24 apart.
    grid->setVerticalSpacing(fontMetrics().height() * 6 / 10);  // rows 1.6 label heights apart
    const Qt::Alignment right = Qt::AlignRight;
    grid->addWidget(Cell(shpSpace, Text(text::DriveHeading), "lblDiskH", Qt::AlignLeft), 0, 0);
    grid->addWidget(Cell(shpSpace, Text(text::SpaceRequiredHeading), "lblReqH", right), 0, 1);
    grid->addWidget(Cell(shpSpace, Text(text::SpaceAvailableHeading), "lblAvailH", right), 0, 2);
    grid->addWidget(Cell(shpSpace, Text(text::SpaceNeededHeading), "lblNeedH", right), 0, 3);
    // Row 0 holds the headings. The same number ends the object names, so the first drive's labels
    // are lblDisk1, lblReq1, lblAvail1 and lblNeed1.
    int row = 1;
    for (const auto& drive : rows) {
        const auto n = QString::number(row);
        grid->addWidget(Cell(shpSpace, Q(drive.Drive), "lblDisk" + n, Qt::AlignLeft), row, 0);
        grid->addWidget(Cell(shpSpace, Q(drive.SpaceRequired), "lblReq" + n, right), row, 1);
        grid->addWidget(Cell(shpSpace, Q(drive.SpaceAvailable), "lblAvail" + n, right), row, 2);
        grid->addWidget(Cell(shpSpace, Q(drive.SpaceNeeded), "lblNeed" + n, right), row, 3);
        ++row;
    }

    auto* cmdInstall = new QPushButton(Text(text::InstallNowButton), this);
    cmdInstall->setObjectName("cmdInstall");
    auto* cmdChgDrv = new QPushButton(Text(text::ChangeDriveButton), this);
    cmdChgDrv->setObjectName("cmdChgDrv");
    // Return picks Change Drive unless another button has the focus, so installing in spite of the
    // shortage takes a deliberate choice.
    cmdChgDrv->setDefault(true);
    auto* cmdExit = new QPushButton(Text(text::ExitSetupButton), this);
    cmdExit->setObjectName("cmdExit");
    auto* buttons = new QHBoxLayout;
    for (auto* button : {cmdInstall, cmdChgDrv, cmdExit}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNoSpace);
    layout->addWidget(shpSpace);
    layout->addWidget(EtchedSeparator(this));
    layout->addLayout(buttons);

    // Both choices are nonzero, which keeps them apart from QDialog::Rejected, whose value is 0.
    connect(cmdInstall, &QPushButton::clicked, this, [this] { CloseOnPurpose(kInstallNow); });
    connect(cmdChgDrv, &QPushButton::clicked, this, [this] { CloseOnPurpose(kChangeDrive); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { ExitSetup(); });
}

}  // namespace setup::flow
