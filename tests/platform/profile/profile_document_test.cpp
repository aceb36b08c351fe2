// SPDX-License-Identifier: LicenseRef-Quantavo
// Series of edits on one document leave the bytes a line-by-line editor would, also where
// removed lines, duplicates and long runs of blank lines meet later insertions; lines end where
// each reading says.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ProfileDocument.h"

namespace {

using platform::ProfileDocument;
using platform::ProfileLineEnds;

struct SequenceCase {
    const char* name;
    std::string before;
    std::function<void(ProfileDocument&)> edits;
    std::string after;
};

class DocumentSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(DocumentSequence, LeavesTheExpectedBytes) {
    const auto& c = GetParam();
    ProfileDocument document(c.before);
    c.edits(document);
    EXPECT_EQ(document.Bytes(), c.after);
    EXPECT_EQ(document.Size(), c.after.size());
    EXPECT_EQ(ProfileDocument(document.Bytes()).Bytes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentSequence,
    ::testing::Values(
        SequenceCase{"NewKeyGoesAfterTheLastKeyLeft", "[A]\r\nK=1\r\n; c\r\nJ=2\r\n",
                     [](ProfileDocument& d) {
                         d.RemoveKey("A", "J");
                         d.Set("A", "X", "3");
                     },
                     "[A]\r\nK=1\r\nX=3\r\n; c\r\n"},
        SequenceCase{"EveryDuplicateGoesAndTheKeyComesBackOnce", "[A]\r\nK=1\r\nk=2\r\nJ=0\r\n[B]\r\nK=3\r\n",
                     [](ProfileDocument& d) {
                         d.RemoveKey("a", "K");
                         d.Set("A", "K", "4");
                     },
                     "[A]\r\nJ=0\r\nK=4\r\n[B]\r\nK=3\r\n"},
        SequenceCase{"BlankRunsAroundKeysStay", "\r\n\r\n[A]\r\n\r\n\r\nK=1\r\n\r\n\r\n",
                     [](ProfileDocument& d) { d.Set("A", "J", "2"); }, "\r\n\r\n[A]\r\n\r\n\r\nK=1\r\nJ=2\r\n\r\n\r\n"},
        SequenceCase{"UnendedBlankLineNeedsNoSecondOne", "[A]\r\nK=1\r\n  ",
                     [](ProfileDocument& d) { d.Set("B", "J", "2"); }, "[A]\r\nK=1\r\n  \r\n[B]\r\nJ=2\r\n"},
        SequenceCase{"EmptiedSectionTakesKeysAfterItsHeader", "[A]\nK=1\n[B]\nJ=2\n",
                     [](ProfileDocument& d) {
                         d.RemoveKey("A", "K");
                         d.Set("A", "L", "5");
                         d.RemoveSection("B");
                         d.Set("C", "M", "6");
                     },
                     "[A]\nL=5\n\n[C]\nM=6\n"},
        SequenceCase{"NewLinesEndAsTheFirstLineLeftDoes", "[A]\r\nK=1\r\n[B]\nk=3\n",
                     [](ProfileDocument& d) {
                         d.RemoveSection("A");
                         d.Set("C", "M", "6");
                     },
                     "[B]\nk=3\n\n[C]\nM=6\n"},
        SequenceCase{"RowsRewrittenAfterTheirDeletion",
                     "[U]\r\nUnitCount=3\r\nUnit0=a\r\nUnit1=b\r\nUnit2=c\r\n; end\r\n",
                     [](ProfileDocument& d) {
                         for (int row = 0; row < 3; ++row) {
                             d.RemoveKey("U", "Unit" + std::to_string(row));
                         }
                         d.Set("U", "UnitCount", "2");
                         d.Set("U", "Unit0", "x");
                         d.Set("U", "Unit1", "y");
                     },
                     "[U]\r\nUnitCount=2\r\nUnit0=x\r\nUnit1=y\r\n; end\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every section as "[name]" and every key after it as "section|key=value", in file order.
std::vector<std::string> Entries(const ProfileDocument& document) {
    std::vector<std::string> entries;
    for (const auto& section : document.Sections()) {
        entries.push_back("[" + section + "]");
        for (const auto& key : document.Keys(section)) {
            entries.push_back(section + "|" + key + "=" + document.Value(section, key).value_or("<missing>"));
        }
    }
    return entries;
}

struct LineEndCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> asList;     // ProfileLineEnds::AlsoLoneCr
    std::vector<std::string> asWritten;  // ProfileLineEnds::LfOrCrLf
};

class DocumentLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(DocumentLineEnds, EndWhereTheReadingSays) {
    const auto& c = GetParam();
    const ProfileDocument list(c.bytes, ProfileLineEnds::AlsoLoneCr);
    EXPECT_EQ(Entries(list), c.asList);
    EXPECT_EQ(list.Bytes(), c.bytes);
    EXPECT_EQ(Entries(ProfileDocument(c.bytes)), c.asWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentLineEnds,
    ::testing::Values(
        LineEndCase{"LoneCrBetweenKeys",
                    "[Files]\r\nFile1=a\rFile2=b\r\n",
                    {"[Files]", "Files|File1=a", "Files|File2=b"},
                    {"[Files]", "Files|File1=a\rFile2=b"}},
        LineEndCase{"CrCrLf", "[S]\r\r\nK=1\r\r\nJ=2\r\r\n", {"[S]", "S|K=1", "S|J=2"}, {"[S]", "S|K=1\r", "S|J=2\r"}},
        LineEndCase{"LfCr", "[S]\n\rK=1\n\rJ=2\n", {"[S]", "S|K=1", "S|J=2"}, {"[S]", "S|\rK=1", "S|\rJ=2"}},
        LineEndCase{"CrAtTheVeryEnd", "[S]\nK=1\rJ=2\r", {"[S]", "S|K=1", "S|J=2"}, {"[S]", "S|K=1\rJ=2"}},
        LineEndCase{"CrAfterTheHeader",
                    "[Files]\rFile1=a\nFile2=b\n",
                    {"[Files]", "Files|File1=a", "Files|File2=b"},
                    {"[Files]", "Files|File2=b"}},
        LineEndCase{"CrInsideTheBrackets", "[Fi\rles]\nK=1\n", {"[Fi]", "Fi|K=1"}, {"[Fi\rles]", "Fi\rles|K=1"}},
        LineEndCase{"LinesOfCrsOnlyAreBlank", "\r\r[S]\r\r\rK=1\r\r", {"[S]", "S|K=1"}, {}},
        LineEndCase{
            "MixedEndings",
            "[Setup]\r\nTitle=Q\n[Files]\rFile1=a\r\nFile2=b\nFile3=c\rFile4=d",
            {"[Setup]", "Setup|Title=Q", "[Files]", "Files|File1=a", "Files|File2=b", "Files|File3=c", "Files|File4=d"},
            {"[Setup]", "Setup|Title=Q", "[Files]", "Files|File2=b", "Files|File3=c\rFile4=d"}},
        // What a settings file stored with a CR in it keeps meaning there.
        LineEndCase{"SettingsValueWithACr",
                    "[U]\nUnit1=broken|1\r\x1b[2J|b\n",
                    {"[U]", "U|Unit1=broken|1"},
                    {"[U]", "U|Unit1=broken|1\r\x1b[2J|b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Removing a line between "a\r" and a blank "\n" would make them one CR LF, so a list reading
// takes no edits at all.
TEST(DocumentLineEnds, AListReadingTakesNoEdits) {
    ProfileDocument list("[S]\rK=1\rL=2\n\nM=3\n", ProfileLineEnds::AlsoLoneCr);
    EXPECT_THROW(list.Set("S", "K", "2"), std::logic_error);
    EXPECT_THROW(list.RemoveKey("S", "L"), std::logic_error);
    EXPECT_THROW(list.RemoveSection("S"), std::logic_error);
    EXPECT_EQ(list.Bytes(), "[S]\rK=1\rL=2\n\nM=3\n");
}

TEST(DocumentSize, MillionsOfBlankLinesRoundTripAndTakeEdits) {
    const std::string blanks(8 << 20, '\n');
    const std::string file = "[A]\r\nK=1\r\n" + blanks + "[B]\r\n" + blanks + "J=2";
    ProfileDocument document(file);
    EXPECT_EQ(document.Bytes(), file);
    EXPECT_EQ(document.Value("b", "j"), "2");
    document.Set("A", "L", "3");
    document.Set("B", "J", "4");
    EXPECT_EQ(document.Bytes(), "[A]\r\nK=1\r\nL=3\r\n" + blanks + "[B]\r\n" + blanks + "J=4");
}

TEST(DocumentSize, AMillionEqualKeysAreOneKey) {
    std::string file = "[A]\n";
    for (int i = 0; i < 1000000; ++i) {
        file += "k=" + std::to_string(i) + "\n";
    }
    ProfileDocument document(file);
    EXPECT_EQ(document.Value("A", "K"), "0");
    EXPECT_EQ(document.Keys("A"), std::vector<std::string>{"k"});
    ASSERT_TRUE(document.RemoveKey("A", "k"));
    EXPECT_EQ(document.Bytes(), "[A]\n");
}

}  // namespace
