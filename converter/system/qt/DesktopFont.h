// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Stands in for the fonts the layouts name ("MS Sans Serif" and the like).
#include <QFont>

namespace platform {

// The desktop's default UI font at a point size, regular weight.
QFont DesktopFont(double pointSize);

}  // namespace platform
