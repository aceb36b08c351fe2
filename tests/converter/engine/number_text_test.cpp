// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/NumberText.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

// Checks the conversions between numbers and text: which texts read as numbers, how a double is
// written with 15 significant digits, and whether a result lies in the range that can be shown.
// Tables of cases drive most tests, and one test writes a value and reads it back. The figures
// behind the written text are compared with those printf produces, on chosen values and on a long
// pseudo-random sequence. Rounding to 15 digits comes before the range is judged, so values at the
// edges of the double range can fall outside it.
struct NumberCase {
    std::string_view name;
    std::string_view text;
    // Empty means that the text must be refused, which differs from a text that reads as 0.
    std::optional<double> number;
};

class NumberOfTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberOfTextTest, ReadsTheNumberOrRefuses) {
    const NumberCase& c = GetParam();
    const auto number = NumberOfText(c.text);
    // This has to stop the test on a mismatch, since the comparison below dereferences the result.
    // The brackets make blanks at the ends of the text visible in the message.
    ASSERT_EQ(number.has_value(), c.number.has_value()) << "[" << c.text << "]";
    if (c.number) {
        // The comparison is exact: reading must give the same double as the literal in the row,
        // without tolerance.
        EXPECT_EQ(*number, *c.number) << "[" << c.text << "]";
    }
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Blanks around the number, a leading sign and a missing digit group on one side of the point are
// accepted. A huge exponent alone does not mean infinity: "0e999999999999" is still zero.
INSTANTIATE_TEST_SUITE_P(
    Numeric, NumberOfTextTest,
    ::testing::Values(NumberCase{"one", "1", 1.0}, NumberCase{"0_point_3048", "0.3048", 0.3048},
                      NumberCase{"point_5", ".5", 0.5}, NumberCase{"5_point", "5.", 5.0},
                      NumberCase{"minus_40", "-40", -40.0}, NumberCase{"plus_7", "+7", 7.0},
                      NumberCase{"space_4046_point_856446428e_plus_00", " 4046.856446428e+00", 4046.856446428},
                      NumberCase{"point_001e_plus_00", ".001e+00", 0.001},
                      NumberCase{"10602177e_minus_19", "10602177e-19", 10602177e-19},
                      NumberCase{"360e_plus_00", "360e+00", 360.0}, NumberCase{"1E3", "1E3", 1000.0},
                      NumberCase{"2_point_5e_minus_3", "2.5e-3", 0.0025},
                      NumberCase{"space_space_minus_3_space_space", "  -3  ", -3.0}, NumberCase{"zero", "0", 0.0},
                      NumberCase{"123_point_1234567890", "123.1234567890", 123.1234567890},
                      // Beyond the double range: the nearest double.
                      NumberCase{"1e400", "1e400", kInfinity}, NumberCase{"minus_1e400", "-1e400", -kInfinity},
                      NumberCase{"1e_minus_400", "1e-400", 0.0}, NumberCase{"0e999999999999", "0e999999999999", 0.0}),
    testing::CaseName());

// The whole text must be a number, so "12abc" is refused rather than read as 12. Unlike strtod,
// the reader also refuses "inf", "nan", "0x10" and a leading tab. Commas are refused both as
// decimal and as thousands separators.
INSTANTIATE_TEST_SUITE_P(
    NotNumeric, NumberOfTextTest,
    ::testing::Values(NumberCase{"empty", "", std::nullopt}, NumberCase{"space_space_space", "   ", std::nullopt},
                      NumberCase{"point", ".", std::nullopt}, NumberCase{"minus", "-", std::nullopt},
                      NumberCase{"plus_minus_5", "+-5", std::nullopt}, NumberCase{"minus_minus_5", "--5", std::nullopt},
                      NumberCase{"1e", "1e", std::nullopt}, NumberCase{"1e_plus", "1e+", std::nullopt},
                      NumberCase{"e5", "e5", std::nullopt}, NumberCase{"1_space_2", "1 2", std::nullopt},
                      NumberCase{"1_point_2_point_3", "1.2.3", std::nullopt},
                      NumberCase{"1_comma_5", "1,5", std::nullopt}, NumberCase{"1_comma_000", "1,000", std::nullopt},
                      NumberCase{"dollar_5", "$5", std::nullopt}, NumberCase{"inf", "inf", std::nullopt},
                      NumberCase{"nan", "nan", std::nullopt}, NumberCase{"0x10", "0x10", std::nullopt},
                      NumberCase{"5_minus", "5-", std::nullopt}, NumberCase{"12abc", "12abc", std::nullopt},
                      NumberCase{"tab_5", "\t5", std::nullopt}),
    testing::CaseName());

struct TextCase {
    std::string_view name;
    double value;
    std::string_view text;
};

class StandardNumberTextTest : public ::testing::TestWithParam<TextCase> {};

// Trailing zeros are dropped, and the size of the rounded value picks the notation: plain from
// 0.00001 up to 999999999999999, with an exponent outside that span.
TEST_P(StandardNumberTextTest, WritesFifteenSignificantDigitsInShortestForm) {
    EXPECT_EQ(StandardNumberText(GetParam().value), GetParam().text);
}

// Rounding to 15 digits hides binary noise: 0.1 + 0.2 is stored as about 0.30000000000000004 and
// gives "0.3". Negative zero loses its sign. The longest plain text here has 22 characters, the
// same as the longest exponent form below.
INSTANTIATE_TEST_SUITE_P(Plain, StandardNumberTextTest,
                         ::testing::Values(TextCase{"0_point_3048", 0.3048, "0.3048"},
                                           TextCase{"1_point_0_over_0_point_3048", 1.0 / 0.3048, "3.28083989501312"},
                                           TextCase{"1609_point_344", 1609.344, "1609.344"},
                                           TextCase{"minus_40_point_0", -40.0, "-40"}, TextCase{"0_point_0", 0.0, "0"},
                                           TextCase{"minus_0_point_0", -0.0, "0"},
                                           TextCase{"123_point_1234567890", 123.1234567890, "123.123456789"},
                                           TextCase{"4046_point_856446428", 4046.856446428, "4046.856446428"},
                                           TextCase{"0_point_1_plus_0_point_2", 0.1 + 0.2, "0.3"},
                                           TextCase{"1_point_0_over_3_point_0", 1.0 / 3.0, "0.333333333333333"},
                                           TextCase{"2_point_0_over_3_point_0", 2.0 / 3.0, "0.666666666666667"},
                                           TextCase{"123456789012345_point_0", 123456789012345.0, "123456789012345"},
                                           TextCase{"999999999999999_point_0", 999999999999999.0, "999999999999999"},
                                           TextCase{"0_point_00001", 0.00001, "0.00001"},
                                           TextCase{"minus_0_point_0000123", -0.0000123, "-0.0000123"},
                                           TextCase{"longest_plain", -0.0000123456789012345, "-0.0000123456789012345"}),
                         testing::CaseName());

// The exponent has a sign and at least two digits. 1234567890123456 has 16 digits, so its last 6
// rounds the one before it up, giving 1.23456789012346E+15.
INSTANTIATE_TEST_SUITE_P(
    Exponent, StandardNumberTextTest,
    ::testing::Values(TextCase{"3_point_085678e_plus_26", 3.085678e+26, "3.085678E+26"},
                      TextCase{"1e_minus_20", 1e-20, "1E-20"}, TextCase{"1e15", 1e15, "1E+15"},
                      TextCase{"1234567890123456_point_0", 1234567890123456.0, "1.23456789012346E+15"},
                      // 999999999999999.9 rounds up to 16 digits' worth: the exponent moves.
                      TextCase{"999999999999999_point_9", 999999999999999.9, "1E+15"},
                      TextCase{"0_point_000001", 0.000001, "1E-06"},
                      TextCase{"minus_2_point_5e_minus_7", -2.5e-7, "-2.5E-07"},
                      TextCase{"1_point_7976931348623157e308", 1.7976931348623157e308, "1.79769313486232E+308"},
                      TextCase{"5e_minus_324", 5e-324, "4.94065645841247E-324"},
                      TextCase{"longest_exponent_form", -1.23456789012345e-300, "-1.23456789012345E-300"}),
    testing::CaseName());

TEST(StandardNumberText, NumbersBeyondTheRangeReadOverflow) {
    EXPECT_EQ(StandardNumberText(kInfinity), "Overflow");
    EXPECT_EQ(StandardNumberText(-kInfinity), "Overflow");
    // NaN shares the word used for infinity.
    EXPECT_EQ(StandardNumberText(std::nan("")), "Overflow");
}

// Fifteen digits do not always restore the same double, so only closeness is required. Rounding
// there changes a value by at most 5e-15 of its size, within the 1e-14 allowed. Dividing makes the
// check relative, so 1e-20 and 3.085678e+26 are held to the same precision; zero cannot be in the
// list.
TEST(StandardNumberText, ReadsBackAsTheFifteenDigitValue) {
    for (const double value : {1.0 / 7.0, 3.085678e+26, 1e-20, 299792458.123456789, -0.000123456789012345678}) {
        const auto back = NumberOfText(StandardNumberText(value));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(*back / value, 1.0, 1e-14) << value;
    }
}

struct ReadingCase {
    const char* name;
    std::string_view text;
    double value;
    // True for a text whose number is not zero but lies nearer zero than the smallest normal
    // double, whether it reads as a subnormal or as zero.
    bool tooSmall;
};

class ReadNumberTextTest : public ::testing::TestWithParam<ReadingCase> {};

// Beyond the range for from_chars only through the count of digits before the exponent.
const std::string kZerosBeforeTheFraction = "0." + std::string(400, '0') + "1e50";
// The value is 10^400 * 10^-50 = 10^350, too large for a double although the exponent is negative;
// the text above is 10^-401 * 10^50 = 10^-351, too small although its exponent is positive.
// ReadingCase holds only a view, so both strings live at namespace scope to outlast the cases.
const std::string kIntegerOf401Digits = "1" + std::string(400, '0') + "e-50";

TEST_P(ReadNumberTextTest, TellsValuesNearerZeroThanTheSmallestNormalDouble) {
    const ReadingCase& c = GetParam();
    const auto reading = ReadNumberText(c.text);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->value, c.value);
    // Negative and positive zero compare equal, so the sign needs its own check: "-1e-400" must
    // read as negative zero.
    EXPECT_EQ(std::signbit(reading->value), std::signbit(c.value));
    EXPECT_EQ(reading->tooSmall, c.tooSmall);
}

// The flag separates a true zero from a lost value: "0.000e-999" and "1e-400" both read as 0.0,
// but only the second is too small. The smallest normal double itself is not flagged, and a
// subnormal keeps its value along with the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumberTextTest,
    ::testing::Values(ReadingCase{"zero", "0", 0.0, false}, ReadingCase{"zero_with_exponent", "0.000e-999", 0.0, false},
                      ReadingCase{"below_the_range", "1e-400", 0.0, true},
                      ReadingCase{"negative_below_the_range", "-1e-400", -0.0, true},
                      ReadingCase{"subnormal", "1e-320", 1e-320, true},
                      ReadingCase{"smallest_subnormal", "4.9e-324", 5e-324, true},
                      ReadingCase{"smallest_normal", "2.2250738585072014e-308", 2.2250738585072014e-308, false},
                      ReadingCase{"ordinary", "0.3048", 0.3048, false},
                      ReadingCase{"fraction_zeros_outweigh_the_exponent", kZerosBeforeTheFraction, 0.0, true},
                      ReadingCase{"integer_digits_outweigh_the_exponent", kIntegerOf401Digits, kInfinity, false}),
    testing::CaseName());

struct RangeCase {
    const char* name;
    double value;
    ResultRange range;
};

class RangeOfStandardTextTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeOfStandardTextTest, JudgesTheFifteenDigitText) {
    EXPECT_EQ(RangeOfStandardText(GetParam().value), GetParam().range);
    // Negating also covers zero and NaN, whose ranges must stay the same.
    EXPECT_EQ(RangeOfStandardText(-GetParam().value), GetParam().range) << "the sign does not count";
}

constexpr double kLargest = std::numeric_limits<double>::max();
// For floating-point types min() is the smallest positive normal value, about
// 2.2250738585072014e-308, not the most negative one.
constexpr double kSmallestNormal = std::numeric_limits<double>::min();

// The rounded text is judged, not the double. The largest double, 1.7976931348623157e308, rounds
// to 1.79769313486232E+308, which lies above it and is too large. The smallest normal double
// rounds down to 2.2250738585072E-308, which lies below it and is too small.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeOfStandardTextTest,
    ::testing::Values(RangeCase{"zero", 0.0, ResultRange::Showable},
                      RangeCase{"ordinary", 0.3048, ResultRange::Showable},
                      RangeCase{"largest_rounds_up_beyond", kLargest, ResultRange::TooLarge},
                      RangeCase{"largest_15_digit", 1.79769313486231e308, ResultRange::Showable},
                      RangeCase{"infinity", kInfinity, ResultRange::TooLarge},
                      RangeCase{"not_a_number", std::nan(""), ResultRange::TooLarge},
                      RangeCase{"smallest_normal_rounds_down_below", kSmallestNormal, ResultRange::TooSmall},
                      RangeCase{"just_above_smallest_normal", 2.2250738585073e-308, ResultRange::Showable},
                      RangeCase{"subnormal", 1e-310, ResultRange::TooSmall},
                      RangeCase{"between_the_quick_bounds", 1e-307, ResultRange::Showable}),
    testing::CaseName());

// FiguresOf takes a quick path through the shortest text; the figures must be those of the
// value rounded exactly to 15 digits (as printf rounds), including the values whose 16th digit
// is a 5 and the subnormals.
DecimalFigures PrintedFigures(double value) {
    // One digit before the point and 14 after it make 15 significant digits. The value must be
    // finite, because the loop below stops at the 'e', which the printed text of an infinity
    // lacks.
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", value);
    DecimalFigures figures;
    const char* p = text;
    if (*p == '-') {
        figures.negative = true;
        ++p;
    }
    int count = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') figures.digits[static_cast<std::size_t>(count++)] = *p;
    }
    // p stands on the 'e' here, and atoi takes the sign that follows it.
    figures.exponent = std::atoi(p + 1);
    while (count > 0 && figures.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
    // Trailing zeros are no longer counted: 0.3048 prints as 3.04800000000000e-01 and leaves the
    // digits 3048, a count of 4 and an exponent of -1.
    figures.count = count;
    return figures;
}

void ExpectPrintedFigures(double value) {
    const DecimalFigures got = FiguresOf(value);
    const DecimalFigures want = PrintedFigures(value);
    // Only the first count digits are compared, so whatever the arrays hold after them does not
    // matter. A failed ASSERT leaves just this helper, and the calling loop goes on to its next
    // value. Hexfloat output identifies the exact double.
    ASSERT_EQ(std::string(got.digits.data(), static_cast<std::size_t>(got.count)),
              std::string(want.digits.data(), static_cast<std::size_t>(want.count)))
        << std::hexfloat << value;
    ASSERT_EQ(got.exponent, want.exponent) << std::hexfloat << value;
    ASSERT_EQ(got.negative, want.negative) << std::hexfloat << value;
}

// Doubles whose value scaled to 15 integer digits has a fraction within 2E-05 of one half (found
// with exact rational arithmetic): a quick path that scales in extended precision must see that
// it cannot tell their rounding.
constexpr std::array<double, 14> kNearlyHalfway = {
    0x1.29797fecd4894p-592, 0x1.1152cf0f9a19dp+136, 0x1.51951e03dfa66p-640, 0x1.d2c978490705cp-720,
    0x1.6747779836831p+470, 0x1.8d2e0bdf3332ep+384, 0x1.af8d6927650dfp-46,  0x1.44f3c4e6b8727p+814,
    0x1.ae4f593dfa2dep+366, 0x1.6131e2c1b7f65p+596, 0x1.ca8470d763d00p+908, 0x1.4bca3d2f9a1b9p-926,
    0x1.de6f2b2ee977dp-872, 0x1.b94567810ef63p-48};

TEST(FiguresOf, AreTheExactRoundingOfValuesNearlyHalfwayBetweenFifteenDigitNumbers) {
    for (const double value : kNearlyHalfway) {
        ExpectPrintedFigures(value);
        // The digits must not depend on the sign, so each value is tried both ways.
        ExpectPrintedFigures(-value);
    }
}

TEST(FiguresOf, AreTheValueRoundedToFifteenDigits) {
    // 1234567890123455 and 1234567890123445 are stored exactly and are true ties at the 16th
    // digit, one after an odd digit and one after an even one, so they show which way a tie is
    // rounded.
    for (const double value : {1.0, 0.3048, 1.0 / 0.3048, 9.999999999999995, 9.9999999999999947, 99999999999999.95,
                               1234567890123455.0, 1234567890123445.0, 0.1 + 0.2, 1.7976931348623157e308,
                               2.2250738585072014e-308, 4.9e-324, 1e-310, 123456789012345.67, 5e-5, 2.5}) {
        ExpectPrintedFigures(value);
        ExpectPrintedFigures(-value);
    }
    // The seed is fixed and the standard defines this generator's output, so each run tests the
    // same values and a failure can be repeated.
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 300000; ++i) {
        // Every bit pattern that is a number: all exponents, all mantissas.
        const double value = std::bit_cast<double>(random());
        // Random bits can also form infinities and NaN, which PrintedFigures cannot parse.
        if (std::isfinite(value)) ExpectPrintedFigures(value);
        // Short decimals, whose 16th digit is often the 5 of a rounding boundary.
        ExpectPrintedFigures(static_cast<double>(random() % 100000000000000000ULL) / 100.0);
    }
}

}  // namespace
}  // namespace quantavo
