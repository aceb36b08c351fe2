// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/Fields.h"

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

// Checks that SplitFields cuts a text at every separator and hands back the index of the last
// field. Each row gives a text, a separator and the expected fields, and one test body runs them
// all. Blanks go only at the two ends of the whole text, and empty fields are kept.
struct SplitCase {
    std::string_view name;
    std::string_view text;
    char separator;
    std::vector<std::string> fields;
};

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, SplitsIntoFields) {
    const SplitCase& c = GetParam();
    // The vector starts with an entry so that a call that appended to it, instead of replacing its
    // content, would fail.
    std::vector<std::string> fields{"left over from an earlier call"};
    const int last = SplitFields(c.text, c.separator, fields);
    EXPECT_EQ(fields, c.fields);
    // Even an empty text gives one empty field, so the index is then 0, not -1.
    EXPECT_EQ(last, static_cast<int>(c.fields.size()) - 1);
}

// A text with n separators gives n + 1 fields: "||" gives three empty ones, and " 12 ; 3 " gives
// "12 " and " 3".
INSTANTIATE_TEST_SUITE_P(
    Records, SplitFieldsTest,
    ::testing::Values(
        SplitCase{"kelvin_bar_0_bar_K", "kelvin|0|K", '|', {"kelvin", "0", "K"}},
        SplitCase{
            "circumference_bar_360e_plus_00_bar", "circumference|360e+00|", '|', {"circumference", "360e+00", ""}},
        // The blank inside a field stays; only the ends of the whole text are trimmed.
        SplitCase{"acre_bar_space_4046_point_856446428e_plus_00_bar",
                  "acre| 4046.856446428e+00|",
                  '|',
                  {"acre", " 4046.856446428e+00", ""}},
        SplitCase{"space_space_a_bar_b_space_space", "  a|b  ", '|', {"a", "b"}},
        SplitCase{"a_bar_bar_c", "a||c", '|', {"a", "", "c"}}, SplitCase{"bar_bar", "||", '|', {"", "", ""}},
        SplitCase{"empty", "", '|', {""}}, SplitCase{"blanks_only", "   ", '|', {""}},
        SplitCase{"no_separator", "no separator", '|', {"no separator"}},
        SplitCase{"a_bar_b_bar_c_bar_d", "a|b|c|d", '|', {"a", "b", "c", "d"}},
        SplitCase{"0_semicolon_1", "0;1", ';', {"0", "1"}},
        SplitCase{"space_12_space_semicolon_space_3_space", " 12 ; 3 ", ';', {"12 ", " 3"}},
        // Tabs are the editor's separator and are not trimmed as blanks.
        SplitCase{"tab_1_tab_ab", "\t1\tab", '\t', {"", "1", "ab"}},
        SplitCase{"name_tab_1_tab", "name\t1\t", '\t', {"name", "1", ""}}),
    testing::CaseName());

}  // namespace
}  // namespace quantavo
