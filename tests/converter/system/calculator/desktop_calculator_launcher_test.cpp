// SPDX-License-Identifier: LicenseRef-Quantavo
// The launcher against a PATH of its own: tiny scripts named like the desktop calculators.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "converter/system/DesktopCalculatorLauncher.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using platform::CalculatorStart;
using platform::DesktopCalculatorLauncher;

// Tests the search for a desktop calculator on PATH and the starting and watching of the program
// found, independent of what the machine has installed. The fixture fills a temporary directory
// with scripts named like calculators and points PATH at them; TearDown restores PATH and the
// current directory, which the whole process shares. A started script reports through the file
// "started" and then blocks on the FIFO "quit", so the test decides when it ends. This patience
// bounds the polling for such events.
constexpr auto kPatience = std::chrono::seconds(10);

// Waits (bounded) for something that another process does.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is tested before the deadline, so it gets at least one try, and one more after
    // the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class DesktopCalculatorLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // getenv gives null for an unset PATH, and a std::string must not be built from null. The
        // text is copied because a later setenv may invalidate the pointer.
        savedPath_ = path ? path : "";
        savedDir_ = fs::current_path();
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("CALCULATOR_TEST_DIR");
        // Runs before temp_ is destroyed, so the process no longer stands in a directory about to
        // be removed.
        fs::current_path(savedDir_);
    }

    fs::path Bin(const std::string& name) {
        fs::create_directories(dir_ / name);
        return dir_ / name;
    }
    static void WriteProgram(const fs::path& file, const std::string& text, fs::perms perms) {
        quantavo::testing::WriteWholeFile(file, text);
        fs::permissions(file, perms);
    }
    // A "calculator" that writes its pid and arguments and then waits on a FIFO until told
    // to end, so it runs without any child process of its own.
    fs::path WriteFakeCalculator(const fs::path& bin, const std::string& name) {
        // The line goes to started.tmp and is then renamed, so whoever sees "started" can read it
        // whole. mv needs its absolute path because PATH holds only the test's own directories.
        // Opening the FIFO for reading blocks the script until a writer opens it.
        WriteProgram(bin / name,
                     "#!/bin/sh\n"
                     "printf '%s %s\\n' \"$$\" \"$*\" > \"$CALCULATOR_TEST_DIR/started.tmp\"\n"
                     "/bin/mv \"$CALCULATOR_TEST_DIR/started.tmp\" \"$CALCULATOR_TEST_DIR/started\"\n"
                     "read -r line < \"$CALCULATOR_TEST_DIR/quit\"\n",
                     fs::perms::owner_all);
        return bin / name;
    }
    void UsePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }

    quantavo::testing::TempDirectory temp_{"calculator"};
    // Bound from temp_, so temp_ must stay declared before it: members are initialised in
    // declaration order.
    const fs::path& dir_ = temp_.path();
    std::string savedPath_;
    fs::path savedDir_;
};

TEST_F(DesktopCalculatorLauncherTest, PrefersTheCalculatorsInTheirOrderThenThePathOrder) {
    const fs::path first = Bin("first");
    const fs::path second = Bin("second");
    WriteFakeCalculator(first, "xcalc");
    WriteFakeCalculator(second, "kcalc");
    WriteFakeCalculator(second, "mate-calc");
    UsePath(first.string() + ":" + second.string());
    // The directory "first" holds only xcalc, yet kcalc from the later directory wins: the order
    // of names outranks the order of PATH entries.
    EXPECT_EQ(DesktopCalculatorLauncher::FindProgram(), second / "kcalc");

    WriteFakeCalculator(first, "kcalc");
    EXPECT_EQ(DesktopCalculatorLauncher::FindProgram(), first / "kcalc") << "earlier PATH entry wins";
}

TEST_F(DesktopCalculatorLauncherTest, NotFoundWithoutAnExecutableCalculatorInAnAbsolutePathEntry) {
    const fs::path bin = Bin("bin");
    WriteProgram(bin / "gnome-calculator", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write);
    // A directory normally carries execute permission as well, so a check of the permission bits
    // alone would take this one for a program.
    fs::create_directory(bin / "kcalc");
    // A relative or empty entry would find whatever the current directory holds.
    const fs::path here = Bin("here");
    WriteFakeCalculator(here, "galculator");
    fs::current_path(here);
    // Splits into bin, an empty entry, "." and "here". The empty entry and the dot both mean the
    // current directory, which does hold an executable galculator, so only the refusal of entries
    // that are not absolute keeps it from being found.
    UsePath(bin.string() + "::.:here");

    DesktopCalculatorLauncher launcher;
    EXPECT_EQ(DesktopCalculatorLauncher::FindProgram(), fs::path());
    EXPECT_FALSE(launcher.IsRunning());
    EXPECT_EQ(launcher.Start(), CalculatorStart::NotFound);
    EXPECT_FALSE(fs::exists(dir_ / "started"));
}

TEST_F(DesktopCalculatorLauncherTest, FailsOnAProgramThatCannotBeRun) {
    const fs::path bin = Bin("bin");
    // The execute bit is set, so the search accepts the file; it is the system's exec call that
    // rejects a file with neither "#!" nor a binary format. Hence Failed and not NotFound.
    WriteProgram(bin / "qalculate-gtk", "no interpreter line, not a binary\n", fs::perms::owner_all);
    UsePath(bin.string());
    DesktopCalculatorLauncher launcher;
    EXPECT_EQ(launcher.Start(), CalculatorStart::Failed);
}

TEST_F(DesktopCalculatorLauncherTest, StartsWithoutWaitingSeesItRunningAndLeavesNoZombie) {
    const fs::path bin = Bin("bin");
    WriteFakeCalculator(bin, "mate-calc");
    // The FIFO must exist before the start, or the script's redirection from it would fail and the
    // script would end at once.
    ASSERT_EQ(mkfifo((dir_ / "quit").c_str(), 0600), 0);
    setenv("CALCULATOR_TEST_DIR", dir_.c_str(), 1);
    UsePath(bin.string());

    DesktopCalculatorLauncher launcher;
    EXPECT_FALSE(launcher.IsRunning());
    ASSERT_EQ(launcher.Start(), CalculatorStart::Started) << "returns while the program runs";
    ASSERT_TRUE(Eventually([&] { return fs::exists(dir_ / "started"); }));
    std::istringstream started(quantavo::testing::ReadWholeFile(dir_ / "started"));
    std::string pid;
    std::string arguments;
    started >> pid;
    // Extraction of the pid stops before the separating space. With no arguments the script prints
    // the pid, that space and nothing more, so exactly one space is left.
    std::getline(started, arguments);
    EXPECT_EQ(arguments, " ") << "no arguments beyond the program's name";
    EXPECT_TRUE(launcher.IsRunning());

    // Let it end; the launcher must reap it, or it would linger in /proc as a zombie.
    quantavo::testing::WriteWholeFile(dir_ / "quit", "quit\n");
    EXPECT_TRUE(Eventually([&] { return !fs::exists("/proc/" + pid); })) << "pid " << pid << " not reaped";
    EXPECT_FALSE(launcher.IsRunning());
}

}  // namespace
