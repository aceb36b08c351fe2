// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/LargePages.h"
#include "platform/OwnedFd.h"

namespace platform {

Result<std::string> ReadFileBytes(const std::filesystem::path& file) {
    OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return FailFromErrno(errno, file.string());
    }
    std::string bytes;
    char buffer[1 << 16];
    // Reads until the end of the file rather than trusting its size, since many /proc files report
    // a size of 0 whatever they hold. An interrupted read matches no branch and is simply tried
    // again.
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return bytes;
        } else if (errno != EINTR) {
            return FailFromErrno(errno, file.string());
        }
    }
}

Result<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t mostBytes, struct stat* info) {
    const OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    // When the open fails, fstat is not called, so errno still tells why the open failed.
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
        return FailFromErrno(errno, file.string());
    }
    if (!S_ISREG(status.st_mode)) {
        return FailFromErrno(S_ISDIR(status.st_mode) ? EISDIR : ENODEV, file.string());
    }
    if (static_cast<std::uintmax_t>(status.st_size) > mostBytes) {
        return FailFromErrno(EFBIG, file.string());
    }
    // One byte more than allowed tells a file that grew past the limit meanwhile.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    // The advice has to come between reserve and resize: resize writes zeros through the buffer,
    // and pages already touched by then would have been handed out small.
    AdviseLargePages(bytes.data(), bytes.capacity());
    // With the spare byte, a file of 100 bytes that stays as it was needs no growth: one read can
    // fill 100 of 101, and the next finds the end.
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    while (filled <= mostBytes) {
        if (filled == bytes.size()) {
            // A full buffer must grow before the read, because a read of zero bytes returns 0 and
            // would pass for the end of the file.
            bytes.resize(std::min(bytes.size() * 2, mostBytes + 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got == 0) {
            bytes.resize(filled);
            if (info) {
                *info = status;
            }
            return bytes;
        }
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (errno != EINTR) {
            return FailFromErrno(errno, file.string());
        }
    }
    // Reached once mostBytes + 1 bytes have arrived: with a limit of 10, the eleventh byte ends
    // the loop.
    return FailFromErrno(EFBIG, file.string());
}

}  // namespace platform
