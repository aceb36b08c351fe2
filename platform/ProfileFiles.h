// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The lock that makes one writer at a time of a settings file, shared by the profile service
// and the setup program's configuration updates.
#include <filesystem>

#include "platform/OwnedFd.h"
#include "platform/Result.h"

namespace platform {

// Held by one writer of a file at a time, across its read, edit and replacement: an advisory
// lock on a lock file beside the file (the file itself cannot carry it, as every replacement
// is a new file). Readers need none: they always see a whole old or whole new file. The lock
// file is removed again on release, so it does not stay behind in the user's directory.
class WriterLock {
public:
    // Waits for the lock; missing directories are made.
    [[nodiscard]] static Result<WriterLock> Take(const std::filesystem::path& target);
    WriterLock(WriterLock&&) noexcept = default;
    WriterLock& operator=(WriterLock&&) = delete;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock();

private:
    WriterLock(std::filesystem::path lockFile, OwnedFd fd) : lockFile_(std::move(lockFile)), fd_(std::move(fd)) {}

    std::filesystem::path lockFile_;
    OwnedFd fd_;
};

}  // namespace platform
