// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// One run at a time over a folder: an exclusive flock on a lock file in it, kept until the
// holder's process ends. The kernel drops the lock with the process however it ends, so a
// killed run blocks nobody and nothing needs cleaning up.
#include <filesystem>

#include "platform/OwnedFd.h"
#include "platform/Result.h"

namespace platform {

// Names the descriptor a first stage hands down with the lock it holds.
inline constexpr const char* kRunLockDescriptorVariable = "QUANTSET_LOCK_FD";

class RunLock {
public:
    // Who holds the lock once Take has looked.
    enum class Held { ByThisRun, ByAnother };

    // Takes the lock without waiting, opening or making the file (never through a link, and
    // only a regular file of this user). A descriptor handed down through the environment
    // that is open on that same file is taken over instead, and the variable is removed so
    // that programs started later do not see it. A failure names the lock file.
    [[nodiscard]] Result<Held> Take(const std::filesystem::path& lockFile);

    // Keeps the held lock open across exec and names it in the environment, for the program
    // this process becomes.
    [[nodiscard]] Result<> HandDown();

private:
    OwnedFd fd_;
};

}  // namespace platform
