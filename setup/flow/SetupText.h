// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Numbered texts as the setup windows show them.
#include <QString>
#include <string_view>

#include "setup/engine/SetupTexts.h"

namespace setup::flow {

inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline QString Text(int id) { return Q(LoadText(id)); }
inline QString Text(int id, std::string_view value1) { return Q(LoadText(id, value1)); }

}  // namespace setup::flow
