// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

// Converts between the UTF-8 of std::string and the clipboard's QString, so bytes that are not
// valid UTF-8 do not survive SetText.
std::string QtClipboard::Text() const { return QGuiApplication::clipboard()->text().toStdString(); }

void QtClipboard::SetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace platform
