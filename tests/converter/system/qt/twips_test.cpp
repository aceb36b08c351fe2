// SPDX-License-Identifier: LicenseRef-Quantavo
// Twips from a hand-edited settings file become pixels a screen can have, and pixels become
// twips without overflowing.
#include "converter/system/qt/Twips.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <limits>

#include "tests/support/CaseName.h"

namespace {

// Checks the conversion between twips and screen pixels in both directions, out to the ends of
// int. One table type drives two parameterised suites: the first takes twips as input and pixels
// as the expected result, the second the other way round. Pixel results stop at the screen limit,
// twip results at the ends of int.
constexpr int kLargest = std::numeric_limits<int>::max();
constexpr int kSmallest = std::numeric_limits<int>::min();

struct TwipsCase {
    const char* name;
    int twips;
    int pixels;
};

class TwipsToPixelsTest : public ::testing::TestWithParam<TwipsCase> {
protected:
    // The tables hold only at 96 dots per inch, which makes 1440 / 96 = 15 twips to a pixel. A
    // fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0); }
};

TEST_P(TwipsToPixelsTest, LandsWithinTheScreenRange) {
    EXPECT_EQ(platform::TwipsToPixels(GetParam().twips), GetParam().pixels);
}

// In the rounded case 22 / 15 = 1.47 becomes 1.
INSTANTIATE_TEST_SUITE_P(Twips, TwipsToPixelsTest,
                         ::testing::Values(TwipsCase{"one_inch", 1440, 96}, TwipsCase{"rounded", 22, 1},
                                           TwipsCase{"negative", -1440, -96},
                                           TwipsCase{"largest_int", kLargest, platform::kScreenPixelLimit},
                                           TwipsCase{"smallest_int", kSmallest, -platform::kScreenPixelLimit}),
                         quantavo::testing::CaseName());

class PixelsToTwipsTest : public TwipsToPixelsTest {};

TEST_P(PixelsToTwipsTest, StaysWithinTheIntRange) {
    EXPECT_EQ(platform::PixelsToTwips(GetParam().pixels), GetParam().twips);
}

// -8388096: where Qt centres a window of its largest size.
INSTANTIATE_TEST_SUITE_P(Twips, PixelsToTwipsTest,
                         ::testing::Values(TwipsCase{"one_inch", 1440, 96},
                                           TwipsCase{"far_off_screen", -8388096 * 15, -8388096},
                                           TwipsCase{"largest_int", kLargest, kLargest},
                                           TwipsCase{"smallest_int", kSmallest, kSmallest}),
                         quantavo::testing::CaseName());

TEST(TwipsSize, SizesBelowZeroAreEmptyAndHugeOnesTheLargestAScreenHas) {
    // A height of -15 twips would be -1 pixel and is cut to 0, while a position, as in the
    // rectangle below, may stay negative.
    EXPECT_EQ(platform::TwipsSize(kLargest, -15), QSize(platform::kScreenPixelLimit, 0));
    EXPECT_EQ(platform::TwipsRect(kSmallest, 15, -1440, kLargest),
              QRect(-platform::kScreenPixelLimit, 1, 0, platform::kScreenPixelLimit));
}

}  // namespace
