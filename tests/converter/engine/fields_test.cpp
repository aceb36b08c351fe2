#include "converter/engine/Fields.h"

#include <gtest/gtest.h>

namespace quantavo {
namespace {

struct SplitCase {
    std::string_view text;
    char separator;
    std::vector<std::string> fields;
};

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, SplitsIntoFields) {
    const SplitCase& c = GetParam();
    std::vector<std::string> fields{"left over from an earlier call"};
    const int last = SplitFields(c.text, c.separator, fields);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(last, static_cast<int>(c.fields.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SplitFieldsTest,
    ::testing::Values(
        SplitCase{"kelvin|0|K", '|', {"kelvin", "0", "K"}},
        SplitCase{"circumference|360e+00|", '|', {"circumference", "360e+00", ""}},
        // The blank inside a field stays; only the ends of the whole text are trimmed.
        SplitCase{"acre| 4046.856446428e+00|", '|', {"acre", " 4046.856446428e+00", ""}},
        SplitCase{"  a|b  ", '|', {"a", "b"}},
        SplitCase{"a||c", '|', {"a", "", "c"}},
        SplitCase{"||", '|', {"", "", ""}},
        SplitCase{"", '|', {""}},
        SplitCase{"   ", '|', {""}},
        SplitCase{"no separator", '|', {"no separator"}},
        SplitCase{"a|b|c|d", '|', {"a", "b", "c", "d"}},
        SplitCase{"0;1", ';', {"0", "1"}},
        SplitCase{" 12 ; 3 ", ';', {"12 ", " 3"}},
        // Tabs are the editor's separator and are not trimmed as blanks.
        SplitCase{"\t1\tab", '\t', {"", "1", "ab"}},
        SplitCase{"name\t1\t", '\t', {"name", "1", ""}}));

}  // namespace
}  // namespace quantavo
