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

// Known where they are compared: a conversion asks whether its pattern is "General Number",
// which against a constant is a few loads instead of a call.
inline constexpr std::array<AccuracyFormat, kAccuracyFormatCount> kAccuracyFormats = {{
    {"Fixed: 2 Place Decimal", "0.00"},
    {"Fixed: 3 Place Decimal", "0.000"},
    {"Fixed: 4 Place Decimal", "0.0000"},
    {"Fixed: 5 Place Decimal", "0.00000"},
    {"Fixed: 6 Place Decimal", "0.000000"},
    {"Fixed: 7 Place Decimal", "0.0000000"},
    {"Fixed: 8 Place Decimal", "0.00000000"},
    {"Scientific: 2 Place Decimal", "0.00E+00"},
    {"Scientific: 3 Place Decimal", "0.000E+00"},
    {"Scientific: 4 Place Decimal", "0.0000E+00"},
    {"Scientific: 5 Place Decimal", "0.00000E+00"},
    {"Scientific: 6 Place Decimal", "0.000000E+00"},
    {"Scientific: 7 Place Decimal", "0.0000000E+00"},
    {"Scientific: 8 Place Decimal", "0.00000000E+00"},
    {"Floating Decimal", "General Number"},
}};

// Renders the value reduced to 15 significant digits in one of the fifteen patterns.
std::string FormatResult(double value, std::string_view pattern);
// The same for a text holding a number; a text that is not numeric is returned unchanged.
std::string FormatResult(std::string_view numberText, std::string_view pattern);

// Whether a value can be shown in a pattern: as RangeOfStandardText, and too large also when
// its text in the pattern reads back beyond the double range ("1.80E+308").
ResultRange RangeInPattern(double value, std::string_view pattern);

}  // namespace quantavo
