// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/FitText.h"

#include <QWidget>
#include <algorithm>

#include "converter/system/qt/Twips.h"

namespace platform {

void WidenToText(QWidget& control, int maxWidthTwips) {
    const int wanted = std::min(control.sizeHint().width(), TwipsToPixels(maxWidthTwips));
    if (wanted > control.width()) {
        control.resize(wanted, control.height());
    }
}

}  // namespace platform
