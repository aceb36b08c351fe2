// SPDX-License-Identifier: LicenseRef-Quantavo
// The setup program run as an administrator would run it: a distribution on a removable
// drive, an answer file, no window.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>

#include "setup/system/RunLock.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/support/CaseName.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::RunProgram;
using quantavo::testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The bytes are a C string, so a length taken from it stops at the first NUL; the fixture's
// constructor corrects for the one entry that holds a NUL.
struct DistributedFile {
    const char* name;
    const char* bytes;
    fs::perms mode;
};

// That is mode 0640. A file created under the usual umask of 022 would get 0644, so comparing
// modes after a run shows whether setup carried the mode over.
constexpr fs::perms kDocument = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
// The position here gives each file its number in the list, File1 to File6. Tests that add entries
// go on from 7, so a seventh file here means changing them too.
const DistributedFile kFiles[] = {
    {"quantavo", "#!/bin/sh\necho converted\n", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
    {"QUANTAVO.HLP", "help\0topics", kDocument},
    {"README.TXT", "Read me first.\r\n", kDocument},
    {"LICENSE.TXT", "License.\r\n", kDocument},
    {"ORDER.TXT", "Order form.\r\n", kDocument},
    {"WHATSNEW.TXT", "What\x92s new.\r\n", kDocument},
};

// Every test gets a fresh fixture: the constructor builds the disk, the list and the menu file,
// the test then changes what it needs, and Setup() runs the program over the result. Drives, user
// data and configuration all lie in temporary directories, so a run touches nothing of the person
// running the tests.
class UnattendedSetupTest : public ::testing::Test {
protected:
    // The folder name has a space in it, so each run also passes a path with a space through the
    // command line. A finished entry reads, for the help file,
    // "File2=1,,QUANTAVO.HLP,QUANTAVO.HLP,$(AppPath),,,1/1/97,11".
    UnattendedSetupTest() {
        disk_ = drives_.Map('A', platform::DriveType::Removable) / "Disk One";
        std::string list = "[Setup]\r\nTitle=Quantavo\r\nAppExe=quantavo\r\nDefaultDir=C:\\QUANTAVO\r\n\r\n[Files]\r\n";
        int index = 0;
        for (const auto& file : kFiles) {
            // For "help\0topics" the length stops at 4, and the 7 adds the NUL and the six letters
            // after it, 11 bytes in all. Without it the disk would hold just "help" and no test
            // would copy a file with a NUL inside. A change to that text needs a new number, since
            // a larger one reads past the literal.
            const auto bytes = std::string(file.bytes, std::char_traits<char>::length(file.bytes) +
                                                           (std::string_view(file.name) == "QUANTAVO.HLP" ? 7 : 0));
            WriteWholeFile(disk_ / file.name, bytes);
            // Set after the write, and in full, because the mode of a newly created file depends
            // on the umask of whoever runs the tests.
            fs::permissions(disk_ / file.name, file.mode);
            // The last field is the size of the bytes really written, so the list and the disk
            // agree, the NUL included. The index is raised before use, which makes the first entry
            // File1.
            list += "File" + std::to_string(++index) + "=1,," + file.name + "," + file.name + ",$(AppPath),,,1/1/97," +
                    std::to_string(bytes.size()) + "\r\n";
        }
        WriteList(list);
        // This makes the run see a desktop with menus: Setup() points XDG_CONFIG_DIRS at the xdg
        // folder. Tests for a desktop without menus delete that folder again.
        WriteWholeFile(scratch_.path() / "xdg" / "menus" / "applications.menu", "<Menu/>");
        // Just the section header. Tests append lines, each with its own line end, or assign a
        // whole new text.
        answers_ = "[Answers]\r\n";
    }

    // Replaces the list of the run. Tests that add entries read the present list, append to it and
    // write it back.
    void WriteList(const std::string& list) { WriteWholeFile(drives_.WindowsDirectory() / "SETUP.LST", list); }

    // The answer file is written anew at each call, so a test can change answers_ between two
    // runs. The Windows directory, the answer file and the XDG folders are given by environment
    // variables, with environment_ added after them. Tests that need another answer file or a
    // wrapper program call RunProgram themselves and must then write answers.ini on their own.
    quantavo::testing::ProgramOutputs Setup(const std::vector<std::string>& arguments) {
        WriteWholeFile(scratch_.path() / "answers.ini", answers_);
        std::vector<std::string> environment{"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(),
                                             "QUANTSET_ANSWERS=" + (scratch_.path() / "answers.ini").string(),
                                             "XDG_DATA_HOME=" + (scratch_.path() / "data").string(),
                                             "XDG_CONFIG_HOME=" + (scratch_.path() / "config").string(),
                                             "XDG_CONFIG_DIRS=" + (scratch_.path() / "xdg").string(),
                                             "TMP=",
                                             "TEMP="};
        environment.insert(environment.end(), environment_.begin(), environment_.end());
        return RunProgram(QUANTSET_PATH, arguments, environment, "", scratch_.path());
    }
    // Holds for the list's default directory, C:\QUANTAVO; a test that sends the files elsewhere
    // with DestDir builds its own path. An empty name gives the directory itself.
    fs::path Installed(const char* name) const { return drives_.HostDirectory('C') / "QUANTAVO" / name; }
    // The applications folder under the run's XDG_DATA_HOME. The fixture does not create it, so
    // its absence shows that no menu entry was written.
    [[nodiscard]] fs::path Entries() const { return scratch_.path() / "data" / "applications"; }

    quantavo::testing::TempDriveMap drives_;
    quantavo::testing::TempDirectory scratch_{"unattended-setup"};
    fs::path disk_;
    // The text stays in memory until a run writes it to answers.ini; changing it afterwards has no
    // effect on that run.
    std::string answers_;
    std::vector<std::string> environment_;  // more for the run, as StartProgram takes them
};

TEST_F(UnattendedSetupTest, InstallsEveryFileWithItsBytesModeAndMenuEntries) {
    const auto run = Setup({disk_.string()});
    // Through these tests status 6 goes with a completed run, 5 with a refused or fatally ended
    // one, and 3 with one that was interrupted.
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Quantavo Setup: Quantavo Setup was completed successfully.\n"));
    for (const auto& file : kFiles) {
        // An assertion that stops the test, because comparing bytes and modes of a missing file
        // would say nothing more.
        ASSERT_TRUE(fs::exists(Installed(file.name))) << file.name << "\n" << run.err;
        EXPECT_EQ(ReadWholeFile(Installed(file.name)), ReadWholeFile(disk_ / file.name)) << file.name;
        EXPECT_EQ(fs::status(Installed(file.name)).permissions(), file.mode) << file.name;
    }
    const auto program = ReadWholeFile(Entries() / "quantavo-quantavo-quantavo.desktop");
    // The program is started by its own host path, while a document, as the next check shows, is
    // handed to xdg-open.
    EXPECT_THAT(program, HasSubstr("Exec=" + Installed("quantavo").string() + "\n"));
    EXPECT_THAT(ReadWholeFile(Entries() / "quantavo-quantavo-what-s-new.desktop"),
                HasSubstr("Exec=xdg-open " + Installed("WHATSNEW.TXT").string() + "\n"));
    EXPECT_TRUE(fs::exists(scratch_.path() / "config" / "menus" / "applications-merged" / "quantavo-quantavo.menu"));
    // The desktop's own update-desktop-database leaves mimeinfo.cache in this folder. Whether it
    // is there depends on the machine having that tool, so the count is 6 entries, or 7 with the
    // cache.
    EXPECT_EQ(std::distance(fs::directory_iterator(Entries()), fs::directory_iterator()),
              fs::exists(Entries() / "mimeinfo.cache") ? 7 : 6);
}

TEST_F(UnattendedSetupTest, ADesktopWithoutMenusStillEndsInSuccess) {
    // With no applications.menu to be found the run must still install the files and report
    // success, and must not even create the folder for entries.
    fs::remove_all(scratch_.path() / "xdg");
    const auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_TRUE(fs::exists(Installed("README.TXT")));
    EXPECT_FALSE(fs::exists(Entries()));
}

struct MenuDatabaseCase {
    const char* name;
    bool desktopHasMenus;
    const char* updates;  // the planted update-desktop-database's arguments, a line per start
};

class MenuDatabaseUpdate : public UnattendedSetupTest, public ::testing::WithParamInterface<MenuDatabaseCase> {};

// The desktop's cache is rebuilt from the whole folder of entries, so one update serves every
// item of the run; a run that wrote no entry starts none.
TEST_P(MenuDatabaseUpdate, RunsOnceForTheWholeMenu) {
    // A script of the same name stands in for the real tool and appends its arguments as one line
    // to a file at each start. Two starts would leave two lines and so fail the comparison below.
    const auto tools = scratch_.path() / "tools";
    const auto updates = scratch_.path() / "updates";
    WriteWholeFile(tools / "update-desktop-database", "#!/bin/sh\necho \"$*\" >> '" + updates.string() + "'\n");
    // A script needs its execute bit to be found through PATH.
    fs::permissions(tools / "update-desktop-database", fs::perms::owner_all);
    if (!GetParam().desktopHasMenus) {
        fs::remove_all(scratch_.path() / "xdg");
    }
    const char* path = std::getenv("PATH");
    // The planted folder comes first so that its script wins over an installed tool; the rest of
    // PATH is kept for the other commands the run may need, with a plain default if the variable
    // is unset.
    environment_ = {"PATH=" + tools.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
    const auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 6) << run.err;
    // The folder of entries is known only at run time, so the case table writes ENTRIES in its
    // place. "-q ENTRIES\n" becomes "-q <scratch>/data/applications\n", the 7 being the length of
    // the word. The case without menus has no such word and stays empty.
    std::string expected = GetParam().updates;
    if (const auto at = expected.find("ENTRIES"); at != std::string::npos) {
        expected.replace(at, 7, Entries().string());
    }
    // When the tool was never started the file does not exist, so this relies on ReadWholeFile
    // giving an empty text for a missing file.
    EXPECT_EQ(ReadWholeFile(updates), expected);
}

INSTANTIATE_TEST_SUITE_P(Desktops, MenuDatabaseUpdate,
                         ::testing::Values(MenuDatabaseCase{"WithMenus", true, "-q ENTRIES\n"},
                                           MenuDatabaseCase{"WithoutMenus", false, ""}),
                         quantavo::testing::CaseName());

// An unattended run makes no window: the dynamic loader never brings in a Qt GUI library.
TEST_F(UnattendedSetupTest, LoadsNoQtGuiLibrary) {
    // This makes the glibc loader report on standard error each library it looks for and
    // initialises.
    environment_ = {"LD_DEBUG=libs"};
    const auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 6) << run.err;
    // Guards the checks below: they look for names that must be absent, and would pass without
    // meaning if the loader had printed nothing.
    ASSERT_THAT(run.err, HasSubstr("calling init: ")) << "the loader said what it loaded";
    for (const auto* library : {"libQt6Gui", "libQt6Widgets", "quantset-windows"}) {
        EXPECT_THAT(run.err, Not(HasSubstr(library)));
    }
}

TEST_F(UnattendedSetupTest, TwoPathsAreRefusedAsAnInvalidCommandLine) {
    const auto run = Setup({disk_.string(), "C:\\OTHER"});
    EXPECT_EQ(run.status, 5);
    // The search starts at the colon, which leaves open what name the program puts before it.
    EXPECT_THAT(run.err, HasSubstr(": Invalid command-line parameters.  Unable to continue.\n"));
    EXPECT_FALSE(fs::exists(Installed("README.TXT")));
}

TEST_F(UnattendedSetupTest, ADefaultDirectoryThatIsAFileAsksForAnother) {
    // A plain file now has the name of the list's default directory, so that directory cannot be
    // made.
    WriteWholeFile(drives_.HostDirectory('C') / "QUANTAVO", "a file, not a directory");
    answers_ += "DestDir=C:\\Apps\\Quantavo\r\n";
    auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 6) << run.err;  // the answer replaces the list's default
    EXPECT_TRUE(fs::exists(drives_.HostDirectory('C') / "Apps" / "Quantavo" / "README.TXT"));

    // The file still blocks the default, since the first run installed elsewhere. Without DestDir
    // nothing replaces the default and the run ends as interrupted.
    answers_ = "[Answers]\r\n";
    run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_THAT(run.err, HasSubstr("unable to determine a valid default destination directory"));
    EXPECT_THAT(run.err, HasSubstr("Quantavo Setup was interrupted"));
}

// A destination file that cannot be written: the answers for its copy error (a box that
// begins with the file's path) and for the confirmation are taken, and the run goes on
// without it, as a person's Ignore would.
TEST_F(UnattendedSetupTest, AnswersForACopyErrorAreTakenThoughItsBoxBeginsWithAPath) {
    // The directory must exist before the run so that an older, read-only README.TXT can wait in
    // it.
    fs::create_directories(Installed(""));
    WriteWholeFile(Installed("README.TXT"), "old\n");
    // Some forty years back, so that the file in place is clearly older than the one just written
    // to the disk.
    fs::last_write_time(Installed("README.TXT"), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 40));
    fs::permissions(Installed("README.TXT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The first line answers the copy error, the second the confirmation that follows it. The
    // confirmation takes Yes and does not offer Ignore, as the NotOffered case further down shows.
    answers_ += "Text432=Ignore\r\nText446=Yes\r\n";
    const auto run = Setup({disk_.string()});
    const std::string protectedBox =
        "Quantavo Setup: C:\\QUANTAVO\\README.TXT  The destination file is write protected.\n";
    EXPECT_EQ(run.status, 6) << run.err;
    // Counts how often a text occurs in the output; the search goes on one character after each
    // find, so it moves forward and ends.
    const auto count = [&](const std::string& line) {
        std::size_t times = 0;
        for (auto at = run.err.find(line); at != std::string::npos; at = run.err.find(line, at + 1)) {
            ++times;
        }
        return times;
    };
    // Exactly once: the answer closed the box and did not bring it up again for another try.
    EXPECT_EQ(count(protectedBox), 1u) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Do you want to ignore the error?\n"));
    EXPECT_THAT(run.err, Not(HasSubstr("Setup is not yet complete.")));
    // The old text shows that the protected file was left alone. LICENSE.TXT comes after
    // README.TXT in the list, so its presence shows that copying went on past the error.
    EXPECT_EQ(ReadWholeFile(Installed("README.TXT")), "old\n");
    EXPECT_EQ(ReadWholeFile(Installed("LICENSE.TXT")), "License.\r\n");
}

// The line is given without its line end, because it serves twice: it is written to the answer
// file and expected again, word for word, in the message.
struct RefusedFileCase {
    const char* name;
    const char* line;
    const char* reason;
};

class RefusedAnswerFile : public UnattendedSetupTest, public ::testing::WithParamInterface<RefusedFileCase> {};

// An administrator's slip stops the run before anything is done, naming the line.
TEST_P(RefusedAnswerFile, InstallsNothingAndNamesTheLine) {
    answers_ += std::string(GetParam().line) + "\r\n";
    const auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 5) << run.err;
    // The whole output is compared, so no box or second message may come with it. For the
    // UnknownAnswer case it is "Setup: <scratch>/answers.ini: Text411=Maybe: not an answer (Yes,
    // No, OK, Cancel, Retry, Abort or Ignore)".
    EXPECT_EQ(run.err, "Setup: " + (scratch_.path() / "answers.ini").string() + ": " + GetParam().line + ": " +
                           GetParam().reason + "\n");
    EXPECT_FALSE(fs::exists(Installed("README.TXT")));
}

// Each case fails for one reason. Text411 and Text446 are accepted in other tests with No and Yes,
// so here it is the answer that is refused and not the number.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedAnswerFile,
    ::testing::Values(
        RefusedFileCase{"UnknownKey", "DestDirectory=",
                        "not an answer setup knows (DestDir, TextNNN, DiskSpace, NetworkAddress, NetworkProtocol, "
                        "Timeout)"},
        RefusedFileCase{"UnknownAnswer", "Text411=Maybe",
                        "not an answer (Yes, No, OK, Cancel, Retry, Abort or Ignore)"},
        RefusedFileCase{"Label", "Text717=OK", "no message box is shown with that text number"},
        RefusedFileCase{"NotOffered", "Text446=Ignore", "the message with that text number does not offer that answer"},
        RefusedFileCase{"SpaceWord", "DiskSpace=Always", "DiskSpace is Install or Exit"}),
    quantavo::testing::CaseName());

// Unlike a RefusedFileCase line, the answers here carry their own line ends, since one case needs
// two lines. The message is a part to be found in the output, not the whole of it.
struct DestinationCase {
    const char* name;
    const char* answers;
    const char* message;
};

class RefusedDestination : public UnattendedSetupTest, public ::testing::WithParamInterface<DestinationCase> {};

// DestDir passes the checks of the directory dialog; the refusal is its message and a fatal end.
TEST_P(RefusedDestination, EndsTheRunWithTheDialogsMessage) {
    // Planted for every case though only AFile names it, so that the count at the end is the same
    // for all: this one entry on C: and no other.
    WriteWholeFile(drives_.HostDirectory('C') / "AFILE", "a file");
    answers_ += GetParam().answers;
    const auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_THAT(run.err, HasSubstr(GetParam().message)) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Quantavo Setup: Quantavo Setup was not completed successfully.\n"));
    // A relative APPS must not be taken as a folder below the Windows directory either.
    EXPECT_FALSE(fs::exists(drives_.WindowsDirectory() / "APPS"));
    EXPECT_FALSE(fs::exists(Installed("README.TXT")));
    EXPECT_EQ(std::distance(fs::directory_iterator(drives_.HostDirectory('C')), fs::directory_iterator()), 1)
        << "nothing but the planted file on C:";
}

// The fixture's disk is A:\Disk One, which puts A:\Disk One\Apps inside the source. In the last
// case Text303=No declines making the missing directory, and the count of entries on C: proves
// that C:\New was not made.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedDestination,
    ::testing::Values(
        DestinationCase{"Relative", "DestDir=APPS\r\n",
                        "Invalid Directory Name: The specified directory:  APPS  is invalid, incomplete, or write "
                        "protected."},
        DestinationCase{"DriveAlone", "DestDir=C:\r\n", "Invalid Directory Name: The specified directory:  C:  is"},
        DestinationCase{"AFile", "DestDir=C:\\AFILE\r\n",
                        "Invalid Directory Name: The specified directory:  C:\\AFILE  is"},
        DestinationCase{"InTheSourceDirectory", "DestDir=A:\\Disk One\\Apps\r\n",
                        "is in the Setup source files directory."},
        DestinationCase{"MissingAndNotToBeMade", "DestDir=C:\\New\r\nText303=No\r\n",
                        "Quantavo Setup: The destination directory:  C:\\New\\  does not exist."}),
    quantavo::testing::CaseName());

// Lines that end at a lone CR, in the list and in the answer file, end as CR LF lines do.
TEST_F(UnattendedSetupTest, AListAndAnswersEndedByLoneCrsInstallEveryFile) {
    std::string list = ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST");
    // Each find stops at a CR; stepping over it and erasing the LF leaves the index on the
    // character that followed the pair. In "a\r\n\r\nb" the first pass gives "a\r\r\nb" with the
    // index on the second CR, so blank lines are converted as well.
    for (auto at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at)) {
        list.erase(++at, 1);
    }
    WriteList(list);
    // Files arriving in Elsewhere prove that DestDir was read as a line of its own and not as part
    // of the section header.
    answers_ = "[Answers]\rDestDir=C:\\Elsewhere\r";
    const auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 6) << run.err;
    for (const auto& file : kFiles) {
        const auto installed = drives_.HostDirectory('C') / "Elsewhere" / file.name;
        ASSERT_TRUE(fs::exists(installed)) << file.name << "\n" << run.err;
        EXPECT_EQ(ReadWholeFile(installed), ReadWholeFile(disk_ / file.name)) << file.name;
    }
}

// A bare name is the file in the current folder, not one in the Windows directory.
TEST_F(UnattendedSetupTest, AnAnswerFileGivenByABareNameIsTheOneHere) {
    // The two files differ so that the result tells which was read: only the one in the current
    // folder sends the files to Elsewhere, the other would leave the default directory.
    WriteWholeFile(scratch_.path() / "answers.ini", "[Answers]\r\nDestDir=C:\\Elsewhere\r\n");
    WriteWholeFile(drives_.WindowsDirectory() / "answers.ini", "[Answers]\r\n");
    // Setup() always gives a full path, so the program is started here through env, whose -C
    // option changes to the scratch folder first. There the bare name can be resolved.
    const auto run = RunProgram(
        "/usr/bin/env", {"-C", scratch_.path().string(), QUANTSET_PATH, disk_.string()},
        {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(), "QUANTSET_ANSWERS=answers.ini",
         "XDG_DATA_HOME=" + (scratch_.path() / "data").string(), "TMP=", "TEMP="},
        "", scratch_.path());
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_TRUE(fs::exists(drives_.HostDirectory('C') / "Elsewhere" / "README.TXT")) << run.err;
}

TEST_F(UnattendedSetupTest, AMissingListEndsFatally) {
    fs::remove(drives_.WindowsDirectory() / "SETUP.LST");
    const auto run = Setup({disk_.string()});
    EXPECT_EQ(run.status, 5);
    EXPECT_THAT(run.err, HasSubstr("Setup Message: The SETUP.LST file is corrupt or could not be found.\n"));
}

TEST_F(UnattendedSetupTest, AnAnswerFileThatCannotBeReadInstallsNothing) {
    const auto missing = scratch_.path() / "no-such-answers.ini";
    // Not started through Setup(), which would write an answer file and name that one.
    const auto run = RunProgram(
        QUANTSET_PATH, {disk_.string()},
        {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(), "QUANTSET_ANSWERS=" + missing.string()}, "",
        scratch_.path());
    EXPECT_EQ(run.status, 5);
    EXPECT_THAT(run.err, HasSubstr("cannot read the answer file " + missing.string()));
    EXPECT_THAT(run.err, Not(HasSubstr("completed successfully")));
}

// Answers that decline every exit cannot keep an unattended run going round a disk prompt
// that nobody will answer: the run ends as the user's exit, after a few boxes.
TEST_F(UnattendedSetupTest, AnExitDeclinedByTheAnswersStillEndsTheRun) {
    std::string list = ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST");
    // Follows the fixture's six entries. It begins with 2 where those begin with 1, and no
    // DISK2.DAT is ever written, so the run has to ask for a disk.
    list += "File7=2,,DISK2.DAT,DISK2.DAT,$(AppPath),,,1/1/97,10\r\n";
    WriteList(list);
    answers_ += "Text411=No\r\nText414=No\r\n";
    WriteWholeFile(scratch_.path() / "answers.ini", answers_);
    // A run that went round for ever would hang the test. After 60 seconds timeout ends it and
    // returns 124, which fails the status check instead.
    const auto run = RunProgram("/usr/bin/timeout", {"60", QUANTSET_PATH, disk_.string()},
                                {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(),
                                 "QUANTSET_ANSWERS=" + (scratch_.path() / "answers.ini").string(), "TMP=", "TEMP="},
                                "", scratch_.path());
    EXPECT_EQ(run.status, 3) << run.err.substr(0, 2000);
    EXPECT_THAT(run.err, HasSubstr("Quantavo Setup was interrupted"));
    // A bound on the boxes shown, which catches a run that does end but only after repeating the
    // prompt many times. What the first disk held stays installed.
    EXPECT_LT(std::count(run.err.begin(), run.err.end(), '\n'), 40);
    EXPECT_TRUE(fs::exists(Installed("README.TXT")));
}

// However few descriptors the run may open, its batches fit those really free: the run ends
// with success and every file installed whole, or, with too few for a single copy, without
// success and saying so; never with success and files missing.
class LowDescriptorLimitTest : public UnattendedSetupTest, public ::testing::WithParamInterface<int> {};

// Each parameter is a limit on open descriptors. The test accepts two outcomes, success with all
// extra files whole or no claim of success, and from a limit of 12 upward only the first.
TEST_P(LowDescriptorLimitTest, EveryFileIsInstalledWhole) {
    // With the fixture's six that makes 206 files, far above the highest limit tried, 64, so the
    // run can never hold a descriptor for every file at once.
    constexpr int kExtraFiles = 200;
    std::string list = ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST");
    for (int i = 1; i <= kExtraFiles; ++i) {
        const std::string name = "F" + std::to_string(i) + ".DAT";
        // Each file contains its own name, so a cut-off copy and one that received another file's
        // bytes both fail the comparison.
        WriteWholeFile(disk_ / name, name);
        // The numbers continue without a gap after the fixture's six: F1.DAT becomes File7 with a
        // size of 6, F200.DAT becomes File206 with a size of 8.
        list += "File" + std::to_string(6 + i) + "=1,," + name + "," + name + ",$(AppPath),,,1/1/97," +
                std::to_string(name.size()) + "\r\n";
    }
    WriteList(list);
    WriteWholeFile(scratch_.path() / "answers.ini", answers_);
    // The limit is set by prlimit, which then runs setup under it, so the test program keeps its
    // own limit. The "--" keeps setup's arguments from being read as options of prlimit.
    const auto run = RunProgram("/usr/bin/prlimit",
                                {"--nofile=" + std::to_string(GetParam()), "--", QUANTSET_PATH, disk_.string()},
                                {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(),
                                 "QUANTSET_ANSWERS=" + (scratch_.path() / "answers.ini").string(),
                                 "XDG_DATA_HOME=" + (scratch_.path() / "data").string(), "TMP=", "TEMP="},
                                "", scratch_.path());
    int whole = 0;
    for (int i = 1; i <= kExtraFiles; ++i) {
        const std::string name = "F" + std::to_string(i) + ".DAT";
        // A file counts only if it exists and its content is complete; a partial file left behind
        // is not whole.
        whole += fs::exists(Installed(name.c_str())) && ReadWholeFile(Installed(name.c_str())) == name ? 1 : 0;
    }
    if (run.status == 6) {
        EXPECT_EQ(whole, kExtraFiles) << run.err.substr(0, 2000);
    } else {
        EXPECT_THAT(run.err, Not(HasSubstr("was completed successfully")));
    }
    // With room for the copy itself (8 descriptors do here, a few more where the test's
    // runner leaves some open) every file is installed.
    constexpr int kRoomForTheCopy = 12;
    if (GetParam() >= kRoomForTheCopy) {
        EXPECT_EQ(run.status, 6) << run.err.substr(0, 2000);
    }
}

// Single steps up to 12 cover the limits where a copy may or may not be possible; the wider steps
// after that vary the size of the batches.
INSTANTIATE_TEST_SUITE_P(Limits, LowDescriptorLimitTest,
                         ::testing::Values(6, 7, 8, 9, 10, 11, 12, 16, 20, 24, 32, 48, 64),
                         [](const ::testing::TestParamInfo<int>& limit) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the number gets a prefix: limit 6 becomes nofile_6.
                             return "nofile_" + std::to_string(limit.param);
                         });

// The plant function gets a path where nothing exists yet and puts there whatever the case is
// about.
struct PlantedAnswersCase {
    const char* name;
    std::function<void(const fs::path& answers)> plant;
    const char* reason;
};

class PlantedAnswerFile : public UnattendedSetupTest, public ::testing::WithParamInterface<PlantedAnswersCase> {};

// Neither blocks nor reads without end: refused at once, and nothing is installed.
TEST_P(PlantedAnswerFile, IsRefusedAtOnce) {
    // A name of its own, given directly to RunProgram, because Setup() would write an ordinary
    // answers.ini and use that.
    const auto answers = scratch_.path() / "planted.ini";
    GetParam().plant(answers);
    const auto run = RunProgram(
        QUANTSET_PATH, {disk_.string()},
        {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(), "QUANTSET_ANSWERS=" + answers.string()}, "",
        scratch_.path());
    EXPECT_EQ(run.status, 5);
    EXPECT_THAT(run.err,
                HasSubstr("Setup: cannot read the answer file " + answers.string() + ": " + GetParam().reason + "\n"));
    EXPECT_FALSE(fs::exists(Installed("QUANTAVO.HLP")));
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never reports an end, so a
// plain open and read to the end would hang on the first and never finish on the second.
INSTANTIATE_TEST_SUITE_P(
    Files, PlantedAnswerFile,
    ::testing::Values(
        PlantedAnswersCase{"FifoWithoutWriter", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); },
                           "No such device"},
        PlantedAnswersCase{"EndlessDevice", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
                           "No such device"},
        PlantedAnswersCase{"Folder", [](const fs::path& file) { fs::create_directory(file); }, "Is a directory"},
        // Even root cannot read it: a regular file whose first read fails.
        PlantedAnswersCase{"UnreadableFile", [](const fs::path& file) { fs::create_symlink("/proc/self/mem", file); },
                           "Input/output error"},
        PlantedAnswersCase{"HugeFile",
                           [](const fs::path& file) {
                               // The stream is a temporary that closes at the end of this
                               // statement, so the header is in the file before its size is
                               // changed. The file thus begins like a valid one.
                               std::ofstream(file) << "[Answers]\n";
                               // That is 16 GiB, 17179869184 bytes. Growing a file this way leaves
                               // a hole on file systems with sparse files, so the test needs
                               // hardly any disk space.
                               fs::resize_file(file, std::uintmax_t{1} << 34);
                           },
                           "File too large"}),
    quantavo::testing::CaseName());

// A setup left open at its welcome dialog (nobody at the offscreen screen) holds the Windows
// directory; the next setup over it ends with a message and changes nothing, until the first
// one is killed.
class TwoSetupsTest : public UnattendedSetupTest {
protected:
    // A failed ASSERT leaves the test early, so the holder is ended here too. This runs before the
    // base fixture's members are destroyed, so the process is gone when its directories are
    // removed.
    ~TwoSetupsTest() override { KillHolder(); }

    // The program runs on in the background, in a folder of its own. The loop waits for the lock
    // in 1000 steps of 10 ms, about ten seconds at most, and returns even if the lock never came;
    // callers must therefore check LockHeld() first.
    void StartHolder() {
        const auto place = scratch_.path() / "holder";
        fs::create_directories(place);
        WriteWholeFile(place / "stdin", "");
        holder_ = quantavo::testing::StartProgram(QUANTSET_PATH, {disk_.string()},
                                                  {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(),
                                                   "QUANTSET_ANSWERS=", "QT_QPA_PLATFORM=offscreen", "TMP=", "TEMP="},
                                                  place);
        for (int tries = 0; tries < 1000 && !LockHeld(); ++tries) {
            ::usleep(10'000);
        }
    }
    // Tests the lock by trying to take it, and only a refusal because of another holder counts.
    // When the lock is free the probe may get it itself, so it is a local object that must not
    // outlive the call, or it would stand in the holder's way.
    [[nodiscard]] bool LockHeld() const {
        platform::RunLock probe;
        return probe.Take(drives_.WindowsDirectory() / ".quantset.lock") == platform::RunLock::Held::ByAnother;
    }
    // SIGKILL gives the holder no chance to clean up, which is the case under test. The wait makes
    // sure it is really gone before the next run starts. Setting -1 lets the destructor call this
    // again without harm, and the check above it matters because kill with -1 would signal every
    // process it may.
    void KillHolder() {
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
        holder_ = -1;
    }
    static constexpr const char* kAlreadyRunning =
        "Setup Message: Another Quantavo Setup is already running.  Complete or exit it before you start Setup "
        "again.\n";

    pid_t holder_ = -1;
};

TEST_F(TwoSetupsTest, TheSecondEndsWithoutInstallingUntilTheFirstIsKilled) {
    StartHolder();
    ASSERT_TRUE(LockHeld()) << "the first setup never took the lock";
    // Kept from before the second run, to show afterwards that the list was not rewritten.
    const auto list = ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST");

    const auto second = Setup({disk_.string()});
    EXPECT_EQ(second.status, 5) << second.err;
    EXPECT_THAT(second.err, HasSubstr(kAlreadyRunning));
    EXPECT_FALSE(fs::exists(Installed("README.TXT")));
    EXPECT_FALSE(fs::exists(Entries()));
    EXPECT_EQ(ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST"), list);

    KillHolder();
    // The same command as the second run, now with the holder dead: a lock left by a killed
    // process must not stop the next setup.
    const auto third = Setup({disk_.string()});
    EXPECT_EQ(third.status, 6) << third.err;
    EXPECT_TRUE(fs::exists(Installed("README.TXT")));
}

TEST_F(TwoSetupsTest, ASecondLauncherLeavesTheRunningSetupsListAlone) {
    // The launcher and setup lie side by side on the disk. Building each pair by value turns the
    // path literals into pointers, which gives both pairs the same type, as the braced list
    // requires.
    for (const auto& [from, to] : {std::pair{QUANTSET_PATH, "quantset"}, std::pair{LAUNCHER_PATH, "setup"}}) {
        fs::copy_file(from, disk_ / to);
    }
    // A list for a different product, so that if the launcher did copy it over the running setup's
    // list the comparison at the end would fail.
    WriteWholeFile(disk_ / "SETUP.LST", "[Setup]\r\nTitle=Another Product\r\n");
    StartHolder();
    ASSERT_TRUE(LockHeld()) << "the first setup never took the lock";
    const auto list = ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST");
    WriteWholeFile(scratch_.path() / "answers.ini", answers_);

    const auto second = RunProgram(disk_ / "setup", {},
                                   {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(),
                                    "QUANTSET_ANSWERS=" + (scratch_.path() / "answers.ini").string()},
                                   "", scratch_.path());
    KillHolder();
    EXPECT_EQ(second.status, 5) << second.err;
    EXPECT_THAT(second.err, HasSubstr(kAlreadyRunning));
    EXPECT_EQ(ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST"), list);
}

// The first disk's launcher, which puts the disk's list into the Windows directory.
class LauncherTest : public UnattendedSetupTest {
protected:
    // The base fixture has already written the list to the Windows directory; here it is moved to
    // the disk. A list found in the Windows directory after a run therefore came from the
    // launcher.
    LauncherTest() {
        for (const auto& [from, to] : {std::pair{QUANTSET_PATH, "quantset"}, std::pair{LAUNCHER_PATH, "setup"}}) {
            fs::copy_file(from, disk_ / to);
        }
        WriteWholeFile(disk_ / "SETUP.LST", ReadWholeFile(drives_.WindowsDirectory() / "SETUP.LST"));
        fs::remove(drives_.WindowsDirectory() / "SETUP.LST");
    }
    // The counterpart of Setup() for the launcher. It passes no arguments, so the launcher has to
    // find the disk without being told; environment_ is not used here.
    quantavo::testing::ProgramOutputs Launch() {
        WriteWholeFile(scratch_.path() / "answers.ini", answers_);
        return RunProgram(disk_ / "setup", {},
                          {"QUANTAVO_WINDIR=" + drives_.WindowsDirectory().string(),
                           "QUANTSET_ANSWERS=" + (scratch_.path() / "answers.ini").string(),
                           "XDG_DATA_HOME=" + (scratch_.path() / "data").string(),
                           "XDG_CONFIG_HOME=" + (scratch_.path() / "config").string(),
                           "XDG_CONFIG_DIRS=" + (scratch_.path() / "xdg").string(), "TMP=", "TEMP="},
                          "", scratch_.path());
    }
    // Where the launcher is to put the list. Nothing is there after the constructor, so a test can
    // plant something of its own.
    [[nodiscard]] fs::path WindowsList() const { return drives_.WindowsDirectory() / "SETUP.LST"; }
};

TEST_F(LauncherTest, AListThatIsALinkIsRefusedAndNothingChanges) {
    const auto outside = scratch_.path() / "outside.txt";
    WriteWholeFile(outside, "not a list\n");
    fs::create_symlink(outside, WindowsList());

    const auto run = Launch();
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Setup Message: will not write " + WindowsList().string() +
                                   ": it is a symbolic link; nothing was changed"));
    EXPECT_TRUE(fs::is_symlink(WindowsList()));
    // Writing through the link would have changed this file, which lies outside the Windows
    // directory. The link itself must also still be there and not be replaced by a real list.
    EXPECT_EQ(ReadWholeFile(outside), "not a list\n");
    EXPECT_FALSE(fs::exists(Installed("README.TXT")));
}

// What a killed launcher left (its temporary copies of the list) goes on the next run.
TEST_F(LauncherTest, LeftoversOfKilledLaunchersGo) {
    fs::create_directories(drives_.WindowsDirectory());
    // Two forms of ending, digits with a counter and mixed letters, behind the same beginning;
    // both must go.
    for (const char* name : {".SETUP.LST.tmp-4242-0", ".SETUP.LST.tmp-Ab12Cd"}) {
        WriteWholeFile(drives_.WindowsDirectory() / name, "[Setup]\r\n");
    }
    const auto run = Launch();
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(ReadWholeFile(WindowsList()), ReadWholeFile(disk_ / "SETUP.LST"));
    // The check goes by the common beginning, so it also catches a temporary copy that this run
    // itself left behind.
    for (const auto& entry : fs::directory_iterator(drives_.WindowsDirectory())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".SETUP.LST.tmp-")) << entry.path();
    }
}

}  // namespace
