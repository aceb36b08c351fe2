// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/DesktopFont.h"

#include <QApplication>

namespace platform {

QFont DesktopFont(double pointSize) {
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

}  // namespace platform
