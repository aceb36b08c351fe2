// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <string>

#include "setup/engine/SetupTexts.h"

namespace setup {
namespace {

// Checks the numbered message texts that setup loads: that sensitive ones are stored character for
// character, that placeholders are filled in the right way, and that a number with no text is
// reported. The exact texts run as one parameterized test, comparing LoadText by number alone with
// the expected string. The remaining tests pass replacement pairs or a single value and look at
// the finished sentence.
struct ExactText {
    int id;
    const char* text;
};

// Texts whose blanks, quotes and backslashes are easily lost when the table is edited.
class SetupTextTable : public ::testing::TestWithParam<ExactText> {};

// No replacements are passed, so markers such as |1 must come back as stored.
TEST_P(SetupTextTable, HoldsTheTextExactly) { EXPECT_EQ(LoadText(GetParam().id), GetParam().text); }

// Adjacent literals join with nothing between them, so the blank ending a piece is part of the
// text. A wording change in the table has to be made here as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetupTextTable,
    ::testing::Values(ExactText{1, "Setup Message"}, ExactText{401, "Cannot read drive "}, ExactText{424, "'Disk "},
                      ExactText{425, "' into drive "},
                      ExactText{429,
                                "is invalid, incomplete, or write protected.  Please type a full path with "
                                "drive letter; for example 'C:\\APPS'."},
                      ExactText{433,
                                "The destination file in in-use.  Please ensure that all other applications "
                                "are closed."},
                      ExactText{444, "  The file could not be installed."},
                      ExactText{470,
                                "Error: 'SETUP.LST' contains no information on how to register the remote "
                                "component '|1'.  This information should have been found in a '|2' key in "
                                "SETUP.LST"},
                      ExactText{505, "|1 Setup"},
                      ExactText{506, "The SETUP.LST file is corrupt or could not be found."},
                      ExactText{600, "Error determining disk space free for drive "}, ExactText{903, "E&xit Setup"},
                      ExactText{2205, "DllRegisterServer() in the file '|1' returned failure"}));

TEST(LoadText, ReplacesEveryOccurrenceOfEachPlaceholder) {
    EXPECT_EQ(LoadText(470, {{"|1", "RSERVER.EXE"}, {"|2", "Remote3"}}),
              "Error: 'SETUP.LST' contains no information on how to register the remote component "
              "'RSERVER.EXE'.  This information should have been found in a 'Remote3' key in "
              "SETUP.LST");
    // A lone value in place of the pairs fills |1.
    EXPECT_EQ(LoadText(505, "Quantavo"), "Quantavo Setup");
    EXPECT_EQ(LoadText(413, "Quantavo"),
              "You can run Quantavo Setup in its entirety at a later time to complete the installation.");
}

// Traced on "|1 Setup": the first pair gives "A|2 Setup", then the second turns |2 into B, giving
// "AB Setup".
TEST(LoadText, AppliesPairsInTheOrderGiven) {
    // The value of the first pair is itself searched by the second.
    EXPECT_EQ(LoadText(505, {{"|1", "A|2"}, {"|2", "B"}}), "AB Setup");
    // Here |2 is looked for before it exists, so the one brought in by the later pair stays.
    EXPECT_EQ(LoadText(505, {{"|2", "B"}, {"|1", "A|2"}}), "A|2 Setup");
}

// The searched text need not be a marker: "setup" finds "Setup" in "Setup Message", and the
// replacement goes in with its own case.
TEST(LoadText, MatchesPlaceholdersWithoutRegardToCase) {
    EXPECT_EQ(LoadText(1, {{"setup", "Install"}}), "Install Message");
    EXPECT_EQ(LoadText(1, {{"MESSAGE", "Note"}}), "Setup Note");
}

TEST(LoadText, WithoutPlaceholdersLeavesTheMarkersInPlace) { EXPECT_EQ(LoadText(505), "|1 Setup"); }

TEST(LoadText, UnknownNumberIsAnError) {
    EXPECT_THROW(LoadText(0), MissingTextError);
    EXPECT_THROW(LoadText(408), MissingTextError);
    // FindText answers an unknown number with an empty optional, where LoadText throws.
    EXPECT_FALSE(FindText(99999).has_value());
    try {
        LoadText(451);
        // Without this line the test would pass when LoadText returns normally, since the check in
        // the handler would never run.
        FAIL() << "no error for a missing text";
    } catch (const MissingTextError& error) {
        EXPECT_EQ(error.id(), 451);
    }
}

}  // namespace
}  // namespace setup
