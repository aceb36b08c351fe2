// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

namespace {

// Device and inode number together identify a file, since an inode number alone can recur on
// another file system.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A regular file of this user: a file someone else planted could be held open by them.
bool UsableLockFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_uid == ::geteuid(); }

// The descriptor handed down for the lock file, if the environment names one open on it.
int HandedDownDescriptor(const std::filesystem::path& lockFile) {
    const char* variable = std::getenv(kRunLockDescriptorVariable);
    if (variable == nullptr) {
        return -1;
    }
    const std::string_view digits(variable);
    int fd = -1;
    // Parsing stops at the first character that is no digit, so the check below also wants the
    // whole text used: "7x" yields 7 but is refused.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    ::unsetenv(kRunLockDescriptorVariable);
    struct stat held {};
    struct stat named {};
    // lstat looks at the name itself, so a symbolic link at the lock path never matches the file
    // it points to.
    if (error != std::errc() || end != digits.data() + digits.size() || fd < 0 || ::fstat(fd, &held) != 0 ||
        ::lstat(lockFile.c_str(), &named) != 0 || !SameFile(held, named) || !UsableLockFile(held)) {
        return -1;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // programs this one starts must not keep the lock alive
    return fd;
}

}  // namespace

Result<RunLock::Held> RunLock::Take(const std::filesystem::path& lockFile) {
    // An flock belongs to the open file description, which a descriptor kept across exec still
    // shares. Locking it again below therefore succeeds, where a fresh open would collide with the
    // lock this process already holds and report ByAnother.
    if (const int handed = HandedDownDescriptor(lockFile); handed >= 0) {
        fd_.Reset(handed);
    } else {
        fd_.Reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    }
    struct stat status {};
    if (!fd_.valid() || ::fstat(fd_.get(), &status) != 0) {
        // Saved first, because closing the descriptor may overwrite errno.
        const int saved = errno;
        fd_.Reset();
        return FailFromErrno(saved, lockFile.string());
    }
    if (!UsableLockFile(status)) {
        fd_.Reset();
        return Fail(std::make_error_code(std::errc::permission_denied), lockFile.string());
    }
    int locked = -1;
    while ((locked = ::flock(fd_.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int saved = errno;
        fd_.Reset();
        // A lock held elsewhere is an answer, not a failure; with the descriptor already dropped,
        // a later HandDown fails with bad_file_descriptor.
        if (saved == EWOULDBLOCK) {
            return Held::ByAnother;
        }
        return FailFromErrno(saved, lockFile.string());
    }
    return Held::ByThisRun;
}

Result<> RunLock::HandDown() {
    if (!fd_.valid()) {
        return Fail(std::make_error_code(std::errc::bad_file_descriptor), kRunLockDescriptorVariable);
    }
    // Clearing FD_CLOEXEC lets the descriptor keep its number through exec, so descriptor 5 is
    // passed on as "5".
    if (::fcntl(fd_.get(), F_SETFD, 0) != 0 ||
        ::setenv(kRunLockDescriptorVariable, std::to_string(fd_.get()).c_str(), 1) != 0) {
        return FailFromErrno(errno, kRunLockDescriptorVariable);
    }
    return {};
}

}  // namespace platform
