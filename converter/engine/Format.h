// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The fifteen accuracy formats and the rendering of results.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "converter/engine/NumberText.h"

namespace quantavo {

struct AccuracyFormat {
    std::string_view caption;  // as listed in the preferences dialog
    std::string_view pattern;
};

inline constexpr int kAccuracyFormatCount = 15;
inline constexpr int kFloatingDecimalFormat = 14;
inline constexpr std::size_t kDisplayLimit = 30;
inline constexpr std::string_view kFallbackPattern = "0.00000000E+00";

extern const std::array<AccuracyFormat, kAccuracyFormatCount> kAccuracyFormats;

// Renders the value reduced to 15 significant digits in one of the fifteen patterns.
std::string FormatResult(double value, std::string_view pattern);
// The same for a text holding a number; a text that is not numeric is returned unchanged.
std::string FormatResult(std::string_view numberText, std::string_view pattern);

// Whether a value can be shown in a pattern: as RangeOfStandardText, and too large also when
// its text in the pattern reads back beyond the double range ("1.80E+308").
ResultRange RangeInPattern(double value, std::string_view pattern);

}  // namespace quantavo
