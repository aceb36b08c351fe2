// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The filter for characters typed into the converter's input box.
#include <string_view>

namespace quantavo {

// Positions are 1-based, 0 when the character is not in the text.
struct KeyFilterState {
    int pointPosition = 0;
    int minusPosition = 0;
    bool pointTyped = false;
    bool minusTyped = false;
};

enum class KeyVerdict { Accept, Discard, DiscardWithBeep };

inline constexpr char kBackspaceKey = '\b';
inline constexpr char kEnterKey = '\r';

// Digits, one typed point and backspace pass; a minus sign only as the first character of an
// empty box, and only for Temperature; a leading zero is dropped silently except for Temperature.
KeyVerdict NumericKeyFilter(char key, std::string_view text, bool temperature, KeyFilterState& state);

}  // namespace quantavo
