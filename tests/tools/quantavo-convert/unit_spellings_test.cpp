// SPDX-License-Identifier: LicenseRef-Quantavo
// The spelling rules on their own, one table per rule.
#include "tools/quantavo-convert/UnitSpellings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CaseName.h"

namespace quantavo::cli {
namespace {

using quantavo::testing::CaseName;

// Checks the spelling helpers directly, without starting the program. The larger rules have a
// table of rows and a single TEST_P body that compares the function's result with the row, with
// CaseName supplying the test names; the smaller ones are plain tests. Lists are compared whole,
// so their order and length count as well as their contents.
struct AsciiCase {
    std::string_view name;
    std::string_view text;
    std::vector<std::string> spellings;
};

class AsciiSpellingsTest : public ::testing::TestWithParam<AsciiCase> {};

// Marks combine: in "N·m²" the dot has three forms (dropped, * and .) and the ² has two, which
// gives 3 × 2 = 6 spellings with the last mark changing fastest. Text that is already ASCII gives
// an empty list.
TEST_P(AsciiSpellingsTest, GivesEveryAsciiForm) { EXPECT_EQ(AsciiSpellings(GetParam().text), GetParam().spellings); }

INSTANTIATE_TEST_SUITE_P(
    Symbols, AsciiSpellingsTest,
    ::testing::Values(AsciiCase{"degree_sign_before_a_letter", "°C", {"degC", "C"}},
                      AsciiCase{"degree_sign_alone_stays_a_word", "°", {"deg"}},
                      AsciiCase{"degree_sign_inside_a_qualifier", "Btu (39°F)", {"Btu (39degF)", "Btu (39F)"}},
                      AsciiCase{"micro", "µm", {"um"}}, AsciiCase{"squared", "ft²", {"ft2", "ft^2"}},
                      AsciiCase{"cubed", "m³", {"m3", "m^3"}}, AsciiCase{"middle_dot", "kW·h", {"kWh", "kW*h", "kW.h"}},
                      AsciiCase{"two_marks", "N·m²", {"Nm2", "Nm^2", "N*m2", "N*m^2", "N.m2", "N.m^2"}},
                      AsciiCase{"accented_letters", "ångström", {"angstrom"}}, AsciiCase{"ascii_has_none", "ft/s", {}}),
    CaseName{});

struct PluralCase {
    std::string_view name;
    std::string_view unit;
    std::string_view plural;
};

class PluralOfTest : public ::testing::TestWithParam<PluralCase> {};

// An empty result means there is no plural to offer, as for a name already in the plural or a bare
// symbol.
TEST_P(PluralOfTest, PutsTheHeadWordInThePlural) { EXPECT_EQ(PluralOf(GetParam().unit), GetParam().plural); }

INSTANTIATE_TEST_SUITE_P(
    Names, PluralOfTest,
    ::testing::Values(PluralCase{"regular", "meter", "meters"}, PluralCase{"foot", "foot", "feet"},
                      PluralCase{"after_a_word", "square foot", "square feet"},
                      PluralCase{"ch_takes_es", "inch", "inches"},
                      PluralCase{"y_after_a_consonant", "century", "centuries"},
                      PluralCase{"y_after_a_vowel", "day", "days"},
                      PluralCase{"before_per", "mile per hour", "miles per hour"},
                      PluralCase{"before_of", "inch of water (4°C)", "inches of water (4°C)"},
                      PluralCase{"before_a_qualifier", "mile (statute)", "miles (statute)"},
                      PluralCase{"before_a_comma", "ton, metric", "tons, metric"},
                      PluralCase{"not_the_proper_name", "degree Celsius", "degrees Celsius"},
                      PluralCase{"last_part_of_a_compound", "acre-foot (U.S. survey)", "acre-feet (U.S. survey)"},
                      PluralCase{"already_plural", "miles per minute", ""}, PluralCase{"a_symbol_is_no_word", "°", ""}),
    CaseName{});

// Empty means that there was no qualifier to drop, or that nothing would be left without it.
// Several bracketed groups at the end go together, but a part after a comma stays.
TEST(Unqualified, DropsTheQualifierAtTheEnd) {
    EXPECT_EQ(Unqualified("mile (statute)"), "mile");
    EXPECT_EQ(Unqualified("pica (computer)(1/6 in)"), "pica");
    EXPECT_EQ(Unqualified("ton, long (2240 lb)"), "ton, long");
    EXPECT_EQ(Unqualified("meter"), "");
    EXPECT_EQ(Unqualified("(x)"), "");
}

// An entry without a name is reported by what is typed for it, so it can be found in the list.
TEST(EverydayAliases, NameUnitsOfTheTables) {
    for (const Alias& alias : EverydayAliases()) {
        EXPECT_FALSE(alias.typed.empty());
        EXPECT_FALSE(alias.name.empty()) << alias.typed;
    }
}

// nearest holds positions in candidates, not names, which lets the "none_twice" row tell two equal
// candidates apart.
struct NearestCase {
    std::string_view name;
    std::string_view text;
    std::vector<std::string> candidates;
    std::vector<std::size_t> nearest;
};

class NearestCandidatesTest : public ::testing::TestWithParam<NearestCase> {};

// The 3 caps the number of suggestions. Closer ones come first: for "fooott", "foott" is one edit
// away and "foot" two, giving {2, 0}. Ties keep the candidates' order, so "ab", one edit from all
// four, gives {0, 1, 2}.
TEST_P(NearestCandidatesTest, OffersOnlyLikelyTypos) {
    EXPECT_EQ(NearestCandidates(GetParam().text, GetParam().candidates, 3), GetParam().nearest);
}

INSTANTIATE_TEST_SUITE_P(Typos, NearestCandidatesTest,
                         ::testing::Values(NearestCase{"one_letter_missing", "metr", {"foot", "meter", "mete"}, {1, 2}},
                                           NearestCase{"nearest_first", "fooott", {"foot", "fo", "foott"}, {2, 0}},
                                           NearestCase{"far_is_no_typo", "smoot", {"meter", "foot"}, {}},
                                           NearestCase{"exact_is_no_suggestion", "foot", {"foot"}, {}},
                                           NearestCase{"none_twice", "fot", {"foot", "foot", "fat"}, {0, 2}},
                                           NearestCase{"at_most_three", "ab", {"aa", "bb", "ac", "ad"}, {0, 1, 2}}),
                         CaseName{});

// "kitten" takes two replacements and one insertion. "flaw" to "lawn" costs 2, dropping the f and
// adding an n, where replacing letter by letter would cost 4.
TEST(EditDistance, CountsInsertionsDeletionsAndReplacements) {
    EXPECT_EQ(EditDistance("", ""), 0u);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(EditDistance("foot", ""), 4u);
    EXPECT_EQ(EditDistance("flaw", "lawn"), 2u);
}

}  // namespace
}  // namespace quantavo::cli
