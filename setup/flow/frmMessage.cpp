// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmMessage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "platform/qt/ScreenPlacement.h"

namespace setup::flow {

// Shows a status text beside an information icon without running a loop of its own. The window
// hints ask for a title but no close button. ShowText can be called again with a new text, and
// each call sizes, centres and shows the window anew.
frmMessage::frmMessage(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmMessage");
    imgMsg_ = new QLabel(this);
    imgMsg_->setObjectName("imgMsg");
    imgMsg_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName("lblMsg");
    lblMsg_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(imgMsg_, 0, Qt::AlignVCenter);
    layout->addWidget(lblMsg_, 1, Qt::AlignVCenter);
}

void frmMessage::ShowText(const QString& text) {
    lblMsg_->setText(text);
    lblMsg_->setAccessibleName(text);
    // Twice the image's height, or the label's height and half the image's when it is taller.
    const int image = imgMsg_->sizeHint().height();
    const int label = lblMsg_->heightForWidth(360);
    // With an image 32 high, a label of 15 gives 64 and a label of 60 gives 76, before the margins
    // are added.
    setFixedSize(420, std::max(2 * image, label + image / 2) + 2 * layout()->contentsMargins().top());
    platform::CenterOnScreen(*this);
    show();
    // Lets the window appear before the caller goes on working. Other waiting events run here too,
    // so their handlers may be called before ShowText returns.
    QApplication::processEvents();
}

QString frmMessage::Text() const { return lblMsg_->text(); }

}  // namespace setup::flow
