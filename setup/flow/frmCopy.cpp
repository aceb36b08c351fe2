// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmCopy.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "setup/flow/SetupText.h"
#include "setup/flow/frmWelcome.h"

namespace setup::flow {

namespace {
// Shows the copy's progress as a file name and a percentage bar. ShowProgress stores the fraction
// and its text, and paintEvent draws both from that stored state. The name and the bar repaint at
// once, so they move on even while the caller does not return to the event loop.
const QColor kDarkBlue{0, 0, 128};
}

QString ProgressPercentText(double fraction, bool exact) {
    // Adding 0.5 before floor rounds halves up: 0.126 becomes 13. Unless exact, 0.004 rounds to 0
    // and is shown as 1%, and 0.997 rounds to 100 and is shown as 99%.
    int percent = static_cast<int>(std::floor(fraction * 100.0 + 0.5));
    if (!exact) {
        percent = std::clamp(percent, 1, 99);
    }
    return QString::number(percent) + "%";
}

ProgressPicture::ProgressPicture(QWidget* parent) : QWidget(parent) {
    setObjectName("picStatus");
    setMinimumHeight(fontMetrics().height() + 6);
}

void ProgressPicture::ShowProgress(double fraction, bool exact) {
    // The clamp keeps the bar from running past the frame.
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    text_ = ProgressPercentText(fraction, exact);
    setAccessibleName(text_);
    repaint();
}

void ProgressPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The border is filled, not stroked: a line on the edge falls partly outside a widget drawn at a
    // fractional scale. The bar stays inside it.
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, Qt::white);
    painter.setPen(kDarkBlue);
    painter.drawText(inside, Qt::AlignCenter, text_);
    if (fraction_ > 0) {
        // Inverting the covered part leaves the blue bar with the text white inside it.
        const QRect done(inside.topLeft(), QSize(static_cast<int>(inside.width() * fraction_), inside.height()));
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // The source is the complement of the blue, (255, 255, 127). XOR with it turns white into
        // (0, 0, 128) and that blue into white.
        painter.fillRect(done, QColor(255 ^ kDarkBlue.red(), 255 ^ kDarkBlue.green(), 255 ^ kDarkBlue.blue()));
    }
}

frmCopy::frmCopy(ISetupUi& ui, const std::string& setupTitle, QWidget* parent) : SetupDialog(ui, parent) {
    setObjectName("frmCopy");
    setWindowTitle(Q(setupTitle));
    auto* lblCopy = new QLabel(Text(text::DestinationFileLabel), this);
    lblCopy->setObjectName("lblCopy");
    lblDestFile_ = new QLabel(this);
    lblDestFile_->setObjectName("lblDestFile");
    lblDestFile_->setTextFormat(Qt::PlainText);
    // The label starts empty, so this width keeps the dialog from opening too narrow for a path.
    lblDestFile_->setMinimumWidth(360);
    picStatus_ = new ProgressPicture(this);
    cmdExit_ = new QPushButton(Text(text::CancelButton), this);
    cmdExit_->setObjectName("cmdExit");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCopy);
    layout->addWidget(lblDestFile_);
    layout->addWidget(picStatus_);
    layout->addWidget(EtchedSeparator(this));
    layout->addWidget(cmdExit_, 0, Qt::AlignHCenter);
    // ExitSetup returns when the user takes the exit back, and the dialog then stays as it was.
    connect(cmdExit_, &QPushButton::clicked, this, [this] { ExitSetup(); });
}

void frmCopy::ShowDestinationFile(const QString& path) {
    lblDestFile_->setText(path);
    lblDestFile_->repaint();
}

}  // namespace setup::flow
