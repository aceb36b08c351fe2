// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/Format.h"

#include <cmath>

#include "converter/engine/Messages.h"
#include "converter/engine/NumberText.h"

namespace quantavo {

namespace {

enum class Notation { General, Fixed, Scientific };

struct PatternShape {
    // These defaults are what ShapeOf returns for any pattern it does not recognise.
    Notation notation = Notation::General;
    int decimals = 0;
};

// "0", "0.00" ... are fixed, the same followed by "E+00" scientific; anything else
// (including "General Number" and the empty pattern) is the standard text.
PatternShape ShapeOf(std::string_view pattern) {
    constexpr std::string_view kExponentSuffix = "E+00";
    PatternShape shape;
    if (pattern.ends_with(kExponentSuffix)) {
        shape.notation = Notation::Scientific;
        pattern.remove_suffix(kExponentSuffix.size());
    } else {
        shape.notation = Notation::Fixed;
    }
    // The notation set above is provisional: "General Number" has been marked Fixed by now and
    // falls back to General here.
    if (!pattern.starts_with('0')) {
        return {};
    }
    pattern.remove_prefix(1);
    if (!pattern.empty()) {
        if (pattern.front() != '.' || pattern.find_first_not_of('0', 1) != std::string_view::npos) {
            return {};
        }
        // The point is still in the pattern, so ".00" has size 3 and gives 2 decimals.
        shape.decimals = static_cast<int>(pattern.size()) - 1;
    }
    return shape;
}

// The first `length` (>= 0) figures, rounded half away from zero on the next figure: the
// figures are the 15-digit decimal value itself, so this is exact decimal rounding. Returns true when the rounding
// carried out of the front, in which case the digits read "1" followed by zeros.
bool RoundedFigures(const DecimalFigures& figures, int length, std::string& digits) {
    digits.clear();
    for (int i = 0; i < length; ++i) {
        // Figures carry no trailing zeros, so places past the last one are filled: 2.5 at length 4
        // gives "2500".
        digits += i < figures.count ? figures.digits[static_cast<std::size_t>(i)] : '0';
    }
    const bool roundUp = length < figures.count && figures.digits[static_cast<std::size_t>(length)] >= '5';
    if (!roundUp) {
        return false;
    }
    // Carries leftwards through the nines. With length 0 there is nothing to walk, and the carry
    // alone gives "1".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// With two decimals, 0.005 has exponent -3, so kept is 0 and the rounding carry "1" is padded to
// "001", giving "0.01". For 0.0005 kept is -1 and the text is "0.00". A carry needs no exponent
// change here: 9.995 becomes "1000", read as "10.00".
std::string FixedText(const DecimalFigures& figures, int decimals) {
    // Figures down to the last decimal place; fewer than none when the value is below it.
    const int kept = figures.count == 0 ? 0 : figures.exponent + decimals + 1;
    std::string digits;
    if (kept >= 0) {
        RoundedFigures(figures, kept, digits);
    }
    // Guarantees at least one digit before the point, and keeps the subtraction for integerDigits
    // from wrapping below zero.
    if (digits.size() < static_cast<std::size_t>(decimals + 1)) {
        digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
    }
    // Tested after rounding, so -0.001 with two decimals shows "0.00" without a sign.
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    std::string text;
    text.reserve(digits.size() + 2);
    if (figures.negative && !isZero) text += '-';
    const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
    text.append(digits, 0, integerDigits);
    if (decimals > 0) {
        text += '.';
        text.append(digits, integerDigits, std::string::npos);
    }
    return text;
}

std::string ScientificText(const DecimalFigures& figures, int decimals) {
    std::string digits;
    int exponent = figures.exponent;
    if (figures.count == 0) {
        digits.assign(static_cast<std::size_t>(decimals + 1), '0');
        exponent = 0;
    } else if (RoundedFigures(figures, decimals + 1, digits)) {
        // The carry made the digits one too long: 9.996 with two decimals gives "1000", cut to
        // "100" with the exponent raised to 1, hence "1.00E+01".
        digits.pop_back();
        ++exponent;
    }
    std::string text;
    if (figures.negative) text += '-';
    text += digits[0];
    if (decimals > 0) {
        text += '.';
        text.append(digits, 1, std::string::npos);
    }
    AppendExponentText(text, exponent);
    return text;
}

}  // namespace

std::string FormatResult(double value, std::string_view pattern) {
    const PatternShape shape = ShapeOf(pattern);
    // Infinity and NaN must leave here, because FiguresOf gives them no figures and they would be
    // shown as zero.
    if (shape.notation == Notation::General || !std::isfinite(value)) {
        return StandardNumberText(value);
    }
    // Rounding starts from the decimal figures, not the binary value: 1.005 is stored slightly
    // lower, yet "0.00" gives "1.01".
    const DecimalFigures figures = FiguresOf(value);
    return shape.notation == Notation::Fixed ? FixedText(figures, shape.decimals)
                                             : ScientificText(figures, shape.decimals);
}

// A number beyond the double range reads as infinity and so comes out as "Overflow".
std::string FormatResult(std::string_view numberText, std::string_view pattern) {
    const auto value = NumberOfText(numberText);
    return value ? FormatResult(*value, pattern) : std::string(numberText);
}

ResultRange RangeInPattern(double value, std::string_view pattern) {
    // Below this no rounding to two or more decimals reaches beyond the range.
    constexpr double kRoundsWithinRange = 1.79e308;
    const ResultRange range = RangeOfStandardText(value);
    if (range != ResultRange::Showable || !(std::fabs(value) > kRoundsWithinRange)) {
        return range;
    }
    // With "0.00E+00", 1.797E+308 becomes "1.80E+308", which reads back as infinity, while
    // 1.792E+308 becomes "1.79E+308" and stays showable.
    return std::isfinite(NumberOfText(FormatResult(value, pattern)).value_or(0.0)) ? ResultRange::Showable
                                                                                   : ResultRange::TooLarge;
}

}  // namespace quantavo
