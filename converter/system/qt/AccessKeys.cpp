// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/AccessKeys.h"

namespace platform {

// Skips an "&" that has a character after it and copies that character unexamined: "&Save && exit"
// becomes "Save & exit", and a final "&" stays.
QString WithoutAccessKeys(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        plain.append(caption[i]);
    }
    return plain;
}

}  // namespace platform
