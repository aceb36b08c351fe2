// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffixLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 6;

fs::path FolderOf(const fs::path& target) { return target.parent_path().empty() ? "." : target.parent_path(); }

std::string TemporaryPrefix(const fs::path& target, const AtomicFileOptions& options) {
    return options.temporaryPrefix.empty() ? "." + target.filename().string() + ".tmp-" : options.temporaryPrefix;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The prefix and six letters or digits, as this writer names them, or "PID-N", as the settings
// writer before it did: what a writer killed by an older version left is cleared too.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    if (name.size() == kSuffixLength && name.find_first_not_of(kSuffixLetters) == std::string_view::npos) {
        return true;
    }
    const auto dash = name.find('-');
    return dash != std::string_view::npos && IsDigits(name.substr(0, dash)) && IsDigits(name.substr(dash + 1));
}

std::string RandomSuffix() {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    std::string suffix(kSuffixLength, ' ');
    for (auto& letter : suffix) {
        letter = kSuffixLetters[pick(generator)];
    }
    return suffix;
}

// Removes it when it is a regular file of this user that no writer holds. The lock is kept
// until the name is gone, so a writer never has its file removed under it.
void RemoveIfAbandoned(const fs::path& candidate) {
    const OwnedFd fd(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        !LockFile(fd.get(), LOCK_EX | LOCK_NB) || !StillNamedBy(fd.get(), candidate)) {
        return;
    }
    ::unlink(candidate.c_str());
}

void RemoveTemporariesOfPrefix(const fs::path& target, std::string_view prefix) {
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end; it.increment(error)) {
        if (IsTemporaryName(it->path().filename().string(), prefix)) {
            RemoveIfAbandoned(it->path());
        }
    }
}

// A new temporary beside the target, locked. Until the lock is taken, a cleaner may see the
// file free and remove it: the name is checked again once it is held.
Result<std::pair<fs::path, OwnedFd>> CreateLockedTemporary(const fs::path& target, std::string_view prefix) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        auto temporary = target.parent_path() / (std::string(prefix) + RandomSuffix());
        OwnedFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return FailFromErrno(errno, temporary.string());
        }
        if (!LockFile(fd.get(), LOCK_EX)) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return FailFromErrno(error, temporary.string());
        }
        if (StillNamedBy(fd.get(), temporary)) {
            return std::pair{std::move(temporary), std::move(fd)};
        }
    }
    return FailFromErrno(EEXIST, target.string());
}

Result<fs::path> TargetUnder(const fs::path& file, LinkRule links) {
    if (links == LinkRule::WriteThrough) {
        return ReplacementTarget(file);
    }
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return FailFromErrno(ELOOP, file.string());
    }
    return file;
}

// The old file's permissions; none for a new file, whose temporary already has the umask's.
Result<> KeepMode(int fd, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        return {};
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        return FailFromErrno(errno, target.string());
    }
    return {};
}

Result<> WriteAll(int fd, std::string_view bytes, const fs::path& file) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno != EINTR) {
            return FailFromErrno(errno, file.string());
        }
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
    }
    return {};
}

// Flushes and closes; a failure of either means the bytes may not be on the disk.
Result<> SyncAndClose(OwnedFd& fd, const fs::path& file) {
    const bool synced = ::fsync(fd.get()) == 0;
    const int syncError = errno;
    if (::close(fd.Release()) != 0 && synced) {
        return FailFromErrno(errno, file.string());
    }
    if (!synced) {
        return FailFromErrno(syncError, file.string());
    }
    return {};
}

}  // namespace

bool SyncFolder(const fs::path& folder) {
    const OwnedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

OwnedFd HoldBlocks(const fs::path& file) { return OwnedFd(::open(file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)); }

void RemoveAbandonedTemporaries(const fs::path& file, const AtomicFileOptions& options) {
    RemoveTemporariesOfPrefix(file, TemporaryPrefix(file, options));
}

Result<fs::path> ReplacementTarget(const fs::path& file) {
    constexpr int kMostLinks = 40;  // as the system itself follows before it gives up
    fs::path target = file;
    std::error_code error;
    for (int followed = 0; fs::is_symlink(target, error); ++followed) {
        const auto pointee = fs::read_symlink(target, error);
        if (error) {
            return Fail(error, target.string());
        }
        if (followed == kMostLinks) {
            return FailFromErrno(ELOOP, file.string());
        }
        target = pointee.is_absolute() ? pointee : target.parent_path() / pointee;
    }
    return target;
}

Result<AtomicFile> AtomicFile::Open(const fs::path& file, AtomicFileOptions options) {
    auto target = TargetUnder(file, options.links);
    if (!target) {
        return tl::unexpected(std::move(target.error()));
    }
    const auto prefix = TemporaryPrefix(*target, options);
    RemoveTemporariesOfPrefix(*target, prefix);
    auto created = CreateLockedTemporary(*target, prefix);
    if (!created) {
        return tl::unexpected(std::move(created.error()));
    }
    AtomicFile save(std::move(*target), std::move(created->first), std::move(created->second));
    save.flushFolder_ = options.flushFolder;
    if (auto kept = KeepMode(save.fd_.get(), save.target_); !kept) {
        return tl::unexpected(std::move(kept.error()));
    }
    return save;
}

AtomicFile::AtomicFile(fs::path target, fs::path temporary, OwnedFd fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(std::move(fd)) {}

// The moved-from one must not roll back the save it handed on.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      fd_(std::move(other.fd_)),
      flushFolder_(other.flushFolder_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        RollBack();
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
        fd_ = std::move(other.fd_);
        flushFolder_ = other.flushFolder_;
    }
    return *this;
}

AtomicFile::~AtomicFile() { RollBack(); }

void AtomicFile::RollBack() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());  // while the lock is still held
        temporary_.clear();
    }
    fd_.Reset();
}

Result<> AtomicFile::Write(std::string_view bytes) {
    if (!fd_.valid()) {
        return FailFromErrno(EBADF, target_.string());
    }
    return WriteAll(fd_.get(), bytes, temporary_);
}

Result<> AtomicFile::Commit() {
    if (!fd_.valid()) {
        return FailFromErrno(EBADF, target_.string());
    }
    if (::fsync(fd_.get()) != 0) {
        const int error = errno;
        RollBack();
        return FailFromErrno(error, temporary_.string());
    }
    // The file replaced keeps its bytes until the folder that names the new one is on the disk;
    // a caller that flushes the folder later does not count on the old bytes meanwhile.
    const OwnedFd replaced = flushFolder_ ? HoldBlocks(target_) : OwnedFd();
    // Renamed while its lock is still held: unlocked first, it would look abandoned to another
    // writer beside it, which could remove it before the rename.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        RollBack();
        return FailFromErrno(error, target_.string());
    }
    temporary_.clear();
    fd_.Reset();  // flushed already: what close could report has been reported by fsync
    if (flushFolder_) {
        (void)SyncFolder(FolderOf(target_));  // best effort: the rename itself has already succeeded
    }
    return {};
}

Result<> ReplaceFileAtomically(const fs::path& file, std::string_view bytes, AtomicFileOptions options) {
    const auto target = TargetUnder(file, options.links);
    if (!target) {
        return tl::unexpected(target.error());
    }
    if (const auto folder = target->parent_path(); !folder.empty()) {
        std::error_code error;
        if (fs::create_directories(folder, error); error) {
            return Fail(error, folder.string());
        }
    }
    auto save = AtomicFile::Open(file, std::move(options));
    if (!save) {
        return tl::unexpected(std::move(save.error()));
    }
    if (auto written = save->Write(bytes); !written) {
        return written;
    }
    return save->Commit();
}

Result<> WriteFileDurably(const fs::path& file, std::string_view bytes) {
    OwnedFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        return FailFromErrno(errno, file.string());
    }
    if (auto written = WriteAll(fd.get(), bytes, file); !written) {
        return written;
    }
    return SyncAndClose(fd, file);
}

}  // namespace platform
