/*
 * Holds one descriptor, with -1 as the empty state; a move empties the source, so only the new
 * owner closes it.
 */
#pragma once
// A file descriptor that closes itself.
#include <unistd.h>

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

}  // namespace platform
