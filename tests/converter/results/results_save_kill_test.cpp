// SPDX-License-Identifier: LicenseRef-Quantavo
// A results save killed at any moment leaves the file whole, and the next save clears what
// the killed ones left behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "converter/results/ResultsFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;
constexpr int kLines = 2000;  // as results_save_loop writes them

// Whole: kLines lines, all the same generation, and the final CR LF.
bool IsWhole(const std::string& bytes) {
    if (!bytes.ends_with("\r\n")) {
        return false;
    }
    const std::string_view body(bytes.data(), bytes.size() - 2);
    const auto first = body.substr(0, body.find("\r\n"));
    std::string expected;
    for (int line = 0; line < kLines; ++line) {
        expected += (line == 0 ? "" : "\r\n") + std::string(first);
    }
    return !first.empty() && body == expected;
}

int TemporariesIn(const fs::path& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        count += entry.path().filename().string().starts_with(".qvo-save-");
    }
    return count;
}

TEST(ResultsSaveKilled, LeavesTheFileWholeAndTheNextSaveClearsTheLeftovers) {
    quantavo::testing::TempDirectory scratch("results-kill");
    const auto dir = scratch.path() / "logs";
    fs::create_directory(dir);
    const auto file = dir / "log.QVO";
    quantavo::testing::WriteWholeFile(scratch.path() / "stdin", "");
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> delayMicroseconds(1000, 20000);
    int broken = 0;
    int killedMidSave = 0;  // a temporary was there right after the kill
    int mostLeftOver = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t saver = quantavo::testing::StartProgram(RESULTS_SAVE_LOOP_PATH, {file.string()}, {},
                                                            scratch.path());
        ASSERT_GT(saver, 0);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(saver, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status)) << quantavo::testing::ReadWholeFile(scratch.path() / "stderr");
        if (fs::exists(file)) {
            broken += !IsWhole(quantavo::testing::ReadWholeFile(file));
        }
        killedMidSave += TemporariesIn(dir) > 0;
        mostLeftOver = std::max(mostLeftOver, TemporariesIn(dir));
    }
    const int leftBeforeLastSave = TemporariesIn(dir);
    ASSERT_TRUE(quantavo::WriteResultsFile(file, "last"));
    std::cout << kKills << " kills (" << killedMidSave << " mid-save): " << broken << " broken files, at most "
              << mostLeftOver << " temporaries at once, " << leftBeforeLastSave << " before the last save, "
              << TemporariesIn(dir) << " after it\n";
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(TemporariesIn(dir), 0);
    EXPECT_EQ(quantavo::testing::ReadWholeFile(file), "last\r\n");
}

// Savers beside each other each clear what ended ones left, never what a live one writes: a
// saver whose temporary went from under it would fail its save and end.
TEST(ResultsSaveKilled, SaversAtOnceNeverRemoveEachOthersTemporaries) {
    constexpr int kSavers = 4;
    quantavo::testing::TempDirectory scratch("results-savers");
    const auto file = scratch.path() / "log.QVO";
    quantavo::testing::WriteWholeFile(scratch.path() / "stdin", "");
    std::vector<pid_t> savers;
    for (int saver = 0; saver < kSavers; ++saver) {
        savers.push_back(quantavo::testing::StartProgram(RESULTS_SAVE_LOOP_PATH, {file.string()}, {}, scratch.path()));
        ASSERT_GT(savers.back(), 0);
    }
    ::sleep(3);
    int ended = 0;
    for (const pid_t saver : savers) {
        int status = 0;
        ended += ::waitpid(saver, &status, WNOHANG) == saver;
        ::kill(saver, SIGKILL);
        ::waitpid(saver, &status, 0);
    }
    EXPECT_EQ(ended, 0) << quantavo::testing::ReadWholeFile(scratch.path() / "stderr");
    EXPECT_TRUE(IsWhole(quantavo::testing::ReadWholeFile(file)));
}

}  // namespace
