// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <QString>

namespace platform {

// A caption as a screen reader should say it: access-key markers removed ("&&" stays "&").
QString WithoutAccessKeys(const QString& caption);

}  // namespace platform
