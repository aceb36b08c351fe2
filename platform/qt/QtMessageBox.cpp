// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/qt/QtMessageBox.h"

#include <algorithm>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/MessageButtons.h"
#include "platform/qt/DialogStacking.h"

namespace platform {

namespace {

// Shows a message request as a modal Qt box and turns the button pressed back into a platform
// result. Show finds the parent, fills in the box, settles its stacking while it is still hidden,
// runs it and reads the answer. The same button list serves to build the box and to read it.
QMessageBox::StandardButton StandardButtonOf(MessageResult result) {
    switch (result) {
    case MessageResult::OK: return QMessageBox::Ok;
    case MessageResult::Cancel: return QMessageBox::Cancel;
    case MessageResult::Abort: return QMessageBox::Abort;
    case MessageResult::Retry: return QMessageBox::Retry;
    case MessageResult::Ignore: return QMessageBox::Ignore;
    case MessageResult::Yes: return QMessageBox::Yes;
    case MessageResult::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// "\r\n" (and a lone "\r") breaks a line as "\n" does.
QString BoxText(const std::string& text) {
    QString converted = QString::fromStdString(text);
    // The pair must go first: replacing "\r" alone would turn "a\r\nb" into "a\n\nb", with an
    // extra empty line.
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return converted;
}

void Configure(QMessageBox& box, const MessageRequest& request) {
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(BoxText(request.text));
    // Qt otherwise guesses the format, and a message with something like <b> in it could lose
    // those characters as markup.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QtIcon(request.icon));
    QMessageBox::StandardButtons buttons;
    for (MessageResult result : ButtonResults(request.buttons)) {
        buttons |= StandardButtonOf(result);
    }
    box.setStandardButtons(buttons);
    // Qt looks the default up among the buttons the box already has, so this must follow
    // setStandardButtons.
    box.setDefaultButton(StandardButtonOf(DefaultButtonResult(request)));
}

// The result of the button the box was closed with. Closed without one (the program is
// quitting), it answers as Escape would: Cancel, else No, else the first button.
MessageResult ResultOf(const QMessageBox& box, const MessageRequest& request) {
    const auto results = ButtonResults(request.buttons);
    const QAbstractButton* clicked = box.clickedButton();
    for (MessageResult result : results) {
        // button() gives null for a button the box lacks; testing clicked first keeps two nulls
        // from counting as a match.
        if (clicked && clicked == box.button(StandardButtonOf(result))) {
            return result;
        }
    }
    for (MessageResult escape : {MessageResult::Cancel, MessageResult::No}) {
        if (std::find(results.begin(), results.end(), escape) != results.end()) {
            return escape;
        }
    }
    // The list must not be empty here. Abort, Retry and Ignore, in that order, hold neither escape
    // answer, so Abort is returned.
    return results.front();
}

}  // namespace

MessageResult QtMessageBox::Show(const MessageRequest& request) {
    // The QPointer turns null when the owner is destroyed, and DialogOwner then looks for another
    // window.
    QMessageBox box(DialogOwner(owner_.data()));
    Configure(box, request);
    StackAboveTopmostWindows(box);
    box.exec();
    return ResultOf(box, request);
}

void QtMessageBox::Beep() { QApplication::beep(); }

}  // namespace platform
