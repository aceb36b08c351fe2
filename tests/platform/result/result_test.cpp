// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/Result.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Checks a type that holds either a value or a failure: ParseDigit returns one or the other, and
// the tests read the failure's code and description or carry the value on through map.
platform::Result<int> ParseDigit(char c) {
    if (c < '0' || c > '9') return platform::FailFromErrno(EINVAL, std::string(1, c));
    return c - '0';
}

TEST(Result, AFailureNamesItsSubjectAndTheSystemsReason) {
    const auto result = ParseDigit('x');
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, std::errc::invalid_argument);
    EXPECT_EQ(result.error().Describe(), "x: " + std::generic_category().message(EINVAL));
}

TEST(Result, AFailureWithoutSubjectIsTheReasonAlone) {
    const platform::Failure failure{std::make_error_code(std::errc::no_space_on_device), {}};
    EXPECT_EQ(failure.Describe(), std::make_error_code(std::errc::no_space_on_device).message());
}

TEST(Result, AValueChainsThroughCallsThatCanFail) {
    // '4' parses to 4 and map doubles it inside the result, so 8 comes out still wrapped.
    const auto doubled = ParseDigit('4').map([](int digit) { return digit * 2; });
    ASSERT_TRUE(doubled);
    EXPECT_EQ(*doubled, 8);
}

}  // namespace
