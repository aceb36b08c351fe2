// SPDX-License-Identifier: LicenseRef-Quantavo
// Series of edits on one document leave the bytes a line-by-line editor would, also where
// removed lines, duplicates and long runs of blank lines meet later insertions; lines end where
// each reading says; headers and keys are found wherever a line may hold them, however the
// lines between them are passed over.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ProfileDocument.h"
#include "tests/support/CaseName.h"

namespace {

using platform::ProfileDocument;
using platform::ProfileLineEnds;

// One series of edits made in memory: before is parsed, edits runs on the resulting document, and
// after is the whole text it must leave, line endings and blank lines included. A new case has to
// spell out bytes nobody edited too, since the comparison covers them as well.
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
    // Three checks on one result: the text itself, the size reported for it, and a second parse of
    // that text. The last one shows that the edited document holds nothing that would come out
    // differently once the bytes have been written and read again.
    EXPECT_EQ(document.Bytes(), c.after);
    EXPECT_EQ(document.Size(), c.after.size());
    EXPECT_EQ(ProfileDocument(document.Bytes()).Bytes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentSequence,
    ::testing::Values(
        SequenceCase{"NewKeyGoesAfterTheLastKeyLeft", "[A]\r\nK=1\r\n; c\r\nJ=2\r\n",
                     [](ProfileDocument& d) {
                         // With J gone, K=1 is the last key line left, so X goes straight after it
                         // and ahead of the comment. An insertion point remembered from before the
                         // removal would put X behind "; c", where J used to stand.
                         d.RemoveKey("A", "J");
                         d.Set("A", "X", "3");
                     },
                     "[A]\r\nK=1\r\nX=3\r\n; c\r\n"},
        SequenceCase{"EveryDuplicateGoesAndTheKeyComesBackOnce", "[A]\r\nK=1\r\nk=2\r\nJ=0\r\n[B]\r\nK=3\r\n",
                     [](ProfileDocument& d) {
                         // Names match in either letter case, so this takes both K=1 and k=2 from
                         // [A] but leaves K=3 in [B]. The Set that follows then finds no K to
                         // replace and adds one after J=0, the last key line left.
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
                         // Once K is removed the section has no key line to follow, so L goes
                         // directly under the header. C is added after [B] has gone, which is why
                         // its separating blank line follows L=5.
                         d.RemoveKey("A", "K");
                         d.Set("A", "L", "5");
                         d.RemoveSection("B");
                         d.Set("C", "M", "6");
                     },
                     "[A]\nL=5\n\n[C]\nM=6\n"},
        SequenceCase{"NewLinesEndAsTheFirstLineLeftDoes", "[A]\r\nK=1\r\n[B]\nk=3\n",
                     [](ProfileDocument& d) {
                         // The line ending for new text is taken when the text is added, not when
                         // the file is parsed. The file starts with CR LF, but once [A] is gone
                         // its first line is "[B]\n", so the blank line, [C] and M=6 all end in
                         // LF.
                         d.RemoveSection("A");
                         d.Set("C", "M", "6");
                     },
                     "[B]\nk=3\n\n[C]\nM=6\n"},
        SequenceCase{"RowsRewrittenAfterTheirDeletion",
                     "[U]\r\nUnitCount=3\r\nUnit0=a\r\nUnit1=b\r\nUnit2=c\r\n; end\r\n",
                     [](ProfileDocument& d) {
                         // Rows are deleted before the count is rewritten, so UnitCount becomes
                         // the last key line. Setting it changes 3 to 2 in place, Unit0 then
                         // follows it and Unit1 follows Unit0, which keeps all of them ahead of ";
                         // end".
                         for (int row = 0; row < 3; ++row) {
                             d.RemoveKey("U", "Unit" + std::to_string(row));
                         }
                         d.Set("U", "UnitCount", "2");
                         d.Set("U", "Unit0", "x");
                         d.Set("U", "Unit1", "y");
                     },
                     "[U]\r\nUnitCount=2\r\nUnit0=x\r\nUnit1=y\r\n; end\r\n"},
        SequenceCase{"OneOfManySectionsEdited", "[A]\nK=1\n[B]\nK=2\n; b\n[C]\nK=3\n",
                     [](ProfileDocument& d) {
                         // K exists in all three sections, so the edit has to stay within [B]. K
                         // is replaced where it stands and J goes between K=4 and the comment,
                         // leaving the lines of [A] and [C] as they were.
                         d.Set("B", "K", "4");
                         d.Set("B", "J", "5");
                     },
                     "[A]\nK=1\n[B]\nK=4\nJ=5\n; b\n[C]\nK=3\n"},
        SequenceCase{"LaterSectionOfTheNameStaysBehindTheEditedOne", "[A]\nK=1\n[B]\nJ=2\n[a]\nK=3\n[C]\nM=4\n",
                     [](ProfileDocument& d) { d.Set("A", "L", "5"); }, "[A]\nK=1\nL=5\n[B]\nJ=2\n[a]\nK=3\n[C]\nM=4\n"},
        SequenceCase{"SectionAddedToAFileWithoutHeaders", "; c\nx", [](ProfileDocument& d) { d.Set("S", "K", "1"); },
                     "; c\nx\n\n[S]\nK=1\n"},
        SequenceCase{"KeyAddedAfterAnUnendedHeader", "[A]\nK=1\n[B]", [](ProfileDocument& d) { d.Set("B", "J", "2"); },
                     "[A]\nK=1\n[B]\nJ=2\n"}),
    quantavo::testing::CaseName());

// Every section as "[name]" and every key after it as "section|key=value", in file order.
std::vector<std::string> Entries(const ProfileDocument& document) {
    // Flattens a document into strings so that one comparison covers section order, key order and
    // values. A section name that is repeated in the file is listed once, with the keys of its
    // first section.
    std::vector<std::string> entries;
    for (const auto& section : document.Sections()) {
        entries.push_back("[" + section + "]");
        for (const auto& key : document.Keys(section)) {
            // A key that Keys lists but Value cannot find shows up as <missing> in the comparison,
            // so a disagreement between the two lookups fails the test with a readable entry
            // instead of an exception.
            entries.push_back(section + "|" + key + "=" + document.Value(section, key).value_or("<missing>"));
        }
    }
    return entries;
}

// The same bytes with the entries expected from two readings. They differ where a CR stands
// without an LF: one reading ends the line there, the other keeps the CR as part of the line.
struct LineEndCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> asList;     // ProfileLineEnds::AlsoLoneCr
    std::vector<std::string> asWritten;  // ProfileLineEnds::LfOrCrLf
};

class DocumentLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(DocumentLineEnds, EndWhereTheReadingSays) {
    const auto& c = GetParam();
    // Whatever counts as a line end, parsing must not normalise it: the list reading has to give
    // back the exact bytes it was built from, lone CRs included. The second reading relies on the
    // constructor's default, which is the one that ends lines at LF or CR LF.
    const ProfileDocument list(c.bytes, ProfileLineEnds::AlsoLoneCr);
    EXPECT_EQ(Entries(list), c.asList);
    EXPECT_EQ(list.Bytes(), c.bytes);
    EXPECT_EQ(Entries(ProfileDocument(c.bytes)), c.asWritten);
}

// In "[Files]\rFile1=a\n" the list reading sees a header and a key. The other reading sees one
// line, takes the header from it and ignores what follows the bracket, so File1 is lost. In
// "K=1\r\r\n" one CR belongs to the line ending and the other stays in the value. A CR at the
// start of a line is not skipped like a blank: "\rK=1" yields a key that begins with CR.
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

struct ShapeCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
};

class DocumentShapes : public ::testing::TestWithParam<ShapeCase> {};

// None of these shapes contains a CR without an LF after it, so both readings must give the same
// entries. A case with a lone CR belongs in the line end table above, where the two may differ.
TEST_P(DocumentShapes, FindEveryHeaderAndKey) {
    const auto& c = GetParam();
    EXPECT_EQ(Entries(ProfileDocument(c.bytes)), c.entries);
    EXPECT_EQ(Entries(ProfileDocument(c.bytes, ProfileLineEnds::AlsoLoneCr)), c.entries);
}

// A header without a closing bracket takes its name up to the line end, trimmed: "[A b \r\n" is "A
// b". "[]", "[" and "[ ]" all have the empty name, so the last two are repeats and their keys do
// not count. The case with NULs passes its length, 26 bytes, because a string built from the bare
// literal would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentShapes,
    ::testing::Values(
        ShapeCase{"BracketsInsideLinesHeadNothing", "[A]\nk=[B]\n x[C]\n;[D]\nj=2\n", {"[A]", "A|k=[B]", "A|j=2"}},
        ShapeCase{"IndentedHeader", "[A]\nk=1\n \t[B]\nj=2\n", {"[A]", "A|k=1", "[B]", "B|j=2"}},
        ShapeCase{"HeaderAtTheVeryStart", "[A]", {"[A]"}},
        ShapeCase{"HeaderWithoutClosingBracket", "[A b \r\nk=1\r\n[C", {"[A b]", "A b|k=1", "[C]"}},
        ShapeCase{"TextAfterTheClosingBracket", "[A] ; note ]\r\nk=1\r\n[B]x\nj=2", {"[A]", "A|k=1", "[B]", "B|j=2"}},
        ShapeCase{"NamesTrimmedAndFolded", "[ Ab ]\nk=1\n[aB]\nj=2\n", {"[Ab]", "Ab|k=1"}},
        ShapeCase{"EmptyNames", "[]\nk=1\n[\nj=2\n[ ]\nm=3\n", {"[]", "|k=1"}},
        ShapeCase{"LaterSectionsOfANameHoldNoKeys",
                  "[A]\nk=1\n[B]\nj=2\n[a]\nm=3\n[b]\nn=4\n[C]\np=5\n",
                  {"[A]", "A|k=1", "[B]", "B|j=2", "[C]", "C|p=5"}},
        ShapeCase{"RepeatedHeaderEndsTheKeysOfTheFirst",
                  "[A]\nk=1\n[A]\n[A]\nj=2\n[A]\r\nm=3\n[B]\nn=4",
                  {"[A]", "A|k=1", "[B]", "B|n=4"}},
        ShapeCase{"LinesWithAnEqualsSignThatAreNoKeys", "[A]\n;k=1\n=2\n  =3\n k = 4 \nj\n", {"[A]", "A|k=4"}},
        ShapeCase{"KeysBeforeAnyHeaderAreNone", "k=1\n[A]\nj=2\n", {"[A]", "A|j=2"}},
        ShapeCase{"UnendedKeyLine", "[A]\nk=1", {"[A]", "A|k=1"}},
        // A header's name is read eight bytes at a time where eight are left.
        ShapeCase{"NamesEndingInEveryByteOfAWord",
                  "[abcdefg]\nk=1\n[abcdefgh]\nk=2\n[abcdefghi\r\nk=3\n[abcdefghijklmno] x\nk=4\n[abcdefghijklmnop\n",
                  {"[abcdefg]", "abcdefg|k=1", "[abcdefgh]", "abcdefgh|k=2", "[abcdefghi]", "abcdefghi|k=3",
                   "[abcdefghijklmno]", "abcdefghijklmno|k=4", "[abcdefghijklmnop]"}},
        ShapeCase{"LineEndBeforeABracketInTheSameWord", "[ab\nk=1]\n[c]]\nj=2\n", {"[ab]", "ab|k=1]", "[c]", "c|j=2"}},
        ShapeCase{"NulsInNames",
                  std::string("[a\0b]\nk=1\n[\0\0\0\0\0\0\0\0\0]\nj=2\n", 26),
                  {std::string("[a\0b]", 5), std::string("a\0b|k=1", 7), std::string("[\0\0\0\0\0\0\0\0\0]", 11),
                   std::string("\0\0\0\0\0\0\0\0\0|j=2", 13)}},
        ShapeCase{"BracketAtTheVeryEnd", "[A]\nk=1\n[", {"[A]", "A|k=1", "[]"}},
        ShapeCase{"RunOfHeadersWithoutKeys",
                  "[a]\n[b]\r\n[c\n[d]\n[abcdefghijk]\n[e]",
                  {"[a]", "[b]", "[c]", "[d]", "[abcdefghijk]", "[e]"}}),
    quantavo::testing::CaseName());

// A run of one header repeated is passed over in steps that grow and shrink again: whatever
// its length, the line that ends it is found, and a differing line inside it too.
TEST(DocumentShapes, RunsOfARepeatedHeaderEndWhereTheyDo) {
    // A run of 0 is the plain case of one header, and each further step adds one repeat, so an
    // error in the step lengths shows at the exact run where it begins. The run length is printed
    // on failure.
    for (int run = 0; run < 70; ++run) {
        std::string repeated;
        for (int i = 0; i < run; ++i) {
            repeated += "[x]\n";
        }
        EXPECT_EQ(Entries(ProfileDocument("[x]\n" + repeated + "[y]\nk=1\n")),
                  (std::vector<std::string>{"[x]", "[y]", "y|k=1"}))
            << run;
        // The differing header [z] sits between two runs of equal length, so it must be found
        // after the first run, and the second run must still end in time for [y].
        EXPECT_EQ(Entries(ProfileDocument("[x]\n" + repeated + "[z]\n" + repeated + "[x]\n[y]\nk=1")),
                  (std::vector<std::string>{"[x]", "[z]", "[y]", "y|k=1"}))
            << run;
        // [X] differs in its bytes but folds to the same name, so it ends the run of equal lines
        // without opening a new section. Its j=2 therefore belongs to a repeat and is not listed.
        EXPECT_EQ(Entries(ProfileDocument("[x]\n" + repeated + "[X]\nj=2\n" + repeated)),
                  (std::vector<std::string>{"[x]"}))
            << run;
    }
}

// So are runs of a few headers in turn, with the lines between them, however many take turns.
TEST(DocumentShapes, RunsOfHeadersInTurnEndWhereTheyDo) {
    // The lines one header contributes to a cycle, and the entries they give the first time round.
    // The turns mix bare headers, headers with keys, a comment line and a CR LF ending, so the
    // repeated blocks differ in length and content.
    struct Turn {
        std::string lines;
        std::vector<std::string> entries;
    };
    const std::vector<Turn> turns{{"[a]\n", {"[a]"}},
                                  {"[b]\nk=1\n", {"[b]", "b|k=1"}},
                                  {"; c\n[c]\n", {"[c]"}},
                                  {"[d]\r\n", {"[d]"}},
                                  {"[e]\nj=2\n", {"[e]", "e|j=2"}}};
    // Cycles of two up to five headers are tried. Later rounds of a cycle only repeat names, so
    // the expected entries are those of a single round however often it is repeated.
    for (std::size_t taking = 2; taking <= turns.size(); ++taking) {
        std::string cycle;
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < taking; ++i) {
            cycle += turns[i].lines;
            entries.insert(entries.end(), turns[i].entries.begin(), turns[i].entries.end());
        }
        const auto ending = [&](const std::string& name) {
            auto expected = entries;
            expected.push_back("[" + name + "]");
            expected.push_back(name + "|m=3");
            return expected;
        };
        std::string repeated;
        // Starts at 1 because the expected list already holds the entries of one full round; with
        // no round in the file it would be wrong.
        for (int run = 1; run < 40; ++run) {
            repeated += cycle;
            EXPECT_EQ(Entries(ProfileDocument(repeated + "[y]\nm=3\n")), ending("y")) << taking << " " << run;
            EXPECT_EQ(Entries(ProfileDocument(repeated + "[z]\nm=3\n" + repeated)), ending("z"))
                << taking << " " << run;
        }
    }
}

// Names are placed in the table some way behind the reading: a name that comes again before
// its first place is taken still counts from its first section on.
TEST(DocumentShapes, ManySectionsAndTheirRepeatsAreEachFoundOnce) {
    constexpr int kNames = 50000;
    std::string file;
    for (int i = 0; i < 2 * kNames; ++i) {
        // The first half names the sections 0 to 49,999 in order. The second half brings them all
        // back in another order, as 7 shares no factor with 50,000: i = 50,000 gives 0 and i =
        // 50,001 gives 7.
        const int name = i < kNames ? i : (i * 7) % kNames;
        file += "[s" + std::to_string(name) + "]\nk=" + std::to_string(i) + "\n";
        if (i % 5 == 0) {
            file += "[S" + std::to_string(name) + "]\nk=again\n";
        }
        // Repeats the name from three sections back, so s0 returns just after s3 and s7 just after
        // s10. That is the close repeat, which can arrive before the first one has its place in
        // the table.
        if (i % 7 == 3 && i < kNames) {
            file += "[s" + std::to_string(i - 3) + "]\nk=again\n";
        }
    }
    const ProfileDocument document(file);
    EXPECT_EQ(document.Sections().size(), std::size_t{kNames});
    for (int name = 0; name < kNames; ++name) {
        ASSERT_EQ(document.Value("s" + std::to_string(name), "k"), std::to_string(name)) << name;
    }
    // The copy must be independent: after the edit it answers "changed" while the original still
    // answers "17".
    ProfileDocument edited = document;
    edited.Set("s17", "k", "changed");
    EXPECT_EQ(edited.Value("S17", "k"), "changed");
    EXPECT_EQ(document.Value("s17", "k"), "17");
    EXPECT_EQ(ProfileDocument(edited.Bytes()).Value("s17", "k"), "changed");
    // Replacing "17" by "changed" adds 7 bytes and takes 2 away, so the file grows by 5 and
    // nothing else may move.
    EXPECT_EQ(edited.Bytes().size(), file.size() + std::string("changed").size() - 2);
}

// Names are folded eight bytes at a time, and ASCII-only words otherwise than the others: a
// capital in any place of a name of any length, a Windows-1252 one too, finds its section.
TEST(DocumentShapes, SectionsAreFoundInAnyLetterCaseWhateverTheirLength) {
    const std::string lower = "abcdefghijklmnopqrstuvwxyz\xe0\xfe\x9a\x9c\x9e\xff";
    for (std::size_t length = 1; length <= 24; ++length) {
        for (std::size_t capital = 0; capital < length; ++capital) {
            std::string name;
            for (std::size_t i = 0; i < length; ++i) {
                // Steps of 5 through the 32 letters, started at the capital's position, mix ASCII
                // and high bytes differently from name to name.
                name += lower[(i * 5 + capital) % lower.size()];
            }
            std::string upper = name;
            const auto c = static_cast<unsigned char>(upper[capital]);
            // Three distances lead from a small letter to its capital in Windows-1252: 0xff goes
            // to 0x9f, 0x9a to 0x9e lie 0x10 above theirs, and the rest 0x20, as in 0x61 to 0x41
            // or 0xe0 to 0xc0.
            upper[capital] = static_cast<char>(c == 0xff ? 0x9f : c >= 0x9a && c <= 0x9e ? c - 0x10 : c - 0x20);
            const ProfileDocument document("[x]\nk=0\n[" + upper + "]\nk=1\n");
            EXPECT_EQ(document.Value(name, "K"), "1") << length << " " << capital;
            EXPECT_EQ(document.Value(upper, "k"), "1") << length << " " << capital;
            std::string other = name;
            // The underscore is not among the letters used, so this name differs from the stored
            // one at exactly one place and must not be found.
            other[capital] = '_';
            EXPECT_EQ(document.Value(other, "k"), std::nullopt) << length << " " << capital;
        }
    }
}

// A large file is read in stretches on threads of their own and entered in file order: a name
// that comes again in a later stretch, or twice across the end of one, counts from its first
// section; a file whose lines end in CR alone reads as one stretch.
TEST(DocumentShapes, SectionsOfALargeFileCountFromTheirFirstOne) {
    constexpr int kNames = 150000;
    std::string file;
    std::string list;
    for (int i = 0; i < 2 * kNames; ++i) {
        // The second half runs backwards, from 149,999 down to 0, so the names first seen at the
        // start of the file come back at its very end.
        const int name = i < kNames ? i : kNames - 1 - (i - kNames);
        const std::string header = "[s" + std::to_string(name) + "]";
        file += header + (i % 3 == 0 ? "\r\n" : "\n") + "k=" + std::to_string(i) + "\n";
        file += header + "\nk=again\n";
        list += header + "\rk=" + std::to_string(i) + "\r";
    }
    // Guards the test's own premise: with fewer names the file could shrink until it no longer
    // counts as large, and the checks below would pass without testing that.
    ASSERT_GT(file.size(), std::size_t{4} << 20);
    for (const auto& [bytes, lineEnds] :
         {std::pair{file, ProfileLineEnds::LfOrCrLf}, std::pair{list, ProfileLineEnds::AlsoLoneCr}}) {
        const ProfileDocument document(bytes, lineEnds);
        const auto sections = document.Sections();
        ASSERT_EQ(sections.size(), std::size_t{kNames});
        for (int name = 0; name < kNames; ++name) {
            // Sections are listed in the order of their first appearance, so position and number
            // agree although every name occurs four times.
            ASSERT_EQ(sections[static_cast<std::size_t>(name)], "s" + std::to_string(name));
            ASSERT_EQ(document.Value("S" + std::to_string(name), "k"), std::to_string(name)) << name;
        }
    }
}

// Removing a line between "a\r" and a blank "\n" would make them one CR LF, so a list reading
// takes no edits at all.
TEST(DocumentLineEnds, AListReadingTakesNoEdits) {
    ProfileDocument list("[S]\rK=1\rL=2\n\nM=3\n", ProfileLineEnds::AlsoLoneCr);
    EXPECT_THROW(list.Set("S", "K", "2"), std::logic_error);
    EXPECT_THROW(list.RemoveKey("S", "L"), std::logic_error);
    EXPECT_THROW(list.RemoveSection("S"), std::logic_error);
    // A refused edit must leave nothing half done, so the bytes are compared after all three
    // throws.
    EXPECT_EQ(list.Bytes(), "[S]\rK=1\rL=2\n\nM=3\n");
}

TEST(DocumentSize, MillionsOfBlankLinesRoundTripAndTakeEdits) {
    // 8,388,608 blank lines, used twice, so storage or time spent per blank line would show here.
    // L must land before the first run, directly after K=1, and J is replaced on a last line that
    // stays without an ending.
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
    // The first of equal keys supplies the value, hence "0", and Keys lists the name once.
    // Removing the key has to take all million lines, or the next one would become the value.
    EXPECT_EQ(document.Value("A", "K"), "0");
    EXPECT_EQ(document.Keys("A"), std::vector<std::string>{"k"});
    ASSERT_TRUE(document.RemoveKey("A", "k"));
    EXPECT_EQ(document.Bytes(), "[A]\n");
}

}  // namespace
