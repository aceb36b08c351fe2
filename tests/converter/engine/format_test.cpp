// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/Format.h"

#include <limits>

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

// Checks how FormatResult renders a number, given as a double or as text, in the patterns of
// kAccuracyFormats. The rows name a format by its index, and PatternOf turns that index into the
// pattern passed on, so the order of the table is part of what is tested. Later tests pass
// patterns directly to cover unknown ones, texts that are no number and infinite values. PatternOf
// does no range check, so a row's index must lie within the table.
std::string_view PatternOf(int index) { return kAccuracyFormats[static_cast<std::size_t>(index)].pattern; }

struct FormatCase {
    std::string_view name;
    double value;
    // Index into kAccuracyFormats: 0 to 6 give fixed notation with 2 to 8 decimals, 7 to 13
    // scientific notation with 2 to 8 decimals, and 14 as many digits as the value needs, up to
    // 15.
    int format;
    std::string_view text;
};

class FormatResultTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatResultTest, RendersInThePattern) {
    const FormatCase& c = GetParam();
    // The value and the index are added to the failure message because several suites share this
    // body.
    EXPECT_EQ(FormatResult(c.value, PatternOf(c.format)), c.text) << c.value << " with format " << c.format;
}

// Fixed formats never change to an exponent, however large the value: 3.085678e+27 is written out
// with all its zeros. Format 14 does change, giving "3.085678E+26", and adds no trailing zeros, so
// -40.0 gives "-40".
INSTANTIATE_TEST_SUITE_P(
    Examples, FormatResultTest,
    ::testing::Values(
        FormatCase{"1609_point_344_format_0", 1609.344, 0, "1609.34"},
        FormatCase{"1609_point_344_format_7", 1609.344, 7, "1.61E+03"},
        FormatCase{"1609_point_344_format_14", 1609.344, 14, "1609.344"},
        FormatCase{"0_point_3048_format_6", 0.3048, 6, "0.30480000"},
        FormatCase{"0_point_3048_format_13", 0.3048, 13, "3.04800000E-01"},
        FormatCase{"3_point_085678e_plus_26_format_0", 3.085678e+26, 0, "308567800000000000000000000.00"},
        FormatCase{"3_point_085678e_plus_26_format_6", 3.085678e+26, 6, "308567800000000000000000000.00000000"},
        FormatCase{"3_point_085678e_plus_26_format_13", 3.085678e+26, 13, "3.08567800E+26"},
        FormatCase{"3_point_085678e_plus_26_format_14", 3.085678e+26, 14, "3.085678E+26"},
        FormatCase{"3_point_085678e_plus_27_format_0", 3.085678e+27, 0, "3085678000000000000000000000.00"},
        FormatCase{"minus_40_point_0_format_0", -40.0, 0, "-40.00"},
        FormatCase{"minus_40_point_0_format_7", -40.0, 7, "-4.00E+01"},
        FormatCase{"minus_40_point_0_format_14", -40.0, 14, "-40"}),
    testing::CaseName());

// Half away from zero on the decimal digits of the 15-digit value, not on the binary double
// (2.675 and 1.005 are stored slightly below the written value).
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatResultTest,
    ::testing::Values(FormatCase{"2_point_675_format_0", 2.675, 0, "2.68"},
                      FormatCase{"0_point_125_format_0", 0.125, 0, "0.13"},
                      FormatCase{"1_point_005_format_0", 1.005, 0, "1.01"},
                      FormatCase{"minus_2_point_675_format_0", -2.675, 0, "-2.68"},
                      FormatCase{"minus_0_point_125_format_0", -0.125, 0, "-0.13"},
                      FormatCase{"0_point_5_format_0", 0.5, 0, "0.50"},
                      FormatCase{"0_point_005_format_0", 0.005, 0, "0.01"},
                      FormatCase{"0_point_00499999_format_0", 0.00499999, 0, "0.00"},
                      FormatCase{"9_point_995_format_0", 9.995, 0, "10.00"},
                      FormatCase{"999_point_9999999_format_0", 999.9999999, 0, "1000.00"},
                      FormatCase{"0_point_123456785_format_6", 0.123456785, 6, "0.12345679"},
                      FormatCase{"2_point_675_format_7", 2.675, 7, "2.68E+00"},
                      FormatCase{"9_point_995_format_7", 9.995, 7, "1.00E+01"},
                      FormatCase{"9_point_9999999995e_minus_6_format_13", 9.9999999995e-6, 13, "1.00000000E-05"},
                      FormatCase{"1_point_25e_minus_7_format_7", 1.25e-7, 7, "1.25E-07"},
                      FormatCase{"1_point_255e_minus_7_format_7", 1.255e-7, 7, "1.26E-07"},
                      FormatCase{"1_point_0_over_3_point_0_format_14", 1.0 / 3.0, 14, "0.333333333333333"},
                      // The 15-digit value 0.300000000000000 is what gets rounded.
                      FormatCase{"0_point_1_plus_0_point_2_format_6", 0.1 + 0.2, 6, "0.30000000"}),
    testing::CaseName());

// The sign follows the rounded digits, not the value: with two decimals -0.004 becomes zero and
// loses its sign, while -0.005 rounds away from zero to "-0.01". Exponents have at least two
// digits and take a third when needed, as in "1.00E-20" and "1.00000000E-300".
INSTANTIATE_TEST_SUITE_P(ZeroAndTiny, FormatResultTest,
                         ::testing::Values(FormatCase{"0_point_0_format_0", 0.0, 0, "0.00"},
                                           FormatCase{"0_point_0_format_6", 0.0, 6, "0.00000000"},
                                           FormatCase{"0_point_0_format_7", 0.0, 7, "0.00E+00"},
                                           FormatCase{"0_point_0_format_14", 0.0, 14, "0"},
                                           FormatCase{"1e_minus_20_format_0", 1e-20, 0, "0.00"},
                                           FormatCase{"1e_minus_20_format_7", 1e-20, 7, "1.00E-20"},
                                           FormatCase{"1e_minus_20_format_14", 1e-20, 14, "1E-20"},
                                           // A negative value that rounds to zero is written without a sign.
                                           FormatCase{"minus_0_point_001_format_0", -0.001, 0, "0.00"},
                                           FormatCase{"minus_0_point_004_format_0", -0.004, 0, "0.00"},
                                           FormatCase{"minus_0_point_005_format_0", -0.005, 0, "-0.01"},
                                           FormatCase{"minus_0_point_0_format_7", -0.0, 7, "0.00E+00"},
                                           FormatCase{"1e_minus_300_format_13", 1e-300, 13, "1.00000000E-300"},
                                           FormatCase{"1_point_5e300_format_7", 1.5e300, 7, "1.50E+300"}),
                         testing::CaseName());

struct SampleCase {
    std::string_view name;
    int format;
    std::string_view text;
};

class SampleFormatTest : public ::testing::TestWithParam<SampleCase> {};

// The same number goes in once as text and once as a double, so both overloads must agree for
// every format.
TEST_P(SampleFormatTest, ShowsThePreferencesSample) {
    EXPECT_EQ(FormatResult(std::string_view("123.1234567890"), PatternOf(GetParam().format)), GetParam().text);
    EXPECT_EQ(FormatResult(123.1234567890, PatternOf(GetParam().format)), GetParam().text);
}

// One number shows each format's rounding: four decimals turn 123.1234567890 into "123.1235"
// because the next digit is 5, and eight turn it into "123.12345679" because the next digit is 9.
// Format 14 drops the final zero.
INSTANTIATE_TEST_SUITE_P(
    AllFifteen, SampleFormatTest,
    ::testing::Values(SampleCase{"format_0", 0, "123.12"}, SampleCase{"format_1", 1, "123.123"},
                      SampleCase{"format_2", 2, "123.1235"}, SampleCase{"format_3", 3, "123.12346"},
                      SampleCase{"format_4", 4, "123.123457"}, SampleCase{"format_5", 5, "123.1234568"},
                      SampleCase{"format_6", 6, "123.12345679"}, SampleCase{"format_7", 7, "1.23E+02"},
                      SampleCase{"format_8", 8, "1.231E+02"}, SampleCase{"format_9", 9, "1.2312E+02"},
                      SampleCase{"format_10", 10, "1.23123E+02"}, SampleCase{"format_11", 11, "1.231235E+02"},
                      SampleCase{"format_12", 12, "1.2312346E+02"}, SampleCase{"format_13", 13, "1.23123457E+02"},
                      SampleCase{"format_14", 14, "123.123456789"}),
    testing::CaseName());

// The other tests choose patterns by index, so moving an entry would change what they check. Both
// ends of the fixed and of the scientific group are pinned here.
TEST(AccuracyFormats, AreListedInIndexOrder) {
    EXPECT_EQ(kAccuracyFormats[0].caption, "Fixed: 2 Place Decimal");
    EXPECT_EQ(kAccuracyFormats[6].caption, "Fixed: 8 Place Decimal");
    EXPECT_EQ(kAccuracyFormats[7].caption, "Scientific: 2 Place Decimal");
    // The fallback pattern is the one of format 13, scientific with eight decimals, which explains
    // the results expected in the tests of the text overload.
    EXPECT_EQ(kAccuracyFormats[13].pattern, kFallbackPattern);
    EXPECT_EQ(kAccuracyFormats[kFloatingDecimalFormat].caption, "Floating Decimal");
    EXPECT_EQ(kAccuracyFormats[kFloatingDecimalFormat].pattern, "General Number");
}

TEST(FormatResultText, ReformatsTheTextOfANumber) {
    // A text already formatted in one pattern is read as a number and written again in another, so
    // its trailing zeros do not matter.
    EXPECT_EQ(FormatResult(std::string_view("308567800000000000000000000.00000000"), kFallbackPattern),
              "3.08567800E+26");
    EXPECT_EQ(FormatResult(std::string_view("3085678000000000000000000000.00"), kFallbackPattern), "3.08567800E+27");
    EXPECT_EQ(FormatResult(std::string_view("-40"), "0.00"), "-40.00");
}

// Empty text is not taken as zero; it comes back empty.
TEST(FormatResultText, LeavesATextThatIsNoNumberUnchanged) {
    EXPECT_EQ(FormatResult(std::string_view(""), "0.00"), "");
    EXPECT_EQ(FormatResult(std::string_view("abc"), kFallbackPattern), "abc");
}

// A pattern that is not recognised is not applied in part: "#,##0.00" gives neither two decimals
// nor rounding to 2.68, just the digits of the value.
TEST(FormatResultPattern, AnUnknownOrEmptyPatternGivesTheStandardText) {
    EXPECT_EQ(FormatResult(2.675, ""), "2.675");
    EXPECT_EQ(FormatResult(2.675, "#,##0.00"), "2.675");
}

// Both signs give the same word without a minus, in fixed as well as in scientific notation.
TEST(FormatResultPattern, ValuesBeyondTheRangeReadOverflow) {
    EXPECT_EQ(FormatResult(std::numeric_limits<double>::infinity(), "0.00"), "Overflow");
    EXPECT_EQ(FormatResult(-std::numeric_limits<double>::infinity(), "0.00E+00"), "Overflow");
}

}  // namespace
}  // namespace quantavo
