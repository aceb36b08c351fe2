// SPDX-License-Identifier: LicenseRef-Quantavo
// Several programs writing one settings file: none loses another's keys, and what a killed
// writer left behind is cleared by the next one.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>

#include "ProfileFixture.h"
#include "platform/ProfileFiles.h"

using ::testing::UnorderedElementsAre;

namespace {

constexpr int kKeysPerWriter = 30;

// KeyOf(1, 7) gives "W1K7"; the writer number keeps the two writers from ever sharing a key.
std::string KeyOf(int writer, int key) { return "W" + std::to_string(writer) + "K" + std::to_string(key); }

// A child process that writes its keys one at a time through its own service; its exit
// status says whether every write reported success.
pid_t StartWriter(const std::filesystem::path& file, int writer) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::ProfileService profiles;
        bool written = true;
        for (int key = 0; key < kKeysPerWriter; ++key) {
            written &= profiles.WriteString(file, "Shared", KeyOf(writer, key), std::to_string(key)).has_value();
        }
        ::_exit(written ? 0 : 1);
    }
    return pid;
}

// Reaps the child and gives its exit code, or -1 if a signal ended it.
int ExitStatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ProfileFixture, TwoWritersOfDifferentKeysKeepAllOfThem) {
    constexpr int kRounds = 100;
    int roundsWithLostKeys = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts without the file, so the writers also race to create it.
        std::filesystem::remove(file_);
        const pid_t first = StartWriter(file_, 0);
        // Started before the first is waited for, so that the two can overlap.
        const pid_t second = StartWriter(file_, 1);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        ASSERT_EQ(ExitStatusOf(first), 0);
        ASSERT_EQ(ExitStatusOf(second), 0);
        platform::ProfileService reader;
        int present = 0;
        for (int writer = 0; writer < 2; ++writer) {
            for (int key = 0; key < kKeysPerWriter; ++key) {
                // Adds 1 for a key that came back with its value. A lost key reads as "", which
                // equals no number's text, and adds 0.
                present += reader.ReadString(file_, "Shared", KeyOf(writer, key), "") == std::to_string(key);
            }
        }
        // Counts a round once if fewer than 60 keys survived, however many are gone.
        roundsWithLostKeys += present != 2 * kKeysPerWriter;
    }
    EXPECT_EQ(roundsWithLostKeys, 0) << "of " << kRounds << " rounds";
    EXPECT_THAT(DirectoryEntries(), UnorderedElementsAre("quantavo.ini"));
}

// A process that has ended and been reaped: its PID names no running writer.
pid_t DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    // Until it is reaped, an ended child stays a zombie and its PID still exists.
    ExitStatusOf(pid);
    return pid;
}

// A writer that still runs holds the lock on its temporary copy; an ended one's is free.
TEST_F(ProfileFixture, LeftoversOfEndedWritersGoOnTheNextWrite) {
    const auto dead = std::to_string(DeadPid());
    const auto liveName = ".quantavo.ini.tmp-Live01";
    for (const auto& name : {".quantavo.ini.tmp-" + dead + "-0", ".quantavo.ini.tmp-" + dead + "-17",
                             std::string(".quantavo.ini.tmp-Dead01"), std::string(liveName),
                             ".other.ini.tmp-" + dead + "-0", ".quantavo.ini.tmp-" + dead, std::string("notes.txt")}) {
        Put(dir_ / name, std::string(1000, 'x'));
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t live = ::fork();
    if (live == 0) {
        const int fd = ::open((dir_ / liveName).c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        ::write(ready[1], "1", 1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(live, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    const bool written = profiles_.WriteString(file_, "Quantavo", "Top", "1200").has_value();
    ::kill(live, SIGKILL);
    ExitStatusOf(live);
    ASSERT_TRUE(written);
    EXPECT_THAT(DirectoryEntries(), UnorderedElementsAre("quantavo.ini", liveName, ".other.ini.tmp-" + dead + "-0",
                                                         ".quantavo.ini.tmp-" + dead, "notes.txt"));
}

TEST_F(ProfileFixture, AWriterWaitsForTheLockHolder) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const auto lock = platform::WriterLock::Take(file_);
        ::write(ready[1], "1", 1);
        ::usleep(300 * 1000);
        Put(file_, "[Holder]\r\nK=1\r\n");  // written while the lock is held
        ::_exit(lock ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(profiles_.WriteString(file_, "Waiter", "K", "2"));
    EXPECT_EQ(ExitStatusOf(holder), 0);
    EXPECT_EQ(Get(file_), "[Holder]\r\nK=1\r\n\r\n[Waiter]\r\nK=2\r\n")
        << "the waiter must read the file after the holder";
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
