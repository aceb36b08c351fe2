#include "platform/ProfileFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <optional>
#include <string>
#include <system_error>

#include "platform/OwnedFd.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno != EINTR) {
            return false;
        }
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
    }
    return true;
}

// Writes, flushes and closes; true only when all three worked.
bool WriteSyncClose(OwnedFd& fd, std::string_view bytes) {
    const bool written = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    return ::close(fd.Release()) == 0 && written;
}

// Temporary copies are named ".NAME.tmp-PID-N": the PID tells whether their writer still runs.
std::string TemporaryPrefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

fs::path TemporaryNameBeside(const fs::path& target, unsigned attempt) {
    return target.parent_path() /
           (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(attempt));
}

// The writer's PID of a temporary copy's name, when the name is one of ours.
std::optional<pid_t> WriterOfTemporary(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    const auto [pidEnd, pidError] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (pidError != std::errc() || pid <= 0 || pidEnd == name.data() + name.size() || *pidEnd != '-') {
        return std::nullopt;
    }
    unsigned attempt = 0;
    const auto* attemptStart = pidEnd + 1;
    const auto [attemptEnd, attemptError] = std::from_chars(attemptStart, name.data() + name.size(), attempt);
    if (attemptError != std::errc() || attemptEnd == attemptStart || attemptEnd != name.data() + name.size()) {
        return std::nullopt;
    }
    return pid;
}

bool Runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// A new file no other process uses, beside the target; its name is left in temporary.
// Returns its descriptor, or -1.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    constexpr unsigned kAttempts = 100;
    for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = TemporaryNameBeside(target, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

std::error_code LastSystemError() { return {errno ? errno : EIO, std::generic_category()}; }

void SyncDirectory(const fs::path& directory) {
    const OwnedFd fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());  // best effort: the rename itself has already succeeded
    }
}

bool MakeDirectoryOf(const fs::path& target, std::error_code& reason) {
    if (const auto directory = target.parent_path(); !directory.empty()) {
        fs::create_directories(directory, reason);
    }
    return !reason;
}

}  // namespace

bool WriteFileDurably(const fs::path& file, std::string_view bytes) {
    OwnedFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.valid() && WriteSyncClose(fd, bytes);
}

fs::path ReplacementTarget(const fs::path& file) {
    constexpr int kMostLinks = 40;  // as the system itself follows before it gives up
    fs::path target = file;
    std::error_code error;
    for (int followed = 0; fs::is_symlink(target, error); ++followed) {
        const auto pointee = fs::read_symlink(target, error);
        if (error || followed == kMostLinks) {
            return file;
        }
        target = pointee.is_absolute() ? pointee : target.parent_path() / pointee;
    }
    return target;
}

namespace {

bool LockExclusively(int fd) {
    int locked = -1;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return locked == 0;
}

// Whether the descriptor is still the file that the name stands for: a holder that released
// the lock may have removed the file we were waiting on, or another may have made a new one.
bool StillNamedBy(int fd, const fs::path& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

WriterLock::WriterLock(const fs::path& target)
    : lockFile_(target.parent_path() / ("." + target.filename().string() + ".lock")) {
    if (!MakeDirectoryOf(target, error_)) {
        return;
    }
    for (;;) {
        fd_.Reset(::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (!fd_.valid() || !LockExclusively(fd_.get())) {
            error_ = LastSystemError();
            fd_.Reset();
            return;
        }
        if (StillNamedBy(fd_.get(), lockFile_)) {
            return;
        }
    }
}

WriterLock::~WriterLock() {
    if (held()) {
        ::unlink(lockFile_.c_str());  // before the descriptor closes: a waiter then sees a new name
    }
}

void RemoveLeftoverTemporaries(const fs::path& target) {
    const auto prefix = TemporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(target.parent_path().empty() ? "." : target.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        const auto name = it->path().filename().string();
        if (const auto writer = WriterOfTemporary(name, prefix); writer && !Runs(*writer)) {
            ::unlink(it->path().c_str());
        }
    }
}

bool ReplaceFileAtomically(const fs::path& file, std::string_view bytes, std::error_code& reason) {
    reason.clear();
    const auto target = ReplacementTarget(file);
    if (!MakeDirectoryOf(target, reason)) {
        return false;
    }
    fs::path temporary;
    OwnedFd fd(CreateTemporaryBeside(target, temporary));
    if (!fd.valid()) {
        reason = LastSystemError();
        return false;
    }
    struct stat old {};
    const bool modeKept = ::stat(target.c_str(), &old) != 0 || ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    if (!modeKept || !WriteSyncClose(fd, bytes) || ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = LastSystemError();
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectory(target.parent_path());
    return true;
}

}  // namespace platform
