// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The calculator's keys: the indexes of the TCButton array (15, 16 and 23 are not used).
#include <array>

namespace quantavo {

enum class CalcKey : int {
    Digit0 = 0,
    Digit9 = 9,
    Point = 10,
    SquareRoot = 11,
    Percent = 12,
    Reciprocal = 13,
    Equals = 14,
    ToConverter = 17,
    TotalClear = 18,
    ClearAll = 19,
    ClearEntry = 20,
    Backspace = 21,
    ChangeSign = 22,
    Add = 24,
    Subtract = 25,
    Multiply = 26,
    Divide = 27,
    Power = 28,
};

// Indexes 0 to 28 are 29 numbers, less the three gaps.
inline constexpr int kCalcKeyCount = 26;
inline constexpr int kHighestCalcKey = 28;

// Every key in index order.
inline constexpr std::array<CalcKey, kCalcKeyCount> kAllCalcKeys = [] {
    std::array<CalcKey, kCalcKeyCount> keys{};
    std::size_t at = 0;
    for (int index = 0; index <= kHighestCalcKey; ++index) {
        if (index != 15 && index != 16 && index != 23) {
            keys[at++] = static_cast<CalcKey>(index);
        }
    }
    return keys;
}();

inline constexpr int IndexOf(CalcKey key) { return static_cast<int>(key); }
inline constexpr CalcKey DigitKey(int digit) { return static_cast<CalcKey>(digit); }
inline constexpr bool IsDigit(CalcKey key) { return IndexOf(key) <= IndexOf(CalcKey::Digit9); }
// Holds only while no other key is numbered above Add.
inline constexpr bool IsOperation(CalcKey key) { return IndexOf(key) >= IndexOf(CalcKey::Add); }

// The five operation keys, in index order.
inline constexpr std::array<CalcKey, 5> kOperationKeys = {CalcKey::Add, CalcKey::Subtract, CalcKey::Multiply,
                                                          CalcKey::Divide, CalcKey::Power};

}  // namespace quantavo
