#include "converter/engine/Format.h"

#include <limits>

#include <gtest/gtest.h>

namespace quantavo {
namespace {

std::string_view PatternOf(int index) { return kAccuracyFormats[static_cast<std::size_t>(index)].pattern; }

struct FormatCase {
    double value;
    int format;
    std::string_view text;
};

class FormatResultTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatResultTest, RendersInThePattern) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatResult(c.value, PatternOf(c.format)), c.text) << c.value << " with format " << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FormatResultTest,
    ::testing::Values(FormatCase{1609.344, 0, "1609.34"}, FormatCase{1609.344, 7, "1.61E+03"},
                      FormatCase{1609.344, 14, "1609.344"}, FormatCase{0.3048, 6, "0.30480000"},
                      FormatCase{0.3048, 13, "3.04800000E-01"},
                      FormatCase{3.085678e+26, 0, "308567800000000000000000000.00"},
                      FormatCase{3.085678e+26, 6, "308567800000000000000000000.00000000"},
                      FormatCase{3.085678e+26, 13, "3.08567800E+26"}, FormatCase{3.085678e+26, 14, "3.085678E+26"},
                      FormatCase{3.085678e+27, 0, "3085678000000000000000000000.00"},
                      FormatCase{-40.0, 0, "-40.00"}, FormatCase{-40.0, 7, "-4.00E+01"},
                      FormatCase{-40.0, 14, "-40"}));

// Half away from zero on the decimal digits of the 15-digit value, not on the binary double
// (2.675 and 1.005 are stored slightly below the written value).
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatResultTest,
    ::testing::Values(FormatCase{2.675, 0, "2.68"}, FormatCase{0.125, 0, "0.13"}, FormatCase{1.005, 0, "1.01"},
                      FormatCase{-2.675, 0, "-2.68"}, FormatCase{-0.125, 0, "-0.13"}, FormatCase{0.5, 0, "0.50"},
                      FormatCase{0.005, 0, "0.01"}, FormatCase{0.00499999, 0, "0.00"},
                      FormatCase{9.995, 0, "10.00"}, FormatCase{999.9999999, 0, "1000.00"},
                      FormatCase{0.123456785, 6, "0.12345679"}, FormatCase{2.675, 7, "2.68E+00"},
                      FormatCase{9.995, 7, "1.00E+01"}, FormatCase{9.9999999995e-6, 13, "1.00000000E-05"},
                      FormatCase{1.25e-7, 7, "1.25E-07"}, FormatCase{1.255e-7, 7, "1.26E-07"},
                      FormatCase{1.0 / 3.0, 14, "0.333333333333333"},
                      // The 15-digit value 0.300000000000000 is what gets rounded.
                      FormatCase{0.1 + 0.2, 6, "0.30000000"}));

INSTANTIATE_TEST_SUITE_P(
    ZeroAndTiny, FormatResultTest,
    ::testing::Values(FormatCase{0.0, 0, "0.00"}, FormatCase{0.0, 6, "0.00000000"}, FormatCase{0.0, 7, "0.00E+00"},
                      FormatCase{0.0, 14, "0"}, FormatCase{1e-20, 0, "0.00"}, FormatCase{1e-20, 7, "1.00E-20"},
                      FormatCase{1e-20, 14, "1E-20"},
                      // A negative value that rounds to zero is written without a sign.
                      FormatCase{-0.001, 0, "0.00"}, FormatCase{-0.004, 0, "0.00"}, FormatCase{-0.005, 0, "-0.01"},
                      FormatCase{-0.0, 7, "0.00E+00"}, FormatCase{1e-300, 13, "1.00000000E-300"},
                      FormatCase{1.5e300, 7, "1.50E+300"}));

struct SampleCase {
    int format;
    std::string_view text;
};

class SampleFormatTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleFormatTest, ShowsThePreferencesSample) {
    EXPECT_EQ(FormatResult(std::string_view("123.1234567890"), PatternOf(GetParam().format)), GetParam().text);
    EXPECT_EQ(FormatResult(123.1234567890, PatternOf(GetParam().format)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    AllFifteen, SampleFormatTest,
    ::testing::Values(SampleCase{0, "123.12"}, SampleCase{1, "123.123"}, SampleCase{2, "123.1235"},
                      SampleCase{3, "123.12346"}, SampleCase{4, "123.123457"}, SampleCase{5, "123.1234568"},
                      SampleCase{6, "123.12345679"}, SampleCase{7, "1.23E+02"}, SampleCase{8, "1.231E+02"},
                      SampleCase{9, "1.2312E+02"}, SampleCase{10, "1.23123E+02"}, SampleCase{11, "1.231235E+02"},
                      SampleCase{12, "1.2312346E+02"}, SampleCase{13, "1.23123457E+02"},
                      SampleCase{14, "123.123456789"}));

TEST(AccuracyFormats, AreListedInIndexOrder) {
    EXPECT_EQ(kAccuracyFormats[0].caption, "Fixed: 2 Place Decimal");
    EXPECT_EQ(kAccuracyFormats[6].caption, "Fixed: 8 Place Decimal");
    EXPECT_EQ(kAccuracyFormats[7].caption, "Scientific: 2 Place Decimal");
    EXPECT_EQ(kAccuracyFormats[13].pattern, kFallbackPattern);
    EXPECT_EQ(kAccuracyFormats[kFloatingDecimalFormat].caption, "Floating Decimal");
    EXPECT_EQ(kAccuracyFormats[kFloatingDecimalFormat].pattern, "General Number");
}

TEST(FormatResultText, ReformatsTheTextOfANumber) {
    EXPECT_EQ(FormatResult(std::string_view("308567800000000000000000000.00000000"), kFallbackPattern),
              "3.08567800E+26");
    EXPECT_EQ(FormatResult(std::string_view("3085678000000000000000000000.00"), kFallbackPattern), "3.08567800E+27");
    EXPECT_EQ(FormatResult(std::string_view("-40"), "0.00"), "-40.00");
}

TEST(FormatResultText, LeavesATextThatIsNoNumberUnchanged) {
    EXPECT_EQ(FormatResult(std::string_view(""), "0.00"), "");
    EXPECT_EQ(FormatResult(std::string_view("abc"), kFallbackPattern), "abc");
}

TEST(FormatResultPattern, AnUnknownOrEmptyPatternGivesTheStandardText) {
    EXPECT_EQ(FormatResult(2.675, ""), "2.675");
    EXPECT_EQ(FormatResult(2.675, "#,##0.00"), "2.675");
}

TEST(FormatResultPattern, ValuesBeyondTheRangeReadOverflow) {
    EXPECT_EQ(FormatResult(std::numeric_limits<double>::infinity(), "0.00"), "Overflow");
    EXPECT_EQ(FormatResult(-std::numeric_limits<double>::infinity(), "0.00E+00"), "Overflow");
}

}  // namespace
}  // namespace quantavo
