// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The committed preferences: held as the texts the settings file stores.
#include <string>
#include <string_view>

#include "converter/engine/SettingsSchema.h"

namespace quantavo {

struct CommittedPreferences {
    std::string FontBold{DefaultOf(Setting::FontBold)};
    std::string ClrUnitChg{DefaultOf(Setting::ClrUnitChg)};
    std::string ClrSwapChg{DefaultOf(Setting::ClrSwapChg)};
    std::string AccFormat{DefaultOf(Setting::AccFormat)};

    [[nodiscard]] bool Bold() const;
    [[nodiscard]] bool ClearOnUnitChange() const;
    [[nodiscard]] bool ClearOnUnitSwap() const;
    // 0-14; a stored text that is not a valid index reads as Floating Decimal.
    [[nodiscard]] int AccuracyIndex() const;
};

// "True" or "False", as the file stores a Boolean.
std::string_view BooleanText(bool value);
// "True" (any letter case, or a non-zero number) reads as true; everything else as false.
bool ReadsAsTrue(std::string_view text);
// The integer of a text with optional blanks and sign, or `fallback` when it holds none.
int ReadsAsInt(std::string_view text, int fallback);

}  // namespace quantavo
