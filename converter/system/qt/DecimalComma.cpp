// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/DecimalComma.h"

#include <QLocale>

namespace platform {

bool LocaleWritesDecimalComma() { return QLocale().decimalPoint() == QLatin1String(","); }

QString WithDecimalPoint(const QString& text) {
    if (!text.contains(QLatin1Char(',')) || !LocaleWritesDecimalComma()) {
        return text;
    }
    QString points = text;
    points.replace(QLatin1Char(','), QLatin1Char('.'));
    return points;
}

}  // namespace platform
