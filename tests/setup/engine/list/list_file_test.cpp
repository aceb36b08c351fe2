// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "setup/engine/testing/ListFakes.h"
#include "tests/setup/support/FlowOutcomes.h"

namespace setup {
namespace {

namespace fs = std::filesystem;
using platform::MessageButtons;
using platform::MessageIcon;
using quantavo::testing::FakeDriveTypes;
using quantavo::testing::FakeQualifier;
using quantavo::testing::TestGlobals;

class ListFileTest : public ::testing::Test {
protected:
    // Binary mode keeps the line ends exactly as given, which the line end tests depend on. The
    // temporary stream closes at the end of the statement, so the text is on disk before the list
    // is read. A second call replaces the whole file.
    void WriteList(const std::string& text) { std::ofstream(ListFile(), std::ios::binary) << text; }
    // The initialiser of list calls this, so directory must be declared before list, and scratch
    // before directory.
    [[nodiscard]] fs::path ListFile() const { return directory / "SETUP.LST"; }

    // Parses every File<n> until the end of the list.
    std::vector<FileEntry> ReadAll() {
        std::vector<FileEntry> entries;
        FileEntry entry;
        // Any outcome other than GoesOn(true) ends the loop, so an absent key and an invalid line
        // look alike here. Tests that care also check the message boxes or call ParseFileEntry
        // themselves.
        for (int index = 1; list.ParseFileEntry("Files", index, entry) == GoesOn(true); ++index) {
            entries.push_back(entry);
        }
        return entries;
    }

    quantavo::testing::TempDirectory scratch{"setup-list"};
    fs::path directory = scratch.path();
    platform::ProfileService profiles;
    InstallGlobals globals = TestGlobals();
    FakeDriveTypes drives;
    FakeQualifier qualifier;
    quantavo::testing::ScriptedSetupUi ui;
    SetupList list{profiles, ListFile(), globals, drives, qualifier, ui};
};

// Section and key names match in any case. An absent key and an absent section both give an empty
// text.
TEST_F(ListFileTest, ReadsSetupKeysWithTrailingBlanksRemoved) {
    WriteList("[Setup]\r\nTitle=Quantavo   \r\nAppExe=QUANTAVO.EXE\r\nDefaultDir=$(ProgramFiles)\\Quantavo\r\n");
    EXPECT_EQ(list.ReadListValue("Setup", "Title"), "Quantavo");
    EXPECT_EQ(list.ReadListValue("setup", "APPEXE"), "QUANTAVO.EXE");
    EXPECT_EQ(list.ReadListValue("Setup", "Btrieve"), "");
    EXPECT_EQ(list.ReadListValue("Missing", "Title"), "");
}

// Consecutive entries that name the same directory have it checked once per reading.
TEST_F(ListFileTest, ARunOfEntriesSharingADirectoryIsQualifiedOncePerReading) {
    WriteList(
        "[Files]\r\n"
        "File1=1,,A.TXT,A.TXT,$(AppPath),,,1/2/97,10\r\n"
        "File2=1,,B.TXT,B.TXT,$(AppPath),,,1/2/97,10\r\n"
        "File3=1,,C.TXT,C.TXT,$(WinPath),,,1/2/97,10\r\n"
        "File4=1,,D.TXT,D.TXT,$(AppPath),,,1/2/97,10\r\n");
    std::vector<std::string> directories;
    for (const FileEntry& entry : ReadAll()) {
        directories.push_back(entry.DestDir);
    }
    EXPECT_EQ(directories, (std::vector<std::string>{"C:\\QUANTAVO\\", "C:\\QUANTAVO\\", "W:\\", "C:\\QUANTAVO\\"}));
    // Four entries need three calls: File2 reuses the answer for File1, File3 names a new
    // directory, and File4 goes back to the first one but is qualified again because only the
    // directory just before it is remembered.
    EXPECT_EQ(qualifier.calls, 3);
    ReadAll();
    // A second reading adds three more calls. Its File1 names the same directory as the last
    // File4, yet starting over at the first entry does not reuse that answer.
    EXPECT_EQ(qualifier.calls, 6);
    // Another destination chosen in between is qualified afresh, even in the same reading.
    globals.DestDir = "D:\\OTHER\\";
    FileEntry entry;
    ASSERT_EQ(list.ParseFileEntry("Files", 2, entry), GoesOn(true));
    EXPECT_EQ(entry.DestDir, "D:\\OTHER\\");
}

// A list changed while it is being read: the reading keeps to the entries it started with.
// A run that mixed two states of its list could take its title from one and its files from
// another: every reading keeps to the list as it was first read.
TEST_F(ListFileTest, EveryReadingKeepsToTheListAsItWasFirstRead) {
    // File2 is first asked for after the file on disk has been replaced by one without it, so it
    // can only come from the text kept at the first read.
    WriteList(
        "[Files]\r\nFile1=1,,A.TXT,A.TXT,$(AppPath),,,1/2/97,10\r\n"
        "File2=1,,B.TXT,B.TXT,$(AppPath),,,1/2/97,20\r\n");
    FileEntry entry;
    ASSERT_EQ(list.ParseFileEntry("Files", 1, entry), GoesOn(true));
    WriteList("[Files]\r\nFile1=1,,NEW.TXT,NEW.TXT,$(AppPath),,,1/2/97,30\r\n");
    ASSERT_EQ(list.ParseFileEntry("Files", 2, entry), GoesOn(true));
    EXPECT_EQ(entry.DestName, "B.TXT");
    // Starting again at index 1 does not reload the file either: both old entries come back.
    const auto next = ReadAll();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].DestName, "A.TXT");
    // Plain values come from the same kept text as parsed entries do.
    EXPECT_EQ(list.ReadListValue("Files", "File1"), "1,,A.TXT,A.TXT,$(AppPath),,,1/2/97,10");
}

TEST_F(ListFileTest, ValuesLongerThanAFixedBufferAreReadWhole) {
    // At 300 characters this name alone is longer than a 256-character buffer. The version is the
    // last field of the line, so checking it shows that the end was not cut off.
    const std::string longName(300, 'N');
    WriteList("[Files]\r\nFile1=1,,A," + longName + ",$(AppPath),,,1/2/97,10,1.2\r\n");
    const auto entries = ReadAll();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].DestName, longName);
    EXPECT_EQ(entries[0].Version.Minor(), 2);
}

// The gap at File3 ends the list, so File4 is never reached. An absent key is the normal end and
// shows no message.
TEST_F(ListFileTest, ReadsEntriesInOrderUntilTheFirstMissingKey) {
    WriteList(
        "[Files]\r\n"
        "File1=1,,A.TXT,A.TXT,$(AppPath),,,1/2/97,10\r\n"
        "File2=1,,B.TXT,B.TXT,$(AppPath),,,1/2/97,20\r\n"
        "File4=1,,D.TXT,D.TXT,$(AppPath),,,1/2/97,40\r\n");
    const auto entries = ReadAll();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].DestName, "A.TXT");
    EXPECT_EQ(entries[1].FileSize, 20);
    EXPECT_TRUE(ui.boxes.shown.empty());
}

TEST_F(ListFileTest, NoFirstEntryMeansAnEmptyList) {
    // File1 with an empty value counts as absent, so the list ends at once although File2 is
    // valid.
    WriteList("[Files]\r\nFile2=1,,B.TXT,B.TXT,$(AppPath),,,1/2/97,20\r\nFile1=\r\n");
    EXPECT_TRUE(ReadAll().empty());
    fs::remove(ListFile());
    EXPECT_TRUE(ReadAll().empty());
}

TEST_F(ListFileTest, InvalidLineShowsTheMessageAndEndsSetupFatally) {
    // The refused line ends in two blanks, and the message expected below shows it without them,
    // because values lose trailing blanks as they are read.
    WriteList(
        "[Files]\r\nFile1=1,,A.TXT,A.TXT,$(AppPath),,,1/2/97,10\r\nFile2=1,,B.TXT,B.TXT,$(AppPath),,,1/2/97,-20  \r\n");
    FileEntry entry;
    ASSERT_EQ(list.ParseFileEntry("Files", 1, entry), GoesOn(true));
    // The outcome tells the caller to stop, and the user interface is asked to end with the same
    // exit code.
    EXPECT_EQ(list.ParseFileEntry("Files", 2, entry), EndedWith(kExitFatal));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    const auto& box = ui.boxes.Last();
    // The message names the list by its W: path, not by the host path the fixture passed to the
    // constructor.
    EXPECT_EQ(box.text,
              "W:\\SETUP.LST\n\nInvalid line in setup information file!\n\nSection:  Files\n"
              "1,,B.TXT,B.TXT,$(AppPath),,,1/2/97,-20");
    EXPECT_EQ(box.title, "Quantavo Setup");
    EXPECT_EQ(box.icon, MessageIcon::Stop);
    EXPECT_EQ(box.buttons, MessageButtons::OK);
    // Comparing the whole vector also proves that the end is requested just once.
    EXPECT_EQ(ui.endRequests, std::vector<int>{kExitFatal});
}

TEST_F(ListFileTest, RemoteEntries) {
    WriteList("[Files]\r\nRemote1=SERVER1,ncacn_ip_tcp,2\r\nRemote3=SERVER1,ncacn_ip_tcp,9\r\n");
    RemoteDetails details;
    ASSERT_EQ(list.ParseRemoteEntry("Files", 1, details), GoesOn(true));
    EXPECT_EQ(details.NetworkAddress, "SERVER1");
    EXPECT_EQ(details.NetworkProtocol, "ncacn_ip_tcp");
    EXPECT_EQ(details.AuthLevel, 2);
    // There is no Remote2 key, which is reported as GoesOn(false) without a message. Remote3
    // exists but its level 9 is above the highest allowed, so it ends setup like an invalid file
    // line does. The single box counted below belongs to Remote3.
    EXPECT_EQ(list.ParseRemoteEntry("Files", 2, details), GoesOn(false));
    EXPECT_EQ(list.ParseRemoteEntry("Files", 3, details), EndedWith(kExitFatal));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.Last().text,
              "W:\\SETUP.LST\n\nInvalid line in setup information file!\n\nSection:  Files\n"
              "SERVER1,ncacn_ip_tcp,9");
    EXPECT_EQ(ui.boxes.Last().icon, MessageIcon::Stop);
}

// entries is what the output must hold afterwards, even when result is false.
struct ProtocolCase {
    const char* keys;
    bool result;
    std::vector<std::pair<std::string, std::string>> entries;
};

TEST_F(ListFileTest, ProtocolList) {
    // Only the first comma separates, so a,b,c gives "a" and "b,c". Numbering stops at the first
    // gap, which leaves Protocol3 unread in that case. An invalid entry makes the call fail but
    // keeps the ones before it, and both sides of the comma must have text.
    const ProtocolCase cases[] = {
        {"Protocol1=ncacn_ip_tcp,TCP/IP\r\nProtocol2=ncacn_nb_nb,NetBIOS over NetBEUI\r\n",
         true,
         {{"ncacn_ip_tcp", "TCP/IP"}, {"ncacn_nb_nb", "NetBIOS over NetBEUI"}}},
        {"Protocol1=a,b,c\r\nProtocol3=x,y\r\n", true, {{"a", "b,c"}}},
        {"", true, {}},
        {"Protocol1=a,b\r\nProtocol2=no comma\r\nProtocol3=c,d\r\n", false, {{"a", "b"}}},
        {"Protocol1=,Friendly\r\n", false, {}},
        {"Protocol1=ncacn_ip_tcp,\r\n", false, {}},
    };
    for (const ProtocolCase& c : cases) {
        WriteList(std::string("[Setup]\r\n") + c.keys);
        // A list keeps the text it first read, so the fixture's own list would go on returning the
        // first case. Each case needs a new one.
        SetupList caseList{profiles, ListFile(), globals, drives, qualifier, ui};
        // The stale entry proves that old content is removed, even when the section has no
        // protocols or the first one is invalid.
        std::vector<ProtocolEntry> protocols{{"stale", "entry"}};
        EXPECT_EQ(caseList.LoadProtocolList("Setup", protocols), c.result) << c.keys;
        // A difference in size stops the test here, because the loop below uses the same index for
        // both vectors.
        ASSERT_EQ(protocols.size(), c.entries.size()) << c.keys;
        for (std::size_t i = 0; i < protocols.size(); ++i) {
            EXPECT_EQ(protocols[i].Sequence, c.entries[i].first) << c.keys;
            EXPECT_EQ(protocols[i].FriendlyName, c.entries[i].second) << c.keys;
        }
    }
}

// The same list over every kind of line end: a lone CR ends a line as CR LF and LF do, so
// each reads as the LF list would (today's lists lose every key after a lone CR).
constexpr std::string_view kLineEndedList[] = {"[Setup]",
                                               "Title=Quantavo",
                                               "Protocol1=ncacn_ip_tcp,TCP/IP",
                                               "[Files]",
                                               "File1=1,,A.TXT,A.TXT,$(AppPath),,,1/2/97,10",
                                               "File2=1,,R.EXE,R.EXE,$(AppPath),$(REMOTE),,1/2/97,20",
                                               "Remote2=SERVER1,ncacn_ip_tcp,2",
                                               "File3=1,,C.TXT,C.TXT,$(AppPath),,,1/2/97,30"};

// Writes ending after every line, then swaps the final one for last. Joined("\r", "") thus gives a
// list whose last line stops right after its 30, with no line end.
std::string Joined(std::string_view ending, std::string_view last) {
    std::string bytes;
    for (const auto line : kLineEndedList) {
        bytes += std::string(line) + std::string(ending);
    }
    // Only the ending of the last line is cut, and ending has the same length for all lines, so
    // its size is all that is needed.
    bytes.resize(bytes.size() - ending.size());
    return bytes + std::string(last);
}

// Inherits the fixture of ListFileTest, so every set of bytes is read by a new list from its own
// file.
class ListLineEnds : public ListFileTest, public ::testing::WithParamInterface<quantavo::testing::NamedText> {};

// The same content must come out through each way of reading: a plain value, the protocols, the
// file entries and a remote entry. A key lost at a line end would change one of these results.
TEST_P(ListLineEnds, EndLinesAsCrLfAndLfDo) {
    WriteList(std::string(GetParam().text));
    EXPECT_EQ(list.ReadListValue("Setup", "Title"), "Quantavo");
    std::vector<ProtocolEntry> protocols;
    EXPECT_TRUE(list.LoadProtocolList("Setup", protocols));
    ASSERT_EQ(protocols.size(), 1u);
    EXPECT_EQ(protocols[0].FriendlyName, "TCP/IP");
    std::vector<std::pair<std::string, std::int64_t>> entries;
    // Name and size come from opposite ends of the line, so a line cut short or run together with
    // the next would be noticed.
    for (const FileEntry& entry : ReadAll()) {
        entries.emplace_back(entry.DestName, entry.FileSize);
    }
    EXPECT_EQ(entries,
              (std::vector<std::pair<std::string, std::int64_t>>{{"A.TXT", 10}, {"R.EXE", 20}, {"C.TXT", 30}}));
    RemoteDetails details;
    // The remote number is that of its file entry: File2 carries $(REMOTE), and there is no
    // Remote1 in this list.
    ASSERT_EQ(list.ParseRemoteEntry("Files", 2, details), GoesOn(true));
    EXPECT_EQ(details.NetworkAddress, "SERVER1");
    EXPECT_EQ(details.AuthLevel, 2);
    EXPECT_TRUE(ui.boxes.shown.empty());
}

// Turns the CR LF after each section header into a lone CR and leaves the other line ends as they
// are.
std::string WithCrAfterEachHeader(std::string bytes) {
    for (auto at = bytes.find("]\r\n"); at != std::string::npos; at = bytes.find("]\r\n", at)) {
        // at is the bracket, at + 1 the CR and at + 2 the LF that goes. With the LF gone the
        // pattern no longer matches at this place, so searching again from at moves on to the next
        // header.
        bytes.erase(at + 2, 1);
    }
    return bytes;
}

// Here not even the last line has an ending, so the final File3 value runs up to the end of the
// file.
const std::string kLoneCr = Joined("\r", "");
// A lone CR followed by CR LF reads as a line end and then an empty line, which must not end the
// section or hide the keys after it.
const std::string kCrCrLf = Joined("\r\r\n", "\r\r\n");
// The LF ends the line and the CR after it ends an empty one, so each following key must still be
// found at the start of its line.
const std::string kLfCr = Joined("\n\r", "\n\r");
// Differs from kLoneCr only in the CR that closes the file, which must not become part of the last
// value.
const std::string kCrAtTheVeryEnd = Joined("\r", "\r");
const std::string kCrAfterTheHeaders = WithCrAfterEachHeader(Joined("\r\n", "\r\n"));
// Holds the same entries as kLineEndedList, so the same expectations apply, but changes the line
// end from line to line: CR LF, LF, lone CR, LF CR and CR CR LF. It closes with a lone CR.
const std::string kMixed =
    "[Setup]\r\nTitle=Quantavo\nProtocol1=ncacn_ip_tcp,TCP/IP\r[Files]\r\n"
    "File1=1,,A.TXT,A.TXT,$(AppPath),,,1/2/97,10\rFile2=1,,R.EXE,R.EXE,$(AppPath),$(REMOTE),,1/2/97,20\n\r"
    "Remote2=SERVER1,ncacn_ip_tcp,2\r\r\nFile3=1,,C.TXT,C.TXT,$(AppPath),,,1/2/97,30\r";

// gtest needs a distinct name of letters, digits or underscores for each parameter, so a new kind
// of line end needs its own label here.
INSTANTIATE_TEST_SUITE_P(Lists, ListLineEnds,
                         ::testing::Values(quantavo::testing::NamedText{"LoneCr", kLoneCr},
                                           quantavo::testing::NamedText{"CrCrLf", kCrCrLf},
                                           quantavo::testing::NamedText{"LfCr", kLfCr},
                                           quantavo::testing::NamedText{"CrAtTheVeryEnd", kCrAtTheVeryEnd},
                                           quantavo::testing::NamedText{"CrAfterTheHeader", kCrAfterTheHeaders},
                                           quantavo::testing::NamedText{"MixedInOneFile", kMixed}),
                         quantavo::testing::CaseName());

}  // namespace
}  // namespace setup
