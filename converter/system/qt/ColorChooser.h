// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The platform's colour-picking dialog: starts from a colour, can be cancelled, offers help.
#include <QColor>
#include <optional>

#include "converter/system/Help.h"

class QWidget;

namespace platform {

// Modal. The chosen colour, or nothing when the user cancels. The Help button opens
// `helpContext` through `help`.
std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent, IHelp& help, int helpContext);

}  // namespace platform
