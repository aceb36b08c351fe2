// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// One run at a time over a folder: an exclusive flock on a lock file in it, kept until the
// holder's process ends. The kernel drops the lock with the process however it ends, so a
// killed run blocks nobody and nothing needs cleaning up.
#include <filesystem>
#include <system_error>

#include "platform/OwnedFd.h"

namespace platform {

// Names the descriptor a first stage hands down with the lock it holds.
inline constexpr const char* kRunLockDescriptorVariable = "QUANTSET_LOCK_FD";

class RunLock {
public:
    enum class Outcome { Taken, HeldByAnother, Failed };

    // Takes the lock without waiting, opening or making the file (never through a link, and
    // only a regular file of this user). A descriptor handed down through the environment
    // that is open on that same file is taken over instead, and the variable is removed so
    // that programs started later do not see it.
    Outcome Take(const std::filesystem::path& lockFile);
    // Why Take failed.
    [[nodiscard]] const std::error_code& Error() const { return error_; }

    // Keeps the held lock open across exec and names it in the environment, for the program
    // this process becomes.
    bool HandDown();

private:
    OwnedFd fd_;
    std::error_code error_;
};

}  // namespace platform
