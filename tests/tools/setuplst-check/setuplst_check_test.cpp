// SPDX-License-Identifier: LicenseRef-Quantavo
// Runs the built setuplst-check on the lists beside this file, on a drive map of its own
// (A: the removable distribution folder, C: and D: fixed), and checks the exact output on
// both streams and the exit status.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"

// Each test drives the checker as a child process and compares what it left behind. SetUp builds a
// fresh temporary tree whose win/platform.ini maps the drives, Check copies a list into dist and
// passes its path to Run, and Run spawns the program with a small environment of its own and reads
// both streams back from files. The fixtures share only root_, so a test may rewrite the drive map
// or a list before it calls Run. InstalledRecordCheck puts a record and its file into the same
// tree, and SetupListCheckLineEnds repeats some lists with other line ends.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the child could not be started or was ended by a signal, so it cannot
// be mistaken for the 0, 1 or 2 the tests expect.
struct Outputs {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps each "\r" as it stands, which the line end tests need. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The middle of the message: the list's path in drive form goes before it and the rejected line
// after it, as in "A:\NEGSIZE.LST", this text, then "1,,B.TXT,...".
constexpr const char* kInvalidLine = "\n\nInvalid line in setup information file!\n\nSection:  Files\n";

class SetupListCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X in place, so the pattern has to be a
        // writable string, and root_ is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "setuplst-check-XXXXXX").string();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a folder of its own.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* dir : {"win", "dist", "c", "d"}) {
            fs::create_directory(root_ / dir);
        }
        // The stream is a temporary that is flushed and closed at the end of the statement, so the
        // file is complete before a child can read it. Only A gets an entry under DriveTypes.
        std::ofstream(root_ / "win" / "platform.ini", std::ios::binary)
            << "[Drives]\r\nA=" << (root_ / "dist").string() << "\r\nC=" << (root_ / "c").string()
            << "\r\nD=" << (root_ / "d").string() << "\r\n[DriveTypes]\r\nA=removable\r\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Copies a list into the distribution folder and runs the checker on it.
    Outputs Check(const std::string& list, std::vector<std::string> options = {}) {
        // Overwriting lets one test check the same list twice, as the RELATIVE.LST test does.
        fs::copy_file(fs::path(SETUPLST_CHECK_LISTS) / list, root_ / "dist" / list,
                      fs::copy_options::overwrite_existing);
        // The list goes behind the options, giving for example --dest, its directory, then the
        // list's host path.
        options.push_back((root_ / "dist" / list).string());
        return Run(options);
    }

    // Takes the arguments without the program name. An empty directory leaves the child in the
    // test's own current directory.
    Outputs Run(const std::vector<std::string>& args, const fs::path& directory = {}) {
        std::vector<std::string> argv{SETUPLST_CHECK_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        // The pointers lead into the strings of argv, so they are gathered only once argv has its
        // final size: growing it later could move the strings. The spawn call needs the null at
        // the end to find where the list stops.
        std::vector<char*> cargv;
        for (auto& a : argv) {
            cargv.push_back(a.data());
        }
        cargv.push_back(nullptr);
        // The child gets these four variables and nothing of the caller's environment, so settings
        // on the machine cannot change a result. The data folder is named but not created, which
        // the bare name test relies on.
        std::vector<std::string> env{"QUANTAVO_WINDIR=" + (root_ / "win").string(), "HOME=" + root_.string(),
                                     "XDG_DATA_HOME=" + (root_ / "data").string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> cenv;
        for (auto& e : env) {
            cenv.push_back(e.data());
        }
        cenv.push_back(nullptr);

        // Files instead of pipes let the child write any amount without blocking while the test
        // sits in waitpid.
        const fs::path outFile = root_ / "stdout";
        const fs::path errFile = root_ / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out the actions in the order they were added, so the streams are
        // opened before any change of directory. O_TRUNC clears the output of an earlier Run in
        // the same test.
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A read from standard input meets the end of the file at once instead of waiting on a
        // terminal.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (!directory.empty()) {
            // Changes the directory of the child alone; the test process stays where it is.
            posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        }
        pid_t pid = 0;
        Outputs result;
        // posix_spawn returns an error number, with 0 for success. On failure there is no child to
        // wait for and the status keeps its -1.
        if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) == 0) {
            int status = 0;
            // The output files are read only after the child has ended, so they hold all it wrote.
            waitpid(pid, &status, 0);
            // The exit code has a meaning only for a normal exit; a crash by signal is reported as
            // -1.
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadFile(outFile);
        result.err = ReadFile(errFile);
        return result;
    }

    fs::path root_;
};

TEST_F(SetupListCheck, ListsEverySetupKeyFileAndRemoteEntry) {
    const Outputs result = Check("GOOD.LST");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // The third column marks an entry that continues in the next: BIG.1 has 1 and BIG.2, its last
    // piece, has 0. The size 5000000000 is above 4294967295, so it would not survive a 32-bit
    // number. The Remote row points back to entry 4, the one with $(REMOTE).
    EXPECT_EQ(result.out,
              "Title\tQuantavo \xc3\x85ngstr\xc3\xb6m\n"
              "AppExe\tQUANTAVO.EXE\n"
              "DefaultDir\tC:\\Quantavo\n"
              "1\t1\t0\tQUANTAVO.EX_\tQUANTAVO.EXE\tC:\\Quantavo\\\t\t0\t0\t1997-01-02\t12345\t3.1.0.12\n"
              "2\t1\t1\tBIG.1\tBIG.DLL\tW:\\SYSTEM\\\t$(DLLSELFREGISTER)\t0\t1\t1997-01-02\t100\t-\n"
              "3\t2\t0\tBIG.2\tBIG.DLL\t\t\t0\t0\t\t0\t-\n"
              "4\t2\t0\tR,S.EX_\tRSERVER.EXE\tC:\\Quantavo\\SUB\\\t$(REMOTE)\t0\t0\t1999-12-31\t5000000000\t4.0.0.0\n"
              "5\t2\t0\tSHARED.DL_\tSHARED.DLL\tW:\\SHARED\\\t\t1\t0\t1998-03-04\t0\t1.2.3.4\n"
              "Remote\t4\t\tncacn_ip_tcp\t2\n");
}

TEST_F(SetupListCheck, ContinuationsWithEveryFieldArePiecesOfTheirFile) {
    const Outputs result = Check("FULLSPLIT.LST");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // BIG.1 and BIG.2 are marked 1 and BIG.3 closes the file with 0. The later pieces show no
    // folder although their lines carry every field; A.TXT then starts a file of its own and shows
    // one again.
    EXPECT_EQ(result.out,
              "Title\tQuantavo\nAppExe\t\nDefaultDir\tC:\\QUANTAVO\n"
              "1\t1\t1\tBIG.1\tBIG.DLL\tC:\\QUANTAVO\\\t\t0\t0\t1997-01-02\t10\t-\n"
              "2\t2\t1\tBIG.2\tBIG.DLL\t\t\t0\t0\t1997-01-02\t10\t-\n"
              "3\t3\t0\tBIG.3\tBIG.DLL\t\t\t0\t0\t1997-01-02\t10\t-\n"
              "4\t3\t0\tA.TXT\tA.TXT\tC:\\QUANTAVO\\\t\t0\t0\t1997-01-02\t10\t-\n");
}

TEST_F(SetupListCheck, DestinationAndSourceFromTheCommandLine) {
    // The host path lies in the folder mapped to D:, so it turns into D:\apps and the entry's SUB
    // is added to it. B.TXT stays in D:\TOOLS, and the DefaultDir row still shows the list's own
    // default.
    const Outputs hostForm = Check("RELATIVE.LST", {"--dest", (root_ / "d" / "apps").string()});
    EXPECT_EQ(hostForm.status, 0) << hostForm.err;
    EXPECT_EQ(hostForm.out,
              "Title\tQuantavo\nAppExe\t\nDefaultDir\tC:\\QUANTAVO\n"
              "1\t1\t0\tA.TXT\tA.TXT\tD:\\apps\\SUB\\\t\t0\t0\t1997-01-02\t10\t-\n"
              "2\t1\t0\tB.TXT\tB.TXT\tD:\\TOOLS\\\t\t0\t0\t1997-01-02\t10\t-\n");

    // The same list with the destination in drive form, where only the folder of A.TXT is
    // compared.
    const Outputs windowsForm = Check("RELATIVE.LST", {"--dest", "C:\\Other", "--source", "A:\\"});
    EXPECT_EQ(windowsForm.status, 0) << windowsForm.err;
    EXPECT_NE(windowsForm.out.find("\tA.TXT\tC:\\Other\\SUB\\\t"), std::string::npos) << windowsForm.out;
}

// Entries before the rejected line are still expected on standard output, so each case pins down
// both how far the listing got and the message that ended it.
TEST_F(SetupListCheck, RejectedListsPrintTheSetupProgramsMessage) {
    struct Case {
        const char* list;
        std::string out;
        std::string err;
    };
    const std::string header = "Title\tQuantavo\nAppExe\t\nDefaultDir\tC:\\QUANTAVO\n";
    // In SPLITNAME and SPLITDIR the second piece disagrees with the open file BIG.DLL on name or
    // folder. NOREMOTE writes $(remote) in small letters and is still held to need a remote key.
    // NOPROTOCOL prints its Remote row before it fails, while BADREMOTE, with 7 in the last field,
    // does not.
    const Case cases[] = {
        {"NEGSIZE.LST", header + "1\t1\t0\tA.TXT\tA.TXT\tC:\\QUANTAVO\\\t\t0\t0\t1997-01-02\t10\t-\n",
         std::string("A:\\NEGSIZE.LST") + kInvalidLine + "1,,B.TXT,B.TXT,$(AppPath),,,1/2/97,-20\n"},
        {"SPLITNAME.LST", header + "1\t1\t1\tBIG.1\tBIG.DLL\tC:\\QUANTAVO\\\t\t0\t0\t1997-01-02\t10\t-\n",
         std::string("A:\\SPLITNAME.LST") + kInvalidLine + "2,,BIG.2,OTHER.DLL\n"},
        {"SPLITDIR.LST", header + "1\t1\t1\tBIG.1\tBIG.DLL\tC:\\QUANTAVO\\\t\t0\t0\t1997-01-02\t10\t-\n",
         std::string("A:\\SPLITDIR.LST") + kInvalidLine + "2,,BIG.2,BIG.DLL,D:\\ELSEWHERE,,,1/2/97,10\n"},
        {"TRAVERSE.LST", header + "1\t1\t0\tA.TXT\tA.TXT\tC:\\QUANTAVO\\\t\t0\t0\t1997-01-02\t10\t-\n",
         std::string("A:\\TRAVERSE.LST") + kInvalidLine +
             "1,,V.DLL,..\\VICTIM.DLL,$(AppPath),$(DLLSELFREGISTER),,1/2/97,10\n"},
        {"NOTITLE.LST", "", "The SETUP.LST file is corrupt or could not be found.\n"},
        {"NOREMOTE.LST", header + "1\t1\t0\tR.EXE\tR.EXE\tC:\\QUANTAVO\\\t$(remote)\t0\t0\t1997-01-02\t10\t-\n",
         "Error: 'SETUP.LST' contains no information on how to register the remote component "
         "'R.EXE'.  This information should have been found in a 'Remote1' key in SETUP.LST\n"},
        {"BADREMOTE.LST", header + "1\t1\t0\tR.EXE\tR.EXE\tC:\\QUANTAVO\\\t$(REMOTE)\t0\t0\t1997-01-02\t10\t-\n",
         std::string("A:\\BADREMOTE.LST") + kInvalidLine + "SERVER1,ncacn_ip_tcp,7\n"},
        {"NOPROTOCOL.LST",
         header + "1\t1\t0\tR.EXE\tR.EXE\tC:\\QUANTAVO\\\t$(REMOTE)\t0\t0\t1997-01-02\t10\t-\n"
                  "Remote\t1\tSERVER1\t\t2\n",
         "Setup error:  An error occurred trying to read protocols from the SETUP.LST file.\n"},
        {"OPENSPLIT.LST",
         header + "1\t1\t1\tBIG.1\tBIG.DLL\tC:\\QUANTAVO\\\t\t0\t0\t1997-01-02\t10\t-\n"
                  "2\t2\t1\tBIG.2\tBIG.DLL\t\t\t0\t0\t\t0\t-\n",
         "A:\\OPENSPLIT.LST\n\nThe list ends inside the split file BIG.DLL: its last entry is still "
         "marked as continuing.\n"},
        {"NODEFAULT.LST", "Title\tQuantavo\nAppExe\t\nDefaultDir\t\n",
         "Setup was unable to determine a valid default destination directory.  You will need to "
         "specify a destination directory.\n"},
    };
    for (const Case& c : cases) {
        const Outputs result = Check(c.list);
        EXPECT_EQ(result.status, 1) << c.list;
        EXPECT_EQ(result.out, c.out) << c.list;
        EXPECT_EQ(result.err, c.err) << c.list;
    }
}

// A bare name is the file of that name in the current directory, not the Windows
// directory's, and a check makes no folder of its own.
TEST_F(SetupListCheck, ABareNameIsTheFileInTheCurrentDirectoryAndNothingIsMade) {
    fs::copy_file(fs::path(SETUPLST_CHECK_LISTS) / "GOOD.LST", root_ / "dist" / "SETUP.LST");
    // A decoy: if the bare name were looked up here, the title would read "Wrong list" and the
    // comparison of the first row would fail.
    std::ofstream(root_ / "win" / "SETUP.LST", std::ios::binary) << "[Setup]\r\nTitle=Wrong list\r\n";
    // C: left at its default folder, which is not there.
    std::ofstream(root_ / "win" / "platform.ini", std::ios::binary | std::ios::trunc)
        << "[Drives]\r\nA=" << (root_ / "dist").string() << "\r\nD=" << (root_ / "d").string() << "\r\n";
    const Outputs result = Run({"SETUP.LST"}, root_ / "dist");
    EXPECT_EQ(result.status, 0) << result.err;
    // rfind with position 0 tests only whether the output starts with this text.
    EXPECT_EQ(result.out.rfind("Title\tQuantavo ", 0), 0u) << result.out;
    // XDG_DATA_HOME is root_/data for the child, so a default drive folder would show up below it.
    EXPECT_FALSE(fs::exists(root_ / "data" / "quantavo")) << "the default C: folder was made";
}

TEST_F(SetupListCheck, MissingListFileReadsAsACorruptList) {
    // Goes through Run because Check would fail to copy a list that does not exist. The message is
    // the one NOTITLE.LST gets.
    const Outputs result = Run({(root_ / "dist" / "NONE.LST").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "The SETUP.LST file is corrupt or could not be found.\n");
}

TEST_F(SetupListCheck, DestinationOnADriveThatCannotBeReadIsAnInvalidLine) {
    // M: is not in the drive map. Two messages are expected on standard error, the drive's and the
    // invalid line's, so each is searched for instead of comparing the whole text.
    const Outputs result = Check("RELATIVE.LST", {"--dest", "M:\\APPS"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Cannot read drive M:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(std::string("A:\\RELATIVE.LST") + kInvalidLine + "1,,A.TXT,A.TXT,SUB,,,1/2/97,10\n"),
              std::string::npos)
        << result.err;
}

// Line ends given as endings separated by "|", taken in turn for the lines of a list.
class SetupListCheckLineEnds : public SetupListCheck,
                               public ::testing::WithParamInterface<quantavo::testing::NamedText> {};

std::string WithLineEnds(const std::string& lfList, std::string_view endings) {
    std::vector<std::string> cycle;
    for (std::size_t at = 0;; at = endings.find('|', at) + 1) {
        cycle.emplace_back(endings.substr(at, endings.find('|', at) - at));
        // Without this exit the step would add 1 to npos, wrap to 0 and split the same text again
        // without end. The last ending is stored before the test, so the cycle has at least one
        // entry and the modulo below never divides by zero.
        if (endings.find('|', at) == std::string_view::npos) {
            break;
        }
    }
    std::string bytes;
    std::size_t line = 0;
    for (const char c : lfList) {
        bytes += c == '\n' ? cycle[line++ % cycle.size()] : std::string(1, c);
    }
    return bytes;
}

// The checker reads a list as the setup program does: whatever ends its lines, it reports the
// entries and errors of the list's LF form.
TEST_P(SetupListCheckLineEnds, ReportWhatTheLfListGives) {
    for (const char* name : {"GOOD.LST", "FULLSPLIT.LST", "NEGSIZE.LST", "SPLITNAME.LST"}) {
        // Check leaves the LF copy in dist, and the next lines rewrite that copy under the same
        // name, because error messages contain the list's path.
        const Outputs lf = Check(name);
        const fs::path list = root_ / "dist" / name;
        const std::string ended = WithLineEnds(ReadFile(list), GetParam().text);
        std::ofstream(list, std::ios::binary | std::ios::trunc) << ended;
        // Run is called directly, since Check would copy the original list over the rewritten one.
        const Outputs result = Run({list.string()});
        EXPECT_EQ(result.status, lf.status) << name;
        EXPECT_EQ(result.out, lf.out) << name;
        EXPECT_EQ(result.err, lf.err) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, SetupListCheckLineEnds,
                         ::testing::Values(quantavo::testing::NamedText{"LoneCr", "\r"},
                                           quantavo::testing::NamedText{"CrCrLf", "\r\r\n"},
                                           quantavo::testing::NamedText{"LfCr", "\n\r"},
                                           quantavo::testing::NamedText{"Mixed", "\r|\r\n|\n|\r\r\n|\n\r"}),
                         quantavo::testing::CaseName());

// An installation record on C:, its one file at the facts the record gives unless changed.
class InstalledRecordCheck : public SetupListCheck {
protected:
    // The odd 7 nanoseconds make the test notice a time that was rounded to microseconds or
    // seconds anywhere on the way.
    static constexpr std::int64_t kModifiedNs = 1'600'000'000'000'000'007;
    // The untouched case holds only if this is the SHA-256 of the eight bytes "quantavo", so that
    // text, this value and the Size in the record have to change together.
    static constexpr const char* kSha = "f3ef1e63c0e0df486d8b733d26434a4c5f04f5b105730ea6c6771f5aa4b2f336";

    void SetUp() override {
        // The base has to run first: it creates root_ and the c folder that everything below is
        // written into.
        SetupListCheck::SetUp();
        fs::create_directory(root_ / "c" / "Q");
        WriteFile("quantavo", kModifiedNs);
        // The counts under Installation match the sections that follow: one file, one folder and
        // one setting.
        std::ofstream(root_ / "c" / "Q" / "QUANTSET.REC", std::ios::binary)
            << "[Installation]\r\nTitle=\"Quantavo\"\r\nVersion=\"3.00\"\r\nDestination=\"C:\\Q\\\"\r\n"
               "Files=\"1\"\r\nFolders=\"1\"\r\nSettings=\"1\"\r\nMenuFiles=\"0\"\r\nRegistrations=\"0\"\r\n"
               "[File 1]\r\nPath=\"C:\\Q\\A.TXT\"\r\nSize=\"8\"\r\nModified=\""
            << kModifiedNs << "\"\r\nSHA256=\"" << kSha
            << "\"\r\nKept=\"0\"\r\nReplaced=\"0\"\r\nBackup=\"\"\r\n"
               "[Folders]\r\n1=\"C:\\Q\"\r\n"
               "[Setting 1]\r\nFile=\"WIN.INI\"\r\nSection=\"Btrieve\"\r\nKey=\"OPTIONS\"\r\nNew=\"/m:64\"\r\n";
    }
    void WriteFile(const std::string& bytes, std::int64_t modifiedNs) {
        const auto file = root_ / "c" / "Q" / "A.TXT";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        // Splits the time into 1600000000 seconds and 7 nanoseconds and leaves the access time
        // alone. It is set after the stream has closed, because writing would move the
        // modification time again.
        const timespec times[2] = {{0, UTIME_OMIT}, {modifiedNs / 1'000'000'000, modifiedNs % 1'000'000'000}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    Outputs CheckRecord() { return Run({"--installed", (root_ / "c" / "Q" / "QUANTSET.REC").string()}); }
    // Only the state varies. The size and time are the recorded ones, even when the file on disk
    // differs, and the time is spelled out here, so it has to follow kModifiedNs.
    static std::string Listing(const std::string& state) {
        return "product\tQuantavo\t3.00\tC:\\Q\\\n"
               "file\tC:\\Q\\A.TXT\t8\t1600000000000000007\t" +
               std::string(kSha) + "\tnew\t\t" + state +
               "\n"
               "folder\tC:\\Q\n"
               "setting\tWIN.INI\tBtrieve\tOPTIONS\tnew\t/m:64\n";
    }
};

TEST_F(InstalledRecordCheck, ListsTheRecordWithEachFileAsItStands) {
    struct Change {
        const char* name;
        std::string bytes;
        std::int64_t modifiedNs;
        const char* state;
        int status;
    };
    // One nanosecond is enough to count as a changed time. The edit in place keeps size and time,
    // so only the hash gives it away; the rewritten file has 9 bytes instead of 8 and differs in
    // all three, named in the order size, time, hash.
    for (const auto& change : {Change{"untouched", "quantavo", kModifiedNs, "unchanged", 0},
                               Change{"touched", "quantavo", kModifiedNs + 1, "changed: time", 1},
                               Change{"edited_in_place", "QUANTAVO", kModifiedNs, "changed: hash", 1},
                               Change{"rewritten", "quantavo2", kModifiedNs + 5, "changed: size time hash", 1}}) {
        WriteFile(change.bytes, change.modifiedNs);
        const Outputs result = CheckRecord();
        EXPECT_EQ(result.err, "") << change.name;
        EXPECT_EQ(result.status, change.status) << change.name;
        EXPECT_EQ(result.out, Listing(change.state)) << change.name;
    }
    // With the file gone the row still lists what the record says about it, with "missing" as its
    // state.
    fs::remove(root_ / "c" / "Q" / "A.TXT");
    EXPECT_EQ(CheckRecord().out, Listing("missing"));
}

TEST_F(InstalledRecordCheck, ADamagedRecordIsAnErrorNamingWhatIsWrong) {
    // Opening the stream truncates the good record, leaving Title alone, so Version is the key
    // reported. Nothing may reach standard output, not even the title that could be read.
    std::ofstream(root_ / "c" / "Q" / "QUANTSET.REC", std::ios::binary) << "[Installation]\r\nTitle=\"Q\"\r\n";
    const Outputs result = CheckRecord();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "setuplst-check: " + (root_ / "c" / "Q" / "QUANTSET.REC").string() +
                              ": installation record: [Installation] Version: Invalid argument\n");
}

TEST_F(SetupListCheck, UsageErrors) {
    // Status 2 sets a wrong command line apart from a rejected list, which gives 1. The test
    // creates none of the files named here, so the arguments have to be judged before a list is
    // opened.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "no LISTFILE given"},
        {{"A.LST", "B.LST"}, "unexpected argument 'B.LST': only one LISTFILE"},
        {{"--dest"}, "--dest needs a directory"},
        {{"--verbose", "A.LST"}, "unknown option '--verbose'"},
        {{"A.LST", "--source"}, "--source needs a directory"},
        {{"--installed"}, "--installed needs a record"},
        {{"--installed", "R.REC", "A.LST"}, "--installed takes no LISTFILE, --source or --dest"},
    };
    for (const auto& [args, error] : cases) {
        const Outputs result = Run(args);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "setuplst-check: " + error + "\nTry 'setuplst-check --help' for more information.\n");
    }
    // Help goes to standard output with status 0, and only its beginning is compared, so the rest
    // of the text can change freely.
    const Outputs help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: setuplst-check", 0), 0u);
}

}  // namespace
