// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The [Results] keys of quantavo.ini, in the order they are written, with their defaults: the
// rows of the settings table under names of the results window's own.
#include <string_view>

#include "converter/engine/SettingsSchema.h"

namespace quantavo::results_keys {

inline constexpr std::string_view kSection = SectionOf(Setting::ResultsTop);

struct Key {
    std::string_view name;
    std::string_view fallback;
};

constexpr Key KeyFor(Setting setting) { return {KeyOf(setting), DefaultOf(setting)}; }

inline constexpr Key kTop = KeyFor(Setting::ResultsTop);
inline constexpr Key kLeft = KeyFor(Setting::ResultsLeft);
inline constexpr Key kHeight = KeyFor(Setting::ResultsHeight);
inline constexpr Key kWidth = KeyFor(Setting::ResultsWidth);
inline constexpr Key kFontSize = KeyFor(Setting::ResultsFontSize);
inline constexpr Key kToolbar = KeyFor(Setting::ResultsToolbar);

inline constexpr std::string_view kTrue = kTrueText;
inline constexpr std::string_view kFalse = kFalseText;

}  // namespace quantavo::results_keys
