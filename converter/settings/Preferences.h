#pragma once
// The committed preferences: held as the texts the settings file stores.
#include <string>
#include <string_view>

namespace quantavo {

struct CommittedPreferences {
    std::string FontBold = "False";
    std::string ClrUnitChg = "1";
    std::string ClrSwapChg = "1";
    std::string AccFormat = "14";

    bool Bold() const;
    bool ClearOnUnitChange() const;
    bool ClearOnUnitSwap() const;
    // 0-14; a stored text that is not a valid index reads as Floating Decimal.
    int AccuracyIndex() const;
};

// "True" (any letter case, or a non-zero number) reads as true; everything else as false.
bool ReadsAsTrue(std::string_view text);
// The integer of a text with optional blanks and sign, or `fallback` when it holds none.
int ReadsAsInt(std::string_view text, int fallback);

}  // namespace quantavo
