// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "setup/engine/testing/ListFakes.h"

namespace setup {
namespace {

using namespace std::chrono;
using quantavo::testing::FakeDriveTypes;
using quantavo::testing::FakeQualifier;
using quantavo::testing::TestGlobals;

// A parser with its doubles; each starts with no split file in progress.
struct ParserUnderTest {
    // Members are initialised in declaration order, so list has to stay last: its constructor is
    // given the profiles, globals and doubles declared above it.
    platform::ProfileService profiles;
    InstallGlobals globals = TestGlobals();
    FakeDriveTypes drives;
    FakeQualifier qualifier;
    quantavo::testing::ScriptedSetupUi ui;
    // The tests hand their lines straight to ParseFileLine, so none of them writes a list file
    // under this name.
    SetupList list{profiles, "unused.lst", globals, drives, qualifier, ui};
};

// Each test gets a new parser, but all lines within one test share it. A line that opened a split
// would therefore change how the next line of the same test is judged.
class FileLineTest : public ::testing::Test {
protected:
    // The same entry is filled by every call in a test, so a value left over from an earlier line
    // would show up in the checks of a later one.
    bool Parse(std::string_view line) { return parser.list.ParseFileLine(line, entry); }

    ParserUnderTest parser;
    // Shorthand for the double inside parser. It binds to a member of parser and so must be
    // declared after it.
    FakeQualifier& qualifier = parser.qualifier;
    FileEntry entry;
};

// The ten comma-separated fields are, in order: disk, split mark, source name, destination name,
// directory, registration, shared mark, date, size and version. The second field is empty here,
// which is why IsSplit is false.
TEST_F(FileLineTest, FullLine) {
    ASSERT_TRUE(Parse("2,,QUANTAVO.EX_,QUANTAVO.EXE,$(AppPath),$(EXESELFREGISTER),,1/2/97,12345,3.1.0.12"));
    EXPECT_EQ(entry.DiskNumber, 2);
    EXPECT_FALSE(entry.IsSplit);
    EXPECT_EQ(entry.SourceName, "QUANTAVO.EX_");
    EXPECT_EQ(entry.DestName, "QUANTAVO.EXE");
    EXPECT_EQ(entry.DestDir, "C:\\QUANTAVO\\");
    // The registration field keeps its macro as written, while the directory field just above it
    // has its macro expanded.
    EXPECT_EQ(entry.RegisterAs, "$(EXESELFREGISTER)");
    EXPECT_FALSE(entry.IsShared);
    EXPECT_FALSE(entry.IsSystemFile);
    EXPECT_EQ(entry.FileDate, 1997y / January / 2);
    EXPECT_EQ(entry.FileSize, 12345);
    EXPECT_EQ(entry.Version.Major(), 3);
    EXPECT_EQ(entry.Version.Minor(), 1);
    EXPECT_EQ(entry.Version.Build(), 0);
    EXPECT_EQ(entry.Version.Revision(), 12);
    EXPECT_FALSE(qualifier.flagsSeen) << "destination fields are qualified quietly, existing or not";
}

// The line goes in; the other members are the values the entry must hold once the line has been
// accepted.
struct FieldCase {
    const char* line;
    const char* source;
    const char* dest;
    const char* destDir;
    bool shared;
    bool system;
};

TEST_F(FileLineTest, NamesAndDestinations) {
    // Quotes let a name contain commas, and blanks around a name are dropped. A relative directory
    // lands below the application directory, so SUB gives C:\QUANTAVO\SUB\, while one with its own
    // drive is kept. The directory and shared macros match in any case. $(WinSysPathSysFile)
    // expands to the same place as $(WinSysPath) but also marks the entry as a system file.
    const FieldCase cases[] = {
        {"1,,\"A,B.TXT\",\"My, File.TXT\",$(AppPath),,,1/2/97,10", "A,B.TXT", "My, File.TXT", "C:\\QUANTAVO\\", false,
         false},
        {"1,, \"A.TXT\" ,  B.TXT ,$(AppPath),,,1/2/97,10", "A.TXT", "B.TXT", "C:\\QUANTAVO\\", false, false},
        {"1,,A,B,$(AppPath)\\SUB,,,1/2/97,10", "A", "B", "C:\\QUANTAVO\\SUB\\", false, false},
        {"1,,A,B,SUB,,,1/2/97,10", "A", "B", "C:\\QUANTAVO\\SUB\\", false, false},
        {"1,,A,B,D:\\OTHER,,,1/2/97,10", "A", "B", "D:\\OTHER\\", false, false},
        {"1,,A,B,$(WinSysPathSysFile),,,1/2/97,10", "A", "B", "W:\\SYSTEM\\", false, true},
        {"1,,A,B,$(winsyspathsysfile)\\X,,,1/2/97,10", "A", "B", "W:\\SYSTEM\\X\\", false, true},
        {"1,,A,B,$(WinSysPath),,$(Shared),1/2/97,10", "A", "B", "W:\\SYSTEM\\", true, false},
        {"1,,A,B,$(CommonFiles),,$(SHARED),1/2/97,10", "A", "B", "W:\\", true, false},
    };
    for (const FieldCase& c : cases) {
        // A rejected line ends the test here, since the checks below would otherwise compare
        // values that may belong to the previous case.
        ASSERT_TRUE(Parse(c.line)) << c.line;
        EXPECT_EQ(entry.SourceName, c.source) << c.line;
        EXPECT_EQ(entry.DestName, c.dest) << c.line;
        EXPECT_EQ(entry.DestDir, c.destDir) << c.line;
        EXPECT_EQ(entry.IsShared, c.shared) << c.line;
        EXPECT_EQ(entry.IsSystemFile, c.system) << c.line;
    }
}

// Blanks around the registration field survive, unlike those around the two name fields.
TEST_F(FileLineTest, RegisterAsIsKeptVerbatim) {
    ASSERT_TRUE(Parse("1,,A,B,$(AppPath), Quant Reg.REG ,,1/2/97,10"));
    EXPECT_EQ(entry.RegisterAs, " Quant Reg.REG ");
}

// The size is wider than 32 bits because the table goes up to 2^53.
struct NumberCase {
    const char* line;
    int disk;
    bool split;
    long long size;
    bool hasVersion;
};

TEST_F(FileLineTest, DiskSplitSizeAndVersionPresence) {
    // Numbers are rounded before they are judged: disk 1.5 becomes 2, and size -0.4 becomes 0 and
    // passes although a negative size is refused. Text after the digits is ignored, so 12kb is 12,
    // and an empty size is 0. A comma after the size is enough to make a version present, even
    // with nothing behind it, as the row for disk 3 shows.
    const NumberCase cases[] = {
        {"1,,A,B,$(AppPath),,,1/2/97,10", 1, false, 10, false},
        {"1.5,,A,B,$(AppPath),,,1/2/97,10", 2, false, 10, false},
        {" 3 ,,A,B,$(AppPath),,,1/2/97,10,", 3, false, 10, true},
        {"1,,A,B,$(AppPath),,,1/2/97,-0.4", 1, false, 0, false},
        {"1,,A,B,$(AppPath),,,1/2/97,", 1, false, 0, false},
        {"1,,A,B,$(AppPath),,,1/2/97,12kb,1.0", 1, false, 12, true},
        {"1,,A,B,$(AppPath),,,1/2/97,5000000000,1.0", 1, false, 5000000000LL, true},
        {"1,,A,B,$(AppPath),,,1/2/97,9007199254740992", 1, false, 9007199254740992LL, false},  // 2^53
    };
    for (const NumberCase& c : cases) {
        ASSERT_TRUE(Parse(c.line)) << c.line;
        EXPECT_EQ(entry.DiskNumber, c.disk) << c.line;
        EXPECT_EQ(entry.IsSplit, c.split) << c.line;
        EXPECT_EQ(entry.FileSize, c.size) << c.line;
        EXPECT_EQ(entry.Version.HasVersion(), c.hasVersion) << c.line;
    }
}

// Word 2 holds major in its high half and minor in its low half; word 3 holds build and revision
// the same way. So 4.0 gives 0x00040000 and 0, and 1.2.3.4.5 gives 0x00010002 and 0x00030004, with
// the fifth piece ignored.
TEST_F(FileLineTest, VersionPieces) {
    ASSERT_TRUE(Parse("1,,A,B,$(AppPath),,,1/2/97,10,4.0"));
    EXPECT_EQ(entry.Version.words[2], 0x00040000u);
    EXPECT_EQ(entry.Version.words[3], 0u);
    ASSERT_TRUE(Parse("1,,A,B,$(AppPath),,,1/2/97,10,1.2.3.4.5"));
    EXPECT_EQ(entry.Version.words[2], 0x00010002u);
    EXPECT_EQ(entry.Version.words[3], 0x00030004u);
    // 70000 does not fit in 16 bits, so the version becomes zero, yet the line itself stays valid.
    ASSERT_TRUE(Parse("1,,A,B,$(AppPath),,,1/2/97,10,70000"));
    EXPECT_EQ(entry.Version.words[2], 0u);
    EXPECT_EQ(entry.Version.words[3], 0u);
    // One negative piece in any position clears the whole version: 2.-1.3.4 does not keep its 2.
    // The line is still accepted.
    for (const char* line : {"1,,A,B,$(AppPath),,,1/2/97,10,-1", "1,,A,B,$(AppPath),,,1/2/97,10,2.-1.3.4",
                             "1,,A,B,$(AppPath),,,1/2/97,10,1.2.3.-2"}) {
        ASSERT_TRUE(Parse(line));
        EXPECT_EQ(entry.Version.words[2], 0u) << line;
        EXPECT_EQ(entry.Version.words[3], 0u) << line;
    }
    ASSERT_TRUE(Parse("1,,A,B,$(AppPath),,,1/2/97,10,1.-0"));  // zero, not negative
    EXPECT_EQ(entry.Version.words[2], 0x00010000u);
}

// The time may follow the date but is dropped; the entry keeps the day alone.
TEST_F(FileLineTest, DateWithATime) {
    ASSERT_TRUE(Parse("1,,A,B,$(AppPath),,,1/2/97 10:30:00,10"));
    EXPECT_EQ(entry.FileDate, 1997y / January / 2);
}

TEST_F(FileLineTest, InvalidLines) {
    // A disk of 0.4 rounds to 0 and is refused like 0, and X counts as no number. Names may not
    // start with a double separator, and a destination name may hold no directory part, nor be "."
    // or "..". The system file macro cannot be combined with $(Shared). The date must be
    // month/day/year, so 13/2/97 has no valid month. 9007199254740994 is 2^53 + 2, the next whole
    // number above 2^53 that a double can hold.
    const char* cases[] = {
        "",
        "1",
        "1,",
        "0,,A,B,$(AppPath),,,1/2/97,10",
        "-1,,A,B,$(AppPath),,,1/2/97,10",
        "X,,A,B,$(AppPath),,,1/2/97,10",
        "0.4,,A,B,$(AppPath),,,1/2/97,10",
        "70000,,A,B,$(AppPath),,,1/2/97,10",
        "1,,,B,$(AppPath),,,1/2/97,10",
        "1,,A,,$(AppPath),,,1/2/97,10",
        "1,,A",
        "1,,A,B",  // no split in progress: a full line is needed
        "1,,\"A\"x,B,$(AppPath),,,1/2/97,10",
        "1,,\"A,B,$(AppPath),,,1/2/97,10",
        "1,,\\\\SRV\\A,B,$(AppPath),,,1/2/97,10",
        "1,,A,//SRV/B,$(AppPath),,,1/2/97,10",
        "1,,A,..\\VICTIM.DLL,$(AppPath),,,1/2/97,10",  // a destination name names a file of its directory
        "1,,A,SUB/B.DLL,$(AppPath),,,1/2/97,10",
        "1,,A,\\B.DLL,$(AppPath),,,1/2/97,10",
        "1,,A,..,$(AppPath),,,1/2/97,10",
        "1,,A,\".\",$(AppPath),,,1/2/97,10",
        "1,,A,B,$(AppPath)",
        "1,,A,B,$(AppPath),",
        "1,,A,B,$(AppPath),,",
        "1,,A,B,$(AppPath),,,1/2/97",
        "1,,A,B,C:,,,1/2/97,10",  // not qualifiable
        "1,,A,B,\\\\SRV\\SHARE,,,1/2/97,10",
        "1,,A,B,$(WinSysPathSysFile),,$(Shared),1/2/97,10",
        "1,,A,B,$(AppPath),,Shared,1/2/97,10",
        "1,,A,B,$(AppPath),,,13/2/97,10",
        "1,,A,B,$(AppPath),,,1997-02-01,10",
        "1,,A,B,$(AppPath),,,,10",
        "1,,A,B,$(AppPath),,,1/2/97,-1",
        "1,,A,B,$(AppPath),,,1/2/97,-5,1.0",
        "1,,A,B,$(AppPath),,,1/2/97,99999999999999999999",  // beyond 64 bits
        "1,,A,B,$(AppPath),,,1/2/97,4611686018427387904",   // 2^62: no real file, and sums would wrap
        "1,,A,B,$(AppPath),,,1/2/97,9007199254740994",      // just above 2^53
    };
    // The split mark is empty or absent in every row, so no row opens a split and each is judged
    // as an ordinary entry, although they share one parser.
    for (const char* line : cases) {
        EXPECT_FALSE(Parse(line)) << line;
    }
}

// A destination longer than any path of the host is an invalid line, never handed on.
TEST_F(FileLineTest, DestinationsBeyondThePathLimit) {
    // The text has 3 + PATH_MAX - 10 characters, so it stays below the limit even with a separator
    // added. It shows that the refusals below come from the length and not from the shape of the
    // line.
    const std::string nearLimit = "C:\\" + std::string(PATH_MAX - 10, 'D');
    EXPECT_TRUE(Parse("1,,A,B," + nearLimit + ",,,1/2/97,10"));
    // Taken after the accepted line, which may have used the qualifier itself.
    const int callsBefore = qualifier.calls;
    for (const std::size_t length : {std::size_t{PATH_MAX}, std::size_t{5} << 20}) {
        std::string deep = "C:";
        // Each step adds four characters to the two of "C:", so the text ends at the wanted length
        // or just past it: where PATH_MAX is 4096, the first one is 2 + 4 * 1024 = 4098 long. The
        // second length is 5 MiB.
        while (deep.size() < length) {
            deep += "\\SUB";
        }
        EXPECT_FALSE(Parse("1,,A,B," + deep + ",,,1/2/97,10")) << length;
    }
    // An unchanged count proves that the length is checked before the qualifier is asked.
    EXPECT_EQ(qualifier.calls, callsBefore);
}

TEST_F(FileLineTest, QualifiedDestinationMustNotBeANetworkPath) {
    // The written directory is harmless text; only the qualified answer is a network path. The
    // check has to look at the answer too, not just at the field.
    qualifier.answers["C:\\QUANTAVO\\NET"] = "\\\\SERVER\\SHARE\\";
    EXPECT_FALSE(Parse("1,,A,B,NET,,,1/2/97,10"));
    // The qualifier receives the relative directory already joined to the application directory
    // and without a closing separator. Seeing this text also proves that the refusal came after it
    // was asked.
    EXPECT_EQ(qualifier.lastText, "C:\\QUANTAVO\\NET");
}

struct SplitLine {
    const char* line;
    bool valid;
};

// The lines of one case run in order through one parser, because each result depends on the split
// state the earlier lines left.
struct SplitCase {
    const char* name;
    std::vector<SplitLine> lines;
};

TEST(SplitBookkeeping, SequencesOfEntries) {
    const SplitCase cases[] = {
        {"three pieces, continuations stop after the names",
         {{"1,1,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true},
          {"2,1,BIG.2,BIG.DLL", true},
          {"3,,BIG.3,BIG.DLL", true},
          {"3,,OTHER,OTHER.TXT,$(AppPath),,,1/2/97,5", true}}},
        {"a continuation names the file without regard to case",
         {{"1,x,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true}, {"2,,BIG.2,big.dll", true}}},
        {"a continuation may also be a full line",
         {{"1,x,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true}, {"2,,BIG.2,BIG.DLL,$(AppPath),,,1/2/97,100", true}}},
        {"a full continuation in the first piece's directory, written another way",
         {{"1,x,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true},
          {"2,x,BIG.2,BIG.DLL,c:\\quantavo\\,,,1/2/97,100", true},
          {"3,,BIG.3,BIG.DLL,$(AppPath),,,1/2/97,100", true}}},
        {"a full continuation in another directory",
         {{"1,x,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true}, {"2,,BIG.2,BIG.DLL,$(WinPath),,,1/2/97,100", false}}},
        {"a continuation whose name differs",
         {{"1,1,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true}, {"2,,BIG.2,OTHER.DLL", false}}},
        {"a middle piece whose name differs",
         {{"1,1,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true}, {"2,1,BIG.2,BIG2.DLL", false}}},
        {"a normal full entry while a split is in progress",
         {{"1,1,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true}, {"2,,A.TXT,A.TXT,$(AppPath),,,1/2/97,100", false}}},
        {"a first piece needs its destination", {{"1,1,BIG.1,BIG.DLL", false}}},
        {"once the split is done, names alone are not enough",
         {{"1,1,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", true},
          {"2,,BIG.2,BIG.DLL", true},
          {"2,,BIG.3,BIG.DLL", false}}},
    };
    for (const SplitCase& c : cases) {
        // A new parser for each case, since several cases end with a split still open and would
        // spoil the first line of the next.
        ParserUnderTest parser;
        for (const SplitLine& line : c.lines) {
            FileEntry entry;
            EXPECT_EQ(parser.list.ParseFileLine(line.line, entry), line.valid) << c.name << ": " << line.line;
        }
    }
}

// The entry is reused on purpose: the first line fills directory, size and version, and the short
// continuation must leave none of these behind.
TEST(SplitBookkeeping, ContinuationHasNoDestinationAndNoVersion) {
    ParserUnderTest parser;
    SetupList& list = parser.list;
    FileEntry entry;
    ASSERT_TRUE(list.ParseFileLine("1,1,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100,2.0", entry));
    EXPECT_TRUE(entry.IsSplit);
    // The name of the split file is kept until the piece without a mark has been read; after that
    // the text is empty.
    EXPECT_EQ(list.SplitInProgress(), "BIG.DLL");
    ASSERT_TRUE(list.ParseFileLine("2,,BIG.2,BIG.DLL", entry));
    EXPECT_EQ(entry.DiskNumber, 2);
    EXPECT_FALSE(entry.IsSplit);
    EXPECT_EQ(entry.SourceName, "BIG.2");
    EXPECT_TRUE(entry.DestDir.empty());
    EXPECT_FALSE(entry.Version.HasVersion());
    EXPECT_EQ(entry.FileSize, 0);
    EXPECT_EQ(list.SplitInProgress(), "");
}

// The directory on a full continuation serves only to check it against the first piece. The entry
// reports it as empty, so IsContinuation is what tells such a piece from an ordinary entry.
TEST(SplitBookkeeping, AFullContinuationIsAPieceWithoutADestination) {
    ParserUnderTest parser;
    FileEntry entry;
    ASSERT_TRUE(parser.list.ParseFileLine("1,x,BIG.1,BIG.DLL,$(AppPath),,,1/2/97,100", entry));
    EXPECT_FALSE(entry.IsContinuation);
    EXPECT_EQ(entry.DestDir, "C:\\QUANTAVO\\");
    ASSERT_TRUE(parser.list.ParseFileLine("2,,BIG.2,BIG.DLL,$(AppPath),,,1/2/97,100", entry));
    EXPECT_TRUE(entry.IsContinuation);
    EXPECT_TRUE(entry.DestDir.empty());
    // With the split closed by the line before, the same full form is an ordinary entry again.
    ASSERT_TRUE(parser.list.ParseFileLine("2,,NEXT,NEXT.DLL,$(AppPath),,,1/2/97,100", entry));
    EXPECT_FALSE(entry.IsContinuation);
}

}  // namespace
}  // namespace setup
