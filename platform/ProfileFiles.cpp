// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/ProfileFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

// Serialises writers of one target through a hidden file beside it, such as .app.ini.lock for
// app.ini. Take opens and locks that file, and the destructor unlinks it while the lock is still
// held. A waiter can thus win the lock on a file that has lost its name, so Take checks the name
// and starts over.
Result<WriterLock> WriterLock::Take(const fs::path& target) {
    if (const auto directory = target.parent_path(); !directory.empty()) {
        std::error_code error;
        if (fs::create_directories(directory, error); error) {
            return Fail(error, directory.string());
        }
    }
    auto lockFile = target.parent_path() / ("." + target.filename().string() + ".lock");
    for (;;) {
        OwnedFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
        // A zero errno would make a Failure that carries a success code, so EIO takes its place.
        if (!fd.valid() || !LockFile(fd.get(), LOCK_EX)) {
            return FailFromErrno(errno ? errno : EIO, lockFile.string());
        }
        if (StillNamedBy(fd.get(), lockFile)) {
            return WriterLock(std::move(lockFile), std::move(fd));
        }
    }
}

WriterLock::~WriterLock() {
    if (fd_.valid()) {
        ::unlink(lockFile_.c_str());  // before the descriptor closes: a waiter then sees a new name
    }
}

}  // namespace platform
