// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quantavo {

// The number of a text: optional blanks, optional sign, digits with an optional "." and
// fraction (at least one digit), optional exponent, optional trailing blanks. The nearest
// double, or nothing when the text is not numeric (the empty text is not).
std::optional<double> NumberOfText(std::string_view text);

// The same, telling also a value other than zero that lies nearer zero than the smallest
// normal double: it reads as zero ("1e-400") or as a subnormal that has lost digits ("1e-320").
struct NumberReading {
    double value = 0.0;
    bool tooSmall = false;
};
std::optional<NumberReading> ReadNumberText(std::string_view text);

// The standard text of a number: up to 15 significant digits, no grouping, "." as the
// decimal point, trailing zeros dropped, never "-0". Plain notation from 1E-05 up to
// (not including) 1E+15, exponent form outside ("3.085678E+26", "1E-20", "1E+15").
// A value beyond the double range (infinite or not a number) gives "Overflow".
// This is also the raw result text.
std::string StandardNumberText(double value);

// The same text in a buffer of its own, for a caller that copies it where it goes: a result
// is written once per conversion, and a string made on the way costs more than the digits.
class StandardText {
public:
    explicit StandardText(double value);
    [[nodiscard]] std::string_view View() const { return {text_.data(), size_}; }

private:
    std::array<char, 24> text_;  // "-0.0000ddddddddddddddd" and "-d.ddddddddddddddE-308" are 22
    std::size_t size_;
};

// Whether a value's standard text reads back as a number that can be shown: too large when
// it reads back beyond the double range (1.7976931348623157E+308 rounds up to such a text),
// too small when a value other than zero reads back as zero or as a subnormal, which holds
// fewer than 15 significant digits.
enum class ResultRange { Showable, TooLarge, TooSmall };
ResultRange RangeOfStandardText(double value);

// A finite number reduced to at most 15 significant decimal digits:
// value = (negative ? -1 : 1) * digits[0].digits[1]...digits[count-1] * 10^exponent,
// with no trailing zero digit. Zero has count 0.
struct DecimalFigures {
    bool negative = false;
    int count = 0;
    int exponent = 0;
    std::array<char, 15> digits{};  // '0'-'9'
};
DecimalFigures FiguresOf(double value);

// Appends "E", the sign ("+" or "-") and at least two exponent digits.
void AppendExponentText(std::string& text, int exponent);

}  // namespace quantavo
