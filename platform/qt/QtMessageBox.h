// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Message boxes and the beep on Qt, answering with the Windows result codes.
#include <QPointer>
#include <QWidget>

#include "platform/MessageBox.h"

namespace platform {

class QtMessageBox : public IMessageBox {
public:
    // Boxes are placed over the owner window; without one, over the window they are opened from.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    MessageResult Show(const MessageRequest& request) override;
    void Beep() override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace platform
