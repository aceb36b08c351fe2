// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A file descriptor that closes itself, and what the writers do with one.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform {

// Closes the descriptor it owns.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    ~OwnedFd() { Reset(); }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other) {
            // Release runs first, so the source is already empty when the old descriptor here is
            // closed.
            Reset(other.Release());
        }
        return *this;
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        // Skips the empty state, so destroying a moved-from object closes nothing.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// flock, again when a signal cuts it short.
inline bool LockFile(int fd, int operation) {
    int locked = -1;
    while ((locked = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return locked == 0;
}

// Whether the descriptor is still the file that the name stands for: one who held its lock
// before may have removed the name, or made a new file of it.
inline bool StillNamedBy(int fd, const std::filesystem::path& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace platform
