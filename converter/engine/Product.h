// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <string_view>

namespace quantavo {

inline constexpr std::string_view kProductName = "Quantavo";
inline constexpr std::string_view kVersion = "v3.00";
// Product name, a blank, version: the title of the program's own message boxes.
inline constexpr std::string_view kProductTitle = "Quantavo v3.00";

}  // namespace quantavo
