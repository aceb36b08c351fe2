#include "platform/ProfileFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/DriveText.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using drive_text::OwnedFd;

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

fs::path FollowLink(const fs::path& file) {
    std::error_code error;
    if (fs::is_symlink(file, error)) {
        if (auto target = fs::weakly_canonical(file, error); !error) {
            return target;
        }
    }
    return file;
}

fs::path TemporaryNameBeside(const fs::path& target, unsigned attempt) {
    return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                   "-" + std::to_string(attempt));
}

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

}  // namespace

bool WriteFileDurably(const fs::path& file, std::string_view bytes) {
    OwnedFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.valid() && WriteSyncClose(fd, bytes);
}

bool ReplaceFileAtomically(const fs::path& file, std::string_view bytes, std::error_code& reason) {
    reason.clear();
    const auto target = FollowLink(file);
    if (const auto directory = target.parent_path(); !directory.empty()) {
        fs::create_directories(directory, reason);
        if (reason) {
            return false;
        }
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
