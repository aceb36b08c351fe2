// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/ProgramStart.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "setup/system/Drives.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/setup/system/drives/ImageFixtures.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using platform::SplitCommandLine;
using Args = std::vector<std::string>;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;

// Checks how a command line is split into arguments and how programs named by Windows paths are
// started on the host. Small shell scripts in T:'s folder act as the programs: they write their
// arguments or process ids to a text file, which the test reads once the run is over. The starter
// works on the fixture's platform, so the drive map, the system directory and PATH decide which
// script runs. The cases go from a normal run with events to endless programs stopped at a limit
// and names that cannot be started.
struct SplitCase {
    const char* line;
    Args expected;
};

TEST(CommandLine, SplitsByTheWindowsRules) {
    // The first word follows simpler rules than the rest: its quotes are removed, but a backslash
    // before a quote stays. A blank line gives no arguments at all, while a pair of quotes gives
    // one empty argument.
    const SplitCase cases[] = {
        {"REGEDIT /S C:\\APPS\\X.REG", {"REGEDIT", "/S", "C:\\APPS\\X.REG"}},
        {"  \"C:\\Program Files\\A.EXE\"  \"b c\"\td ", {"C:\\Program Files\\A.EXE", "b c", "d"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},    // 3 backslashes + quote: one backslash, literal quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},  // 2 backslashes + quote: one backslash, quote groups
        {"p a\\b \\\\server\\x", {"p", "a\\b", "\\\\server\\x"}},  // backslashes alone are literal
        {"p \"a\"\"b\"", {"p", "a\"b"}},                           // "" inside quotes is one quote
        {"p \"\" x", {"p", "", "x"}},
        {"C:\\DIR\\\"P\".EXE arg", {"C:\\DIR\\P.EXE", "arg"}},  // the program name keeps its backslashes
        {"CLIREG16.EXE /s \"srv\" /p ncacn_ip_tcp /a 2  /nologo  /t \"C:\\A\\X.TLB\" \"C:\\A\\X.VBR\"",
         {"CLIREG16.EXE", "/s", "srv", "/p", "ncacn_ip_tcp", "/a", "2", "/nologo", "/t", "C:\\A\\X.TLB",
          "C:\\A\\X.VBR"}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
    }
}

class ProgramStart : public testing::Test {
protected:
    // The script empties ARGS.TXT first, so a run without arguments leaves no lines from an
    // earlier one. Its short sleep keeps it alive long enough for events to be counted, and its
    // exit status 3 is checked through WaitFor.
    ProgramStart() {
        tools = map.Map('T');
        // Writes its arguments, one per line, to ARGS.TXT beside itself; exits with $EXIT_WITH.
        WriteScript(tools / "RECORD.EXE",
                    "#!/bin/sh\nout=\"$(dirname \"$0\")/ARGS.TXT\"\n: > \"$out\"\n"
                    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\nsleep 0.2\nexit 3\n");
        drives = map.MakePlatform();
    }
    // The execute permission is needed because the host starts the file directly and reads the
    // interpreter from its first line.
    static void WriteScript(const fs::path& path, std::string_view text) {
        WriteWholeFile(path, text);
        fs::permissions(path, fs::perms::owner_all);
    }
    // Read it only after the program has ended, since the script writes the file line by line
    // while it runs.
    [[nodiscard]] std::string RecordedArgs() const { return ReadWholeFile(tools / "ARGS.TXT"); }

    quantavo::testing::TempDriveMap map;
    fs::path tools;
    std::unique_ptr<platform::DrivePlatform> drives;
};

TEST_F(ProgramStart, StartsWindowsPathsWithoutAShellAndWaitsWhileEventsRun) {
    platform::ProgramStarter starter(*drives);
    int pumped = 0;
    // Each text must arrive unchanged as one argument. A shell in between would split "a b",
    // expand the star and run what stands in $( ) or backquotes.
    const auto ran = starter.RunAndWait({"t:\\record.exe", "/REGSERVER", "a b", ";rm", "$(HOME)", "`x`", "*", "\"q\""},
                                        [&] { ++pumped; });
    EXPECT_EQ(ran, platform::RunOutcome::Ended);
    EXPECT_EQ(RecordedArgs(), "/REGSERVER\na b\n;rm\n$(HOME)\n`x`\n*\n\"q\"\n");
    // The script sleeps for 0.2 seconds, so the callback has to come several times during the wait
    // and not just once at its end.
    EXPECT_GT(pumped, 3) << "events run while the program works";

    const auto pid = starter.Start(Args{"T:\\RECORD.EXE"});
    ASSERT_TRUE(pid);
    // Start returns without waiting, so the process has to be collected here. The status is the
    // plain exit code 3, not the raw value from the system's wait call, and an empty callback is
    // allowed.
    const auto end = platform::ProgramStarter::WaitFor(*pid, {});
    EXPECT_EQ(end.status, 3);
    EXPECT_FALSE(end.stopped);
}

// Runs, and is not a zombie waiting for a parent that does not reap it.
bool Runs(pid_t pid) {
    // Signal 0 sends nothing and only asks whether the process exists.
    if (::kill(pid, 0) != 0) {
        return false;
    }
    const auto stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The program's name stands in brackets and may itself hold a bracket, so the last one is
    // sought. The state letter is two places on: in "123 (sh) Z 1" the bracket is at 7 and the Z
    // at 9.
    const auto close = stat.rfind(')');
    // A text too short to hold a state counts as running; the caller asks again until its patience
    // ends.
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

struct EndlessCase {
    const char* name;
    const char* script;
};

// Takes over the fixture, so every script runs in a T: folder and drive map of its own.
class EndlessProgram : public ProgramStart, public ::testing::WithParamInterface<EndlessCase> {};

// A program that never ends is stopped at the limit, with whatever it started in its group.
TEST_P(EndlessProgram, IsStoppedPastTheLimit) {
    WriteScript(tools / "HANG.EXE", GetParam().script);
    platform::ProgramStarter starter(*drives);
    const auto started = std::chrono::steady_clock::now();
    // The limit of 300 ms is far below the 600 seconds the scripts would sleep, so only being
    // stopped can end the run within the bound checked next.
    EXPECT_EQ(starter.RunAndWait({"T:\\HANG.EXE"}, {}, std::chrono::milliseconds(300)), platform::RunOutcome::Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    const auto pids = ReadWholeFile(tools / "PIDS.TXT");
    std::istringstream lines(pids);
    // One script lists a single process and the other two, the shell and its background sleep. The
    // second is no child of this test, so it may linger as a zombie that the test cannot reap,
    // which Runs does not count as running.
    for (pid_t pid = 0; lines >> pid;) {
        // A killed process takes a moment to be gone.
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Runs(pid) && std::chrono::steady_clock::now() < patience) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(Runs(pid)) << "pid " << pid << " still runs";
    }
}

// In the first script exec puts sleep in the shell's place under the same process id. The second
// ignores the polite signal, as does the sleep it starts, so both must be killed outright.
INSTANTIATE_TEST_SUITE_P(
    Programs, EndlessProgram,
    ::testing::Values(EndlessCase{"ExecsSleep",
                                  "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/PIDS.TXT\"\nexec sleep 600\n"},
                      EndlessCase{"IgnoresTermAndForks",
                                  "#!/bin/sh\ntrap '' TERM\nsleep 600 &\n"
                                  "echo $$ $! > \"$(dirname \"$0\")/PIDS.TXT\"\nwhile :; do sleep 1; done\n"}),
    quantavo::testing::CaseName());

TEST_F(ProgramStart, FindsBareWindowsNamesInTheSystemDirectoryAndOnPath) {
    // Writes to a fixed path instead of beside itself, because the two copies lie in different
    // folders and RecordedArgs reads only one.
    const std::string recorder = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (tools / "ARGS.TXT").string() + "\"\n";
    // Lower case and without an extension, as a host program would be named, yet REGEDIT has to
    // find it. Its folder goes to the front of PATH so that it comes before any other of that
    // name.
    WriteScript(tools / "regedit", recorder);
    WriteScript(map.WindowsDirectory() / "SYSTEM" / "CLIREG16.EXE", recorder);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (tools.string() + ":" + savedPath).c_str(), 1);
    platform::ProgramStarter starter(*drives);
    EXPECT_EQ(starter.RunAndWait({"clireg16.exe", "/s", "srv"}, {}), platform::RunOutcome::Ended);
    EXPECT_EQ(RecordedArgs(), "/s\nsrv\n");
    EXPECT_EQ(starter.RunAndWait({"REGEDIT", "/S", "C:\\APPS\\X.REG"}, {}), platform::RunOutcome::Ended);
    EXPECT_EQ(RecordedArgs(), "/S\nC:\\APPS\\X.REG\n");
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(ProgramStart, ProgramsThatCannotStartAreReported) {
    WriteWholeFile(tools / "PLAIN.TXT", "not a program");
    // It may be executed and is found, but its content is a Windows image, so the failure has to
    // come from the host refusing to run it.
    fixtures::WriteFile(tools / "WIN16.EXE", fixtures::BuildPe({}));
    fs::permissions(tools / "WIN16.EXE", fs::perms::owner_all);
    platform::ProgramStarter starter(*drives);
    // The names fail at different points: a missing file, a file that is no program, an unmapped
    // drive, a bare name found nowhere, an empty name and a folder. Each must leave an error set
    // and be told apart from a program that ran and ended.
    for (const char* line : {"T:\\MISSING.EXE", "T:\\PLAIN.TXT", "T:\\WIN16.EXE", "Q:\\X.EXE",
                             "NO-SUCH-PROGRAM-ANYWHERE.EXE", "", "T:\\"}) {
        std::error_code error;
        EXPECT_FALSE(starter.Start(Args{line}, &error)) << line;
        EXPECT_TRUE(error) << line;
        EXPECT_EQ(starter.RunAndWait({line}, {}), platform::RunOutcome::NotStarted) << line;
    }
}

}  // namespace
