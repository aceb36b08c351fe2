// SPDX-License-Identifier: LicenseRef-Quantavo
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <utility>
#include <vector>
#include <cstdlib>

#include <gmock/gmock.h>

#include "ProfileFixture.h"
#include "platform/ProfileDocument.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One file and one lookup in it. The file holds raw bytes in Windows-1252, while section, key and
// expected value are UTF-8, as callers pass them.
struct ReadCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::string expected;  // "<missing>" when the default must come back
};

class ProfileRead : public ProfileFixture, public ::testing::WithParamInterface<ReadCase> {};

// The default handed in is a text that no case stores, so a key that exists with an empty value
// can be told from one that is absent.
TEST_P(ProfileRead, FindsTheValueWindowsWould) {
    const auto& c = GetParam();
    Put(file_, c.file);
    EXPECT_EQ(profiles_.ReadString(file_, c.section, c.key, "<missing>"), c.expected);
}

// In the accented case the file has the single byte C4 for the capital letter, and the lookup asks
// with C3 A4, the small letter in UTF-8, so it takes both conversion and folding to match. The NUL
// case passes lengths of 10 and 3 because the literals would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"SectionAndKeyIgnoreCase", "[Quantavo]\r\nSaveSettings=True\r\n", "QUANTAVO",
                               "savesettings", "True"},
                      ReadCase{"AccentedSectionFoldsToo", "[\xC4rger]\r\nK=1\r\n", "\xC3\xA4RGER", "k", "1"},
                      ReadCase{"BlanksAroundEqualsTrimmed", "[S]\r\n  Top  =  1200 \t\r\n", "S", "Top", "1200"},
                      ReadCase{"IndentedHeaderAndBlanksInBrackets", "  [ S ]  \nK=v\n", "s", "K", "v"},
                      ReadCase{"EmptyValueIsNotMissing", "[S]\r\nTop=\r\n", "S", "Top", ""},
                      ReadCase{"MatchingQuotesStripped", "[S]\r\nK=\" padded \"\r\n", "S", "K", " padded "},
                      ReadCase{"LoneQuoteKept", "[S]\r\nK=\"open\r\n", "S", "K", "\"open"},
                      ReadCase{"OnlyTheFirstEqualsSplits", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
                      ReadCase{"FirstDuplicateKeyWins", "[S]\r\nK=first\r\nk=second\r\n", "S", "K", "first"},
                      ReadCase{"FirstDuplicateSectionWins", "[S]\r\nK=first\r\n[s]\r\nK=second\r\n", "S", "K", "first"},
                      ReadCase{"CommentLineIsNoKey", "[S]\r\n;K=commented\r\n", "S", "K", "<missing>"},
                      ReadCase{"IndentedCommentIsNoKey", "[S]\r\n   ;K=commented\r\n", "S", "K", "<missing>"},
                      ReadCase{"LineWithoutEqualsIsNoKey", "[S]\r\nK\r\n", "S", "K", "<missing>"},
                      ReadCase{"KeyBeforeAnySectionBelongsToNone", "K=stray\r\n[S]\r\n", "S", "K", "<missing>"},
                      ReadCase{"KeyOfAnotherSection", "[A]\r\nK=a\r\n[B]\r\nJ=b\r\n", "B", "K", "<missing>"},
                      ReadCase{"LastLineWithoutEnding", "[S]\r\nK=end", "S", "K", "end"},
                      ReadCase{"LoneCarriageReturnAtEnd", "[S]\nK=v\r", "S", "K", "v"},
                      ReadCase{"LoneLineFeedFile", "[S]\nK=lf\n", "S", "K", "lf"},
                      ReadCase{"NulBytesDoNotCut", std::string("[S]\nK=a\0b\n", 10), "S", "K", std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFixture, MissingFileReadsAsAllKeysMissing) {
    EXPECT_EQ(profiles_.ReadString(file_, "Quantavo", "Top", "dflt"), "dflt");
    EXPECT_THAT(profiles_.ReadKeys(file_, "Quantavo"), IsEmpty());
    EXPECT_THAT(profiles_.ReadSections(file_), IsEmpty());
    // Deleting what is not there counts as success, since the wanted state already holds. It must
    // not reach the disk: a write here would leave an empty file or a new directory behind.
    EXPECT_TRUE(profiles_.DeleteKey(file_, "Quantavo", "Top"));
    EXPECT_TRUE(profiles_.DeleteSection(file_, "Quantavo"));
    EXPECT_FALSE(std::filesystem::exists(file_)) << "deleting from nothing must not create the file";
    EXPECT_TRUE(profiles_.DeleteKey(dir_ / "absent" / "quantavo.ini", "Quantavo", "Top"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "absent")) << "nor its directory";
}

TEST_F(ProfileFixture, KeysAndSectionsInFileOrderOnceEach) {
    // Of these lines only z and A are keys of B: the first line precedes any header, ";c" is a
    // comment, "noequals" has no equals sign and Z repeats z. The later [b] is the same section
    // again, so its q is not listed.
    Put(file_, "K=stray\r\n[B]\r\nz=1\r\n;c=2\r\nnoequals\r\nA=3\r\nZ=4\r\n[a]\r\n[b]\r\nq=5\r\n");
    EXPECT_THAT(profiles_.ReadSections(file_), ElementsAre("B", "a"));
    EXPECT_THAT(profiles_.ReadKeys(file_, "b"), ElementsAre("z", "A"));
    // This finds [a], which exists but has no keys, so the list is empty just as it is for an
    // absent section.
    EXPECT_THAT(profiles_.ReadKeys(file_, "A"), IsEmpty());
}

// The whole file before and after one write. The after text holds the untouched lines too, so a
// change in spacing, spelling or line endings elsewhere fails the case.
struct WriteCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class ProfileWrite : public ProfileFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatItMust) {
    const auto& c = GetParam();
    Put(file_, c.before);
    ASSERT_TRUE(profiles_.WriteString(file_, c.section, c.key, c.value));
    EXPECT_EQ(Get(file_), c.after);
    // Reads back through the service that wrote, so what it now holds for the file must agree with
    // the bytes on disk.
    EXPECT_EQ(profiles_.ReadString(file_, c.section, c.key, "<missing>"), c.value);
}

// One section with blanks around an equals sign, a line that is no key, and a comment and a blank
// line after the last key: the places where a rewrite could disturb the layout or insert at the
// wrong line.
const std::string kLayout =
    "; settings\r\n"
    "\r\n"
    "[Quantavo]\r\n"
    "Top = 1200\r\n"
    "  odd line\r\n"
    "Left=0\r\n"
    "; trailing comment\r\n"
    "\r\n"
    "[Preferences]\r\n"
    "AccFormat=14\r\n";

// Replacing changes the value alone: "Top = 1200" set through "top" becomes "Top = 99". A last
// line ending in a lone CR is completed with the missing LF, so "K=1\r" becomes "K=1\r\n", while
// the new J=2 ends in LF like the first line. An empty file has no line ending to follow and gets
// CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"ReplaceKeepsSpellingAndSpacing", kLayout, "QUANTAVO", "top", "99",
                  "; settings\r\n\r\n[Quantavo]\r\nTop = 99\r\n  odd line\r\nLeft=0\r\n; trailing comment\r\n"
                  "\r\n[Preferences]\r\nAccFormat=14\r\n"},
        WriteCase{"NewKeyAfterLastKeyLine", kLayout, "Quantavo", "AOT", "False",
                  "; settings\r\n\r\n[Quantavo]\r\nTop = 1200\r\n  odd line\r\nLeft=0\r\nAOT=False\r\n"
                  "; trailing comment\r\n\r\n[Preferences]\r\nAccFormat=14\r\n"},
        WriteCase{"NewSectionAtEndAfterBlankLine", kLayout, "Results", "Top", "1200",
                  kLayout + "\r\n[Results]\r\nTop=1200\r\n"},
        WriteCase{"NoSecondBlankLine", "[A]\r\nK=1\r\n\r\n", "B", "J", "2", "[A]\r\nK=1\r\n\r\n[B]\r\nJ=2\r\n"},
        WriteCase{"UnendedLastLineGetsEnding", "[A]\r\nK=1", "A", "J", "2", "[A]\r\nK=1\r\nJ=2\r\n"},
        WriteCase{"UnendedLastLineBeforeNewSection", "[A]\r\nK=1", "B", "J", "2", "[A]\r\nK=1\r\n\r\n[B]\r\nJ=2\r\n"},
        WriteCase{"KeyIntoEmptySection", "[A]\r\n\r\n[B]\r\n", "a", "K", "v", "[A]\r\nK=v\r\n\r\n[B]\r\n"},
        WriteCase{"LoneCarriageReturnAtEndCompleted", "[A]\nK=1\r", "A", "J", "2", "[A]\nK=1\r\nJ=2\n"},
        WriteCase{"LineFeedFileStaysLineFeed", "[A]\nK=1\n", "A", "J", "2", "[A]\nK=1\nJ=2\n"},
        WriteCase{"ReplaceOnlyFirstDuplicate", "[A]\r\nK=1\r\nK=2\r\n", "A", "k", "3", "[A]\r\nK=3\r\nK=2\r\n"},
        WriteCase{"EmptyValue", "[A]\r\nK=1\r\n", "A", "K", "", "[A]\r\nK=\r\n"},
        WriteCase{"NewFileIsCrLf", "", "Application", "VerNo", "v3.00", "[Application]\r\nVerNo=v3.00\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFixture, FirstSaveCreatesSectionsInTheOrderWritten) {
    const std::vector<std::array<std::string, 3>> writes = {{"Application", "AppPath", "/opt/quantavo"},
                                                            {"Application", "VerNo", "v3.00"},
                                                            {"Quantavo", "Top", "1200"},
                                                            {"Quantavo", "Left", "400"},
                                                            {"Conversions", "LastConvType", "0"},
                                                            {"Conversions", "ConvUnitSet0", "0;1"},
                                                            {"Preferences", "ForeColor", "65280"},
                                                            {"Preferences", "AccFormat", "14"}};
    for (const auto& [section, key, value] : writes) {
        // Each value is a write of its own into a directory that does not exist before the first
        // one. Later sections are set off by a blank line, but the first one starts the file
        // directly.
        ASSERT_TRUE(profiles_.WriteString(dir_ / "new" / "quantavo.ini", section, key, value));
    }
    EXPECT_EQ(Get(dir_ / "new" / "quantavo.ini"),
              "[Application]\r\nAppPath=/opt/quantavo\r\nVerNo=v3.00\r\n\r\n"
              "[Quantavo]\r\nTop=1200\r\nLeft=400\r\n\r\n"
              "[Conversions]\r\nLastConvType=0\r\nConvUnitSet0=0;1\r\n\r\n"
              "[Preferences]\r\nForeColor=65280\r\nAccFormat=14\r\n");
}

TEST_F(ProfileFixture, DeleteKeyRemovesEveryCopyInItsSectionOnly) {
    Put(file_, "[A]\r\nK=1\r\n;K=comment\r\nJ=2\r\nk=3\r\n[B]\r\nK=4\r\n");
    // Takes K=1 and k=3 from the section. The comment that looks like the key stays, and so does
    // the K of [B].
    ASSERT_TRUE(profiles_.DeleteKey(file_, "a", "K"));
    EXPECT_EQ(Get(file_), "[A]\r\n;K=comment\r\nJ=2\r\n[B]\r\nK=4\r\n");
    EXPECT_EQ(profiles_.ReadString(file_, "A", "K", "gone"), "gone");
    // Deleting an absent key must not rewrite the file, even with equal bytes. The modification
    // time is what reveals a needless write.
    const auto unchanged = std::filesystem::last_write_time(file_);
    ASSERT_TRUE(profiles_.DeleteKey(file_, "A", "Nope"));
    EXPECT_EQ(std::filesystem::last_write_time(file_), unchanged);
}

TEST_F(ProfileFixture, DeleteSectionTakesItsLinesAndDuplicates) {
    // A section reaches up to the next header, so the blank line after K=1 goes with [A], and the
    // later [a] goes too because it has the same name. The comment above the first header belongs
    // to no section and stays.
    Put(file_, "; head\r\n[A]\r\nK=1\r\n\r\n[B]\r\nJ=2\r\n[a]\r\nK=3\r\n");
    ASSERT_TRUE(profiles_.DeleteSection(file_, "A"));
    EXPECT_EQ(Get(file_), "; head\r\n[B]\r\nJ=2\r\n");
    EXPECT_THAT(profiles_.ReadSections(file_), ElementsAre("B"));
}

TEST_F(ProfileFixture, DeleteFileThenReadsAreDefaults) {
    ASSERT_TRUE(profiles_.WriteString(file_, "Quantavo", "VerNo", "v2.00"));
    ASSERT_TRUE(profiles_.DeleteFile(file_));
    EXPECT_FALSE(std::filesystem::exists(file_));
    // The value was written through this same service a moment ago, so a cached copy must not
    // outlive the file.
    EXPECT_EQ(profiles_.ReadString(file_, "Quantavo", "VerNo", "9999"), "9999");
    EXPECT_TRUE(profiles_.DeleteFile(file_)) << "an absent file is already deleted";
}

TEST_F(ProfileFixture, Windows1252OnDiskUtf8InMemory) {
    // Letters that Windows-1252 has take one byte on disk, C3 A5 becoming E5. The arrow in Unit2
    // has no place there and is stored as a question mark, while the euro sign after it becomes
    // 80.
    ASSERT_TRUE(profiles_.WriteString(file_, "UserDefConv0", "Unit0", "\xC3\xA5ngstr\xC3\xB6m|1e-10|\xC3\x85"));
    ASSERT_TRUE(profiles_.WriteString(file_, "UserDefConv0", "Unit1", "\xC2\xB5"));
    ASSERT_TRUE(profiles_.WriteString(file_, "UserDefConv0", "Unit2", "\xE2\x86\x92 \xE2\x82\xAC"));
    EXPECT_EQ(Get(file_), "[UserDefConv0]\r\nUnit0=\xE5ngstr\xF6m|1e-10|\xC5\r\nUnit1=\xB5\r\nUnit2=? \x80\r\n");

    platform::ProfileService fresh;  // reads the bytes from disk, not from this cache
    EXPECT_EQ(fresh.ReadString(file_, "userdefconv0", "UNIT0", ""), "\xC3\xA5ngstr\xC3\xB6m|1e-10|\xC3\x85");
    EXPECT_EQ(fresh.ReadString(file_, "UserDefConv0", "Unit1", ""), "\xC2\xB5");
    // The arrow does not come back: a character replaced on writing is lost for good, yet the
    // write itself reports success.
    EXPECT_EQ(fresh.ReadString(file_, "UserDefConv0", "Unit2", ""), "? \xE2\x82\xAC");
}

TEST_F(ProfileFixture, EveryByteOfAForeignFileSurvivesAWrite) {
    using namespace std::string_literals;
    // The bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252, so a conversion to text
    // and back could lose them. The s suffix keeps the literal whole past its NUL.
    const auto odd = "[S]\nK=1\r\n\x81\x8D\x8F\x90\x9D\r\nbin\0ary\rstray\n\xFF"s;
    Put(file_, odd);
    ASSERT_TRUE(profiles_.WriteString(file_, "New", "K", "v"));
    // Two line feeds are added before the header: one ends the unfinished last line, the other is
    // the blank line between sections.
    EXPECT_EQ(Get(file_), odd + "\n\n[New]\nK=v\n") << "new lines follow the file's first line ending";
}

// Input that could not be read back as it was given, because it would change the structure of the
// file once written.
struct RefusedCase {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

class ProfileRefusal : public ProfileFixture, public ::testing::WithParamInterface<RefusedCase> {};

// Refusal must come before any change, so the file is compared byte for byte with what it held.
TEST_P(ProfileRefusal, InputThatWouldAddLinesIsRefused) {
    const auto& c = GetParam();
    const std::string before = "[S]\r\nK=1\r\n";
    Put(file_, before);
    EXPECT_FALSE(profiles_.WriteString(file_, c.section, c.key, c.value));
    EXPECT_EQ(Get(file_), before);
}

// Written as it stands, the first value would add a header and a key of its own. The key "A=B"
// would read back as A with the value "B=1", ";K" as a comment and "[K]" as a header. A key of one
// blank is empty after trimming, so it is refused like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRefusal,
    ::testing::Values(RefusedCase{"LineFeedInValue", "S", "K", "1\r\n[Evil]\r\nX=1"},
                      RefusedCase{"CarriageReturnInKey", "S", "K\rX", "1"},
                      RefusedCase{"LineFeedInSection", "S\nT", "K", "1"}, RefusedCase{"EqualsInKey", "S", "A=B", "1"},
                      RefusedCase{"CommentKey", "S", ";K", "1"}, RefusedCase{"HeaderKey", "S", "[K]", "1"},
                      RefusedCase{"BracketInSection", "S]x", "K", "1"}, RefusedCase{"EmptyKey", "S", " ", "1"},
                      RefusedCase{"EmptySection", "", "K", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFixture, CacheNoticesOutsideChanges) {
    // The steps below each take away one more hint that the file has changed: first its size
    // differs, then only the inode and time, and at last only the time.
    Put(file_, "[S]\r\nK=one\r\n");
    ASSERT_EQ(profiles_.ReadString(file_, "S", "K", ""), "one");

    Put(file_, "[S]\r\nK=three\r\n");  // another size
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", ""), "three");

    Put(dir_ / "other.ini", "[S]\r\nK=four!\r\n");  // same size, another inode
    std::filesystem::rename(dir_ / "other.ini", file_);
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", ""), "four!");

    Put(file_, "[S]\r\nK=five!\r\n");  // same size, same inode: only the time tells
    // The modification time is set by hand, because two writes in quick succession could get the
    // same one and leave nothing to notice. UTIME_OMIT leaves the access time alone.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {4000000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), later, 0), 0);
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", ""), "five!");

    // A file that has vanished must be noticed as well, and the default returned instead of the
    // last known value.
    std::filesystem::remove(file_);
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", "gone"), "gone");
}

// A snapshot holds the file as it was, whatever is written to it afterwards, by us or not.
TEST_F(ProfileFixture, SnapshotsKeepTheFileAsItWas) {
    // Taken before the file exists: this snapshot must go on answering with defaults even after
    // the file has been created.
    const platform::ProfileSnapshot missing = profiles_.Snapshot(file_);
    Put(file_, "[S]\r\nK=one\r\n");
    const platform::ProfileSnapshot first = profiles_.Snapshot(file_);
    ASSERT_TRUE(profiles_.WriteString(file_, "S", "K", "two"));
    const platform::ProfileSnapshot second = profiles_.Snapshot(file_);
    Put(file_, "[S]\r\nK=three\r\n");

    EXPECT_EQ(missing.ReadString("S", "K", "none"), "none");
    EXPECT_EQ(first.ReadString("s", "k", ""), "one");
    EXPECT_EQ(second.ReadString("S", "K", ""), "two");
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", ""), "three");
    EXPECT_EQ(profiles_.Snapshot(file_).ReadString("S", "K", ""), "three");
}

// A file read as a list and as written by one service: each reading gets the file parsed its
// own way, whichever came first and however often, and a write reaches both.
TEST_F(ProfileFixture, ListAndWrittenReadingsOfOneFileAreCachedApart) {
    // As a list this is two keys, K with "a" and J with "b". As written it is one key, K, whose
    // value is "a\rJ=b". A parse stored for one reading and handed to the other would therefore
    // show at once.
    Put(file_, "[S]\r\nK=a\rJ=b\r\n");
    const auto expectBothReadings = [&](platform::ProfileService& profiles, bool listFirst) {
        const auto asList = [&] {
            const auto list = profiles.Snapshot(file_, platform::ProfileLineEnds::AlsoLoneCr);
            EXPECT_EQ(list.ReadString("S", "K", ""), "a");
            EXPECT_EQ(list.ReadString("S", "J", "<missing>"), "b");
            EXPECT_THAT(list.ReadKeys("S"), ElementsAre("K", "J"));
        };
        const auto asWritten = [&] {
            EXPECT_EQ(profiles.ReadString(file_, "S", "K", ""), "a\rJ=b");
            EXPECT_EQ(profiles.Snapshot(file_).ReadString("S", "J", "<missing>"), "<missing>");
            EXPECT_THAT(profiles.ReadKeys(file_, "S"), ElementsAre("K"));
        };
        // The first round parses the file for both readings; the second asks again when the
        // service has already seen both, so a cached parse must still go to the right reading.
        for (int round = 0; round < 2; ++round) {
            if (listFirst) {
                asList();
            }
            asWritten();
            if (!listFirst) {
                asList();
            }
        }
    };
    expectBothReadings(profiles_, true);
    // A fresh service has nothing cached, so here the written reading really comes first, the
    // reverse of the run above.
    platform::ProfileService other;
    expectBothReadings(other, false);

    // The write works on the file as written, where the lone CR is part of a value, so it stays in
    // place and L goes after that whole line. The list reading must then show three keys.
    ASSERT_TRUE(profiles_.WriteString(file_, "S", "L", "c"));
    EXPECT_EQ(Get(file_), "[S]\r\nK=a\rJ=b\r\nL=c\r\n");
    const auto list = profiles_.Snapshot(file_, platform::ProfileLineEnds::AlsoLoneCr);
    EXPECT_THAT(list.ReadKeys("S"), ElementsAre("K", "J", "L"));
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", ""), "a\rJ=b");
    EXPECT_TRUE(profiles_.DeleteFile(file_));
    // Deleting the file must clear the list reading too, not just the reading that writes use.
    EXPECT_THAT(profiles_.Snapshot(file_, platform::ProfileLineEnds::AlsoLoneCr).ReadKeys("S"), IsEmpty());
}

TEST_F(ProfileFixture, WritesOfAnotherServiceAreSeen) {
    platform::ProfileService other;
    // Lets this service learn that the file is missing, so it must notice later that the other one
    // has created it.
    ASSERT_EQ(profiles_.ReadString(file_, "S", "K", "none"), "none");
    ASSERT_TRUE(other.WriteString(file_, "S", "K", "v"));
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", "none"), "v");
    // The write has to start from the bytes the other service left. Starting from an older state
    // of its own would drop K.
    ASSERT_TRUE(profiles_.WriteString(file_, "S", "J", "w"));
    EXPECT_EQ(Get(file_), "[S]\r\nK=v\r\nJ=w\r\n");
}

TEST_F(ProfileFixture, ManyKeysReadBack) {
    std::string bytes = "[Big]\r\n";
    for (int i = 0; i < 10000; ++i) {
        bytes += "Key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    }
    Put(file_, bytes);
    // Every lookup goes through the service with the section and key in another letter case.
    // Multiplying by 7 makes the value differ from the number in the key, except at 0.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(profiles_.ReadString(file_, "big", "KEY" + std::to_string(i), ""), std::to_string(i * 7));
    }
}

TEST_F(ProfileFixture, SymbolicLinkStaysALink) {
    Put(dir_ / "real.ini", "[S]\r\nK=1\r\n");
    std::filesystem::create_symlink("real.ini", file_);
    // Replacing the file under the link's own name would turn the link into a plain file and leave
    // real.ini with the old value. The write has to land on the target instead.
    ASSERT_TRUE(profiles_.WriteString(file_, "S", "K", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(file_));
    EXPECT_EQ(Get(dir_ / "real.ini"), "[S]\r\nK=2\r\n");
}

// A link whose target is not there yet (a settings file kept in a synced folder, say) is
// written through like one that resolves: the target is made, the link stays.
struct DanglingCase {
    const char* name;
    // Created in this order, so a link may name another that does not exist yet, as in the chain
    // of two.
    std::vector<std::pair<std::string, std::string>> links;  // link name -> where it points, in dir_
    std::string target;                                      // the file that must come to hold the write, in dir_
};

class DanglingLink : public ProfileFixture, public ::testing::WithParamInterface<DanglingCase> {};

TEST_P(DanglingLink, IsWrittenThroughToItsTarget) {
    for (const auto& [link, pointee] : GetParam().links) {
        // The placeholder stands for a path below the test's own directory, which is not known
        // when the table of cases is built.
        std::filesystem::create_symlink(pointee == "<absolute>" ? (dir_ / "abs.ini").string() : pointee, dir_ / link);
    }
    ASSERT_TRUE(profiles_.WriteString(file_, "S", "K", "1"));
    // Checks the links in the middle of a chain as well: replacing middle.ini by a file would
    // still read back correctly but break the chain.
    for (const auto& [link, pointee] : GetParam().links) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir_ / link)) << link;
    }
    EXPECT_EQ(Get(dir_ / GetParam().target), "[S]\r\nK=1\r\n");
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", ""), "1");
}

// All links start at quantavo.ini, the name the write uses. In the second case the folder "sync"
// is missing as well, so the write has to create it before the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, DanglingLink,
    ::testing::Values(
        DanglingCase{"Relative", {{"quantavo.ini", "real.ini"}}, "real.ini"},
        DanglingCase{"IntoAMissingDirectory", {{"quantavo.ini", "sync/quantavo.ini"}}, "sync/quantavo.ini"},
        DanglingCase{"Absolute", {{"quantavo.ini", "<absolute>"}}, "abs.ini"},
        DanglingCase{"ChainOfTwo", {{"quantavo.ini", "middle.ini"}, {"middle.ini", "last.ini"}}, "last.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFixture, ReplacementKeepsPermissions) {
    Put(file_, "[S]\r\nK=1\r\n");
    // Read and write for the owner, read for the group and nothing for others. A replacement
    // created with default permissions would usually come out differently, for instance readable
    // by others.
    std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                            std::filesystem::perms::group_read);
    ASSERT_TRUE(profiles_.WriteString(file_, "S", "K", "2"));
    EXPECT_EQ(
        std::filesystem::status(file_).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
}

TEST_F(ProfileFixture, BareNameMeansTheWindowsDirectory) {
    const char* saved = std::getenv("QUANTAVO_WINDIR");
    // Copied at once, because setenv may invalidate the text that getenv pointed to. Afterwards
    // the pointer only tells whether the variable was set.
    const std::string restore = saved ? saved : "";
    ::setenv("QUANTAVO_WINDIR", dir_.c_str(), 1);
    Put(dir_ / "WIN.INI", "[Btrieve]\r\nOPTIONS=/m:32\r\n");
    // A name without a directory is looked up in the folder the variable names, for reading here
    // and for writing and deleting below.
    EXPECT_EQ(profiles_.ReadString("WIN.INI", "btrieve", "options", ""), "/m:32");
    EXPECT_TRUE(profiles_.WriteString("quantavo.ini", "Application", "VerNo", "v3.00"));
    EXPECT_EQ(Get(file_), "[Application]\r\nVerNo=v3.00\r\n");
    EXPECT_TRUE(profiles_.DeleteFile("quantavo.ini"));
    EXPECT_FALSE(std::filesystem::exists(file_));
    // Later tests in this process share the environment, so the old value is put back. A variable
    // that was not set is removed, as an empty one would not be the same.
    saved ? ::setenv("QUANTAVO_WINDIR", restore.c_str(), 1) : ::unsetenv("QUANTAVO_WINDIR");
}

}  // namespace

namespace {

// A list of edits without an expected result: the test derives that by making the same edits
// singly, so a new case needs only the starting bytes and the edits.
struct BatchCase {
    const char* name;
    std::string file;  // before the edits
    platform::ProfileEdits edits;
};

class ProfileBatch : public ProfileFixture, public ::testing::WithParamInterface<BatchCase> {
protected:
    // The same edits made one call at a time, into a file of its own.
    std::string OneByOne(const BatchCase& c) {
        const auto single = dir_ / "single.ini";
        Put(single, c.file);
        using Kind = platform::ProfileEdit::Kind;
        // Results of the single calls are dropped; what counts is the file they leave. A new kind
        // of edit needs a case in this switch, or it would be skipped here and the comparison
        // would fail.
        for (const auto& edit : c.edits.Items()) {
            switch (edit.kind) {
            case Kind::SetValue: profiles_.WriteString(single, edit.section, edit.key, edit.value); break;
            case Kind::RemoveKey: profiles_.DeleteKey(single, edit.section, edit.key); break;
            case Kind::RemoveSection: profiles_.DeleteSection(single, edit.section); break;
            }
        }
        return Get(single);
    }
};

TEST_P(ProfileBatch, LeavesTheBytesOfTheSameEditsOneByOne) {
    const auto& c = GetParam();
    Put(file_, c.file);
    // One Apply for the whole list against one write per edit: the shortcut must not change the
    // order of lines, blank lines or line endings.
    ASSERT_TRUE(profiles_.Apply(file_, c.edits));
    EXPECT_EQ(Get(file_), OneByOne(c));
}

// Order matters within a batch. When [A] with its CR LF is deleted first, the file begins with
// "[B]\n", so the lines added afterwards end in LF. When rows are deleted and then set again, they
// follow the keys left at that point. A batch that changes nothing must still succeed.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ProfileBatch,
    ::testing::Values(
        BatchCase{"NewFileManySections", "",
                  platform::ProfileEdits()
                      .Set("Application", "VerNo", "v3.00")
                      .Set("Quantavo", "Top", "1200")
                      .Set("Conversions", "LastConvType", "4")
                      .Set("Quantavo", "Left", "30")},
        BatchCase{"DeleteThenRewriteRows",
                  "[UserDefConv0]\r\nUnitCount=3\r\nUnit0=a|1|\r\nUnit1=b|2|\r\nUnit2=c|3|\r\n",
                  platform::ProfileEdits()
                      .Delete("UserDefConv0", "Unit0")
                      .Delete("UserDefConv0", "Unit1")
                      .Delete("UserDefConv0", "Unit2")
                      .Set("UserDefConv0", "UnitCount", "1")
                      .Set("UserDefConv0", "Unit0", "z|9|")},
        BatchCase{"SetInASectionThenDropIt", "; kept\r\n[A]\nK=1\n[B]\nJ=2\n",
                  platform::ProfileEdits().Set("A", "K", "2").DeleteSection("a").Set("b", "New", "x")},
        BatchCase{"LineEndingOfWhatRemains", "[A]\r\nK=1\r\n[B]\nJ=2\n",
                  platform::ProfileEdits().DeleteSection("A").Set("C", "K", "1").Set("B", "L", "2")},
        BatchCase{"NothingChanges", "[A]\r\nK=1\r\n", platform::ProfileEdits().Set("A", "K", "1").Delete("A", "None")},
        BatchCase{"Windows1252Text", "", platform::ProfileEdits().Set("S", "K", "\xC3\xA5ngstr\xC3\xB6m")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFixture, BatchWithAnUnstorableValueWritesNothing) {
    Put(file_, "[A]\r\nK=1\r\n");
    // The first edit is valid by itself and the second is not, as its value holds a line feed. K
    // must still be 1 afterwards: a batch is written as a whole or not at all.
    EXPECT_FALSE(profiles_.Apply(file_, platform::ProfileEdits().Set("A", "K", "2").Set("A", "J", "line\nbreak")));
    EXPECT_EQ(Get(file_), "[A]\r\nK=1\r\n");
}

}  // namespace

TEST_F(ProfileFixture, FailedWriteSaysWhy) {
    // A plain file used as a folder makes the system refuse the path, and that reason has to reach
    // the caller instead of a bare failure.
    Put(dir_ / "plain", "not a directory");
    const auto blocked = dir_ / "plain" / "quantavo.ini";
    const auto written = profiles_.WriteString(blocked, "A", "K", "1");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, std::errc::not_a_directory);
    // A failure on one path must not hinder the next write to another.
    EXPECT_TRUE(profiles_.WriteString(file_, "A", "K", "1"));
}
