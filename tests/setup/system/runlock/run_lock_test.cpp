// SPDX-License-Identifier: LicenseRef-Quantavo
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "setup/system/RunLock.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using platform::RunLock;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;

namespace {

// Gives each test its own lock file and an environment without a handed-down lock.
class RunLockTest : public ::testing::Test {
protected:
    // A descriptor named in the environment the tests were started with would otherwise change
    // what Take does; clearing it again afterwards keeps one test's value from reaching the next.
    RunLockTest() { ::unsetenv(platform::kRunLockDescriptorVariable); }
    ~RunLockTest() override { ::unsetenv(platform::kRunLockDescriptorVariable); }

    // Whether a process of its own can take the lock now.
    [[nodiscard]] bool FreeForAnotherProcess() const {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child leaves through _exit, so no destructor runs there; otherwise it could
            // clean up the folder that the parent still uses.
            RunLock lock;
            ::_exit(lock.Take(file_) == RunLock::Held::ByThisRun ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal does not count as having got the lock.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Must stay declared before file_, which is built from its path.
    quantavo::testing::TempDirectory dir_{"run-lock"};
    fs::path file_ = dir_.path() / ".quantset.lock";
};

TEST_F(RunLockTest, OneHolderAtATimeAndTheLockEndsWithItsHolder) {
    {
        RunLock first;
        ASSERT_EQ(first.Take(file_), RunLock::Held::ByThisRun);
        RunLock second;
        // A second RunLock is turned away even inside the same process.
        EXPECT_EQ(second.Take(file_), RunLock::Held::ByAnother);
        EXPECT_FALSE(FreeForAnotherProcess());
    }
    EXPECT_TRUE(FreeForAnotherProcess());

    // A holder killed outright leaves nothing that blocks.
    int ready[2];
    // Lets the child report that it has tried the lock, so that the parent does not probe too
    // early.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Still held while the child pauses; SIGKILL runs no destructor, so it is the system that
        // must release the lock.
        RunLock lock;
        const char taken = lock.Take(file_) == RunLock::Held::ByThisRun ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        ::pause();
        ::_exit(0);
    }
    char taken = 0;
    // Blocks until the child has written its answer.
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(taken, 'y');
    RunLock probe;
    EXPECT_EQ(probe.Take(file_), RunLock::Held::ByAnother);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The child has been waited for, so its descriptors are closed by now. The same probe that was
    // refused before must be able to try again.
    EXPECT_EQ(probe.Take(file_), RunLock::Held::ByThisRun);
}

TEST_F(RunLockTest, APlantedLinkOrAnotherUsersFileIsRefused) {
    const auto target = dir_.path() / "target";
    WriteWholeFile(target, "keep");
    fs::create_symlink(target, file_);
    RunLock lock;
    const auto throughLink = lock.Take(file_);
    // A failure, unlike ByAnother, which is an ordinary answer.
    ASSERT_FALSE(throughLink);
    EXPECT_EQ(throughLink.error().subject, file_.string());
    // The link's target must be neither emptied nor written to.
    EXPECT_EQ(ReadWholeFile(target), "keep");

    // The link half has already run for any user; only the rest needs root, to give the file away.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another user needs root to make";
    }
    // Removes the link itself, not its target, so that a regular file can take its place.
    fs::remove(file_);
    WriteWholeFile(file_, "");
    ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    const auto foreign = lock.Take(file_);
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().code, std::errc::permission_denied);
    EXPECT_EQ(foreign.error().subject, file_.string());
}

TEST_F(RunLockTest, AHandedDownLockIsTakenOverAndItsNameForgotten) {
    // Opened without O_CLOEXEC, like a descriptor meant to outlive an exec; Take has to set the
    // flag, as checked below.
    const int handed = ::open(file_.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(handed, 0);
    ASSERT_EQ(::flock(handed, LOCK_EX), 0);
    ::setenv(platform::kRunLockDescriptorVariable, std::to_string(handed).c_str(), 1);
    RunLock heir;
    EXPECT_EQ(heir.Take(file_), RunLock::Held::ByThisRun);  // owns `handed` from here on
    EXPECT_EQ(std::getenv(platform::kRunLockDescriptorVariable), nullptr);
    EXPECT_EQ(::fcntl(handed, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "programs started later would keep it";
    RunLock other;
    // Shows that the lock itself was kept through the takeover, not just the descriptor.
    EXPECT_EQ(other.Take(file_), RunLock::Held::ByAnother);
}

TEST_F(RunLockTest, ADescriptorOfAnotherFileIsNotTakenOver) {
    const auto elsewhere = dir_.path() / "elsewhere";
    const int foreign = ::open(elsewhere.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(foreign, 0);
    RunLock holder;
    ASSERT_EQ(holder.Take(file_), RunLock::Held::ByThisRun);
    // An open descriptor of the wrong file, a text that is no number, a negative number and an
    // empty value.
    for (const std::string& named : {std::to_string(foreign), std::string("x"), std::string("-1"), std::string("")}) {
        ::setenv(platform::kRunLockDescriptorVariable, named.c_str(), 1);
        // Each value must be passed over and the lock tried in the usual way, which meets the
        // holder above. Wrongly trusting the descriptor would give ByThisRun.
        RunLock second;
        EXPECT_EQ(second.Take(file_), RunLock::Held::ByAnother) << named;
    }
    ::close(foreign);
}

TEST_F(RunLockTest, AFolderThatIsNotThereFails) {
    RunLock lock;
    // The parent folder is absent, and Take is expected to report that and not to create it.
    const auto missing = dir_.path() / "missing" / ".quantset.lock";
    const auto taken = lock.Take(missing);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().code, std::errc::no_such_file_or_directory);
    EXPECT_EQ(taken.error().subject, missing.string()) << "a message names the file it could not lock";
}

}  // namespace
