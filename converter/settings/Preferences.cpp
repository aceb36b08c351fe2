// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/settings/Preferences.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "converter/engine/Format.h"
#include "platform/Trim.h"

namespace quantavo {

namespace {
// Turns the texts of the settings file into typed values, and Booleans back into text. The
// CommittedPreferences getters pass their stored text through ReadsAsTrue or ReadsAsInt, which
// both trim it first, so a damaged text yields false or a default instead of an error.
std::string_view Trimmed(std::string_view text) {
    return platform::text::TrimmedBy(text, platform::text::IsWhiteSpace);
}
}  // namespace

std::string_view BooleanText(bool value) { return value ? kTrueText : kFalseText; }

bool ReadsAsTrue(std::string_view text) {
    const auto value = Trimmed(text);
    const bool isTrueWord = std::ranges::equal(value, std::string_view("true"), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return isTrueWord || ReadsAsInt(value, 0) != 0;
}

int ReadsAsInt(std::string_view text, int fallback) {
    auto value = Trimmed(text);
    // from_chars accepts a minus sign but no plus, so a leading plus is dropped here: "+5" reads
    // as 5.
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
    }
    int result = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    // The number must use up the whole text. "12abc" stops at the a and a number too large for int
    // sets an error, so both give the fallback.
    return (error == std::errc() && end == value.data() + value.size() && !value.empty()) ? result : fallback;
}

bool CommittedPreferences::Bold() const { return ReadsAsTrue(FontBold); }
// A text that holds no number reads as the key's default.
bool CommittedPreferences::ClearOnUnitChange() const {
    return ReadsAsInt(ClrUnitChg, ReadsAsInt(DefaultOf(Setting::ClrUnitChg), 0)) != 0;
}
bool CommittedPreferences::ClearOnUnitSwap() const {
    return ReadsAsInt(ClrSwapChg, ReadsAsInt(DefaultOf(Setting::ClrSwapChg), 0)) != 0;
}

int CommittedPreferences::AccuracyIndex() const {
    const int index = ReadsAsInt(AccFormat, kFloatingDecimalFormat);
    return (index >= 0 && index < kAccuracyFormatCount) ? index : kFloatingDecimalFormat;
}

}  // namespace quantavo
