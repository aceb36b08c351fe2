// Series of edits on one document leave the bytes a line-by-line editor would, also where
// removed lines, duplicates and long runs of blank lines meet later insertions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ProfileDocument.h"

namespace {

using platform::ProfileDocument;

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
