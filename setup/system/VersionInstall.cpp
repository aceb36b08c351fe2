// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/VersionInstall.h"

#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "setup/system/DriveText.h"
#include "platform/OwnedFd.h"
#include "setup/system/Drives.h"
#include "setup/system/VersionResource.h"

namespace platform {

namespace fs = std::filesystem;
using drive_text::IsSeparator;

namespace {

constexpr std::size_t kCopyChunk = std::size_t{16} << 20;  // per kernel copy call
constexpr std::size_t kBufferSize = std::size_t{1} << 20;  // for plain reads and writes
constexpr std::uint64_t kEarlyWritebackSize = std::uint64_t{256} << 10;
constexpr std::string_view kTempStem = "~VI";
constexpr std::string_view kTempSuffix = ".TMP";
constexpr std::size_t kLargestSyncBatch = 8192;  // new files named before they are synced

std::string Joined(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !IsSeparator(path.back()) && path.back() != ':') {
        path += '\\';
    }
    path += name;
    return path;
}

// A temporary copy of a live run is locked by it for as long as the run has it open; the lock
// goes with the run however it ends, so a temporary file nobody locks was left by a dead run.
void MarkLive(int fd) { ::flock(fd, LOCK_EX | LOCK_NB); }

std::size_t OpenDescriptors() {
    std::error_code ignored;
    std::size_t count = 0;
    for (fs::directory_iterator it("/proc/self/fd", ignored), end; !ignored && it != end; it.increment(ignored)) {
        ++count;
    }
    return count > 0 ? count - 1 : 0;  // the listing's own
}

// "~VI" with four hex digits and ".TMP": the names this installer gives its temporary copies.
bool IsTemporaryCopyName(std::string_view name) {
    constexpr std::size_t kDigits = 4;
    if (name.size() != kTempStem.size() + kDigits + kTempSuffix.size() || !name.starts_with(kTempStem) ||
        !name.ends_with(kTempSuffix)) {
        return false;
    }
    const std::string_view digits = name.substr(kTempStem.size(), kDigits);
    return digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// Copies seen changing this recently may be a live run's that has not locked its file yet.
constexpr auto kLeftoverQuietSeconds = 2;

// A temporary copy of this user that no live run locks and that has stood still for a moment.
bool IsDeadRunsCopy(int directoryFd, const char* name) {
    struct stat named {};
    if (::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid() || named.st_mtim.tv_sec + kLeftoverQuietSeconds > ::time(nullptr)) {
        return false;
    }
    OwnedFd fd(::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    return fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &opened) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void RemoveDeadRunsCopies(int directoryFd) {
    OwnedFd listing(::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* directory = listing.valid() ? ::fdopendir(listing.Release()) : nullptr;
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (IsTemporaryCopyName(entry->d_name) && IsDeadRunsCopy(directoryFd, entry->d_name)) {
            ::unlinkat(directoryFd, entry->d_name, 0);
        }
    }
    ::closedir(directory);
}

// A name of one directory entry: no separators, and not "." or "..", so the destination
// stays inside its directory.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string_view::npos;
}

// Another open file description holds a lock on the file (fcntl or flock).
bool LockedByOthers(const fs::path& path) {
    OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return false;
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
        return true;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK;
    }
    ::flock(fd.get(), LOCK_UN);
    return false;
}

std::uint64_t FileVersion(const FixedFileInfo& info) {
    return (static_cast<std::uint64_t>(info.fileVersionHigh) << 32) | info.fileVersionLow;
}

// Why the source may not replace the destination without force; 0 when it may.
std::uint32_t VersionConflict(int source, const fs::path& destination) {
    const auto sourceInfo = ReadFixedFileInfo(source);
    const auto destinationInfo = ReadFixedFileInfo(destination);
    if (!sourceInfo || !destinationInfo) {
        return 0;
    }
    if (FileVersion(*sourceInfo) < FileVersion(*destinationInfo)) {
        return VifSourceOld;
    }
    if (sourceInfo->fileType != 0 && destinationInfo->fileType != 0 &&
        sourceInfo->fileType != destinationInfo->fileType) {
        return VifDiffType | VifMismatch;
    }
    return 0;
}

enum class CopyStage { Read, Write };

struct CopyFailure {
    int error = 0;
    CopyStage stage = CopyStage::Write;
};

class ContentCopier {
public:
    ContentCopier(int in, int out, std::uint64_t total, const CopyObserver& observer)
        : in_(in), out_(out), total_(total), observer_(observer) {}

    std::optional<CopyFailure> Run() {
        bool kernelCopy = true;
        while (true) {
            ssize_t copied = 0;
            if (kernelCopy) {
                auto from = static_cast<off64_t>(copied_);
                copied = ::copy_file_range(in_, &from, out_, nullptr, NextChunk(kCopyChunk), 0);
                if (copied < 0 && copied_ == 0 && FallbackWanted(errno)) {
                    kernelCopy = false;
                    continue;
                }
                if (copied < 0) {
                    return CopyFailure{errno, CopyStage::Write};
                }
            } else if (auto failure = BufferedCopy(copied)) {
                return failure;
            }
            if (copied == 0) {
                // A source that ends before the size it had when opened was cut short while
                // it was read: installing what came would install a fragment.
                if (total_ > 0 && copied_ < total_) {
                    return CopyFailure{EIO, CopyStage::Read};
                }
                return std::nullopt;
            }
            // Writeback of a large file starts chunk by chunk, so its sync waits for little more
            // than the last chunk. Small files are written back together when their batch is
            // synced: starting each on its own costs more than the copy.
            if (total_ >= kEarlyWritebackSize) {
                ::sync_file_range(out_, static_cast<off64_t>(copied_), copied, SYNC_FILE_RANGE_WRITE);
            }
            copied_ += static_cast<std::uint64_t>(copied);
            if (observer_) {
                if (const int stop = observer_(copied_, total_); stop != 0) {
                    return CopyFailure{stop, CopyStage::Write};
                }
            }
            // The file as it was when opened is copied; a size of 0 may hide contents, so
            // such a file is read to its end.
            if (total_ > 0 && copied_ >= total_) {
                return std::nullopt;
            }
        }
    }

private:
    // No more than the source held when it was opened: bytes appended meanwhile are not part
    // of the file that was looked at.
    [[nodiscard]] std::size_t NextChunk(std::size_t most) const {
        return total_ > 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(most, total_ - copied_)) : most;
    }

    static bool FallbackWanted(int error) {
        return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
    }

    // Reads and writes one buffer; copied gets the bytes moved (0 at the end of the source).
    // The source is read at offsets of its own, so whatever position its descriptor has is
    // neither used nor moved.
    std::optional<CopyFailure> BufferedCopy(ssize_t& copied) {
        buffer_.resize(kBufferSize);
        const ssize_t got = ::pread(in_, buffer_.data(), NextChunk(buffer_.size()), static_cast<off_t>(copied_));
        if (got < 0) {
            return CopyFailure{errno, CopyStage::Read};
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out_, buffer_.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                return CopyFailure{errno, CopyStage::Write};
            }
            written += put;
        }
        copied = got;
        return std::nullopt;
    }

    int in_;
    int out_;
    std::uint64_t total_;
    const CopyObserver& observer_;
    std::uint64_t copied_ = 0;
    std::vector<char> buffer_;
};

std::uint32_t CopyFailureBits(const CopyFailure& failure) {
    switch (failure.error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return VifOutOfSpace;
    case ENOMEM: return VifOutOfMemory;
    case EROFS: return VifWriteProtected;
    case EACCES:
    case EPERM: return VifAccessViolation;
    default: return failure.stage == CopyStage::Read ? VifCannotReadSource : VifCannotCreate;
    }
}

std::uint32_t CreateFailureBits(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return VifOutOfSpace;
    case EROFS: return VifWriteProtected;
    case ENOMEM: return VifOutOfMemory;
    default: return VifCannotCreate;
    }
}

// What keeps the source from replacing an existing destination; 0 when nothing does. The
// errno behind a failure is set; version decisions leave it 0. The source's version is read
// from the file that is open, never from whatever its name names now.
std::uint32_t DestinationObstacle(const DirectoryEntry& destination, bool force, int sourceFd, int& error) {
    if (!destination.entryStatus) {
        error = destination.entryError == ENOENT ? 0 : destination.entryError;
        return error ? std::uint32_t{VifCannotReadDest} : 0u;
    }
    const struct stat& info = *destination.entryStatus;
    if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return VifCannotDelete;
    }
    if ((info.st_mode & 0222) == 0) {
        error = EACCES;
        return VifWriteProtected;
    }
    if (LockedByOthers(destination.entry)) {
        error = EBUSY;
        return VifFileInUse;
    }
    return force ? 0 : VersionConflict(sourceFd, destination.entry);
}

// The file's bytes are on the disk before it replaces the old one, so a power cut leaves the
// old file or the new one, never an empty one. Writeback is started first (it overlaps with
// the system's other work), then waited for.
std::uint32_t MakeDurable(int fd, int& error) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::fsync(fd) != 0) {
        error = errno;
        return CopyFailureBits(CopyFailure{error, CopyStage::Write});
    }
    return 0;
}

// Fills a new file with the source's bytes, permissions and dates; 0 or the result bits, with
// the errno behind them.
std::uint32_t FillCopy(int source, const struct stat& sourceInfo, int out, const CopyObserver& observer, int& error) {
    const auto total = static_cast<std::uint64_t>(sourceInfo.st_size);
    if (auto failure = ContentCopier(source, out, total, observer).Run()) {
        error = failure->error;
        return CopyFailureBits(*failure);
    }
    const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    if (::fchmod(out, sourceInfo.st_mode & 0777) != 0 || ::futimens(out, times) != 0) {
        error = errno;
        return VifAccessViolation;
    }
    return 0;
}

// Gives the unnamed file a name in a directory: by the descriptor itself where the kernel
// lets the opener do that, else through /proc.
bool LinkUnnamedFile(int fd, int directoryFd, const fs::path& name) {
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", directoryFd, name.c_str(), AT_EMPTY_PATH) == 0) {
            return true;
        }
        if (errno != ENOENT && errno != EPERM && errno != EINVAL) {
            return false;
        }
        byDescriptor.store(false, std::memory_order_relaxed);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Every file is made, named and renamed in the destination directory as it was opened from
// the drive root (directoryFd), never through its path again: a link planted in the path
// meanwhile does not move the writes outside the drive's folder.

// A destination that does not exist yet is written as an unnamed file of its directory; it is
// named only once its bytes are on the disk (by the caller, with its batch), so a power cut
// never leaves the name on an empty or partial file. nullopt when this file system makes no
// unnamed files.
std::optional<std::uint32_t> CopyToUnnamedFile(int source, const struct stat& sourceInfo, int directoryFd,
                                               const CopyObserver& observer, OwnedFd& unnamed, int& error) {
    // Readable too: its digest is taken from it while its batch is synced.
    OwnedFd out(::openat(directoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!out.valid()) {
        if (errno == EMFILE || errno == ENFILE) {
            error = errno;
            return VifCannotCreate;
        }
        return std::nullopt;
    }
    if (const std::uint32_t bits = FillCopy(source, sourceInfo, out.get(), observer, error)) {
        return bits;
    }
    unnamed = std::move(out);
    return 0u;
}

// Puts an open file in the destination's place: linked under a temporary name only for the
// moment of the rename, so a run killed meanwhile leaves nothing behind. 0, or the result
// bits with the errno behind them; nullopt when this system cannot link the file.
std::optional<std::uint32_t> ReplaceWithOpenFile(int fd, int directoryFd, const fs::path& name, int& error) {
    MarkLive(fd);
    const auto temp = drive_text::TakeNumberedName({}, kTempStem, kTempSuffix, [&](const fs::path& tempName) {
        return LinkUnnamedFile(fd, directoryFd, tempName);
    });
    if (!temp) {
        error = errno;
        const std::uint32_t bits = CreateFailureBits(error);
        return bits == VifCannotCreate ? std::nullopt : std::optional<std::uint32_t>(bits);
    }
    if (::renameat(directoryFd, temp->path.c_str(), directoryFd, name.c_str()) != 0) {
        error = errno;
        ::unlinkat(directoryFd, temp->path.c_str(), 0);
        return VifCannotRename;
    }
    return 0;
}

// Copies beside the destination under a temporary name, then renames over it: the old
// file stays whole until then, and a failed copy is removed. For file systems without
// unnamed files.
std::uint32_t CopyOverFileByName(int source, const struct stat& sourceInfo, int directoryFd, const fs::path& name,
                                 const CopyObserver& observer, int& error) {
    int fd = -1;
    const auto temp = drive_text::TakeNumberedName({}, kTempStem, kTempSuffix, [&](const fs::path& tempName) {
        fd = ::openat(directoryFd, tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (temp) {
        MarkLive(fd);
    }
    if (!temp) {
        error = errno;
        return CreateFailureBits(error);
    }
    OwnedFd out(fd);
    const auto discard = [&](std::uint32_t bits) {
        out.Reset();
        ::unlinkat(directoryFd, temp->path.c_str(), 0);
        return bits;
    };
    if (const std::uint32_t bits = FillCopy(source, sourceInfo, out.get(), observer, error)) {
        return discard(bits);
    }
    if (const std::uint32_t bits = MakeDurable(out.get(), error)) {
        return discard(bits);
    }
    if (::close(out.Release()) != 0) {
        error = errno;
        return discard(CopyFailureBits(CopyFailure{error, CopyStage::Write}));
    }
    if (::renameat(directoryFd, temp->path.c_str(), directoryFd, name.c_str()) != 0) {
        error = errno;
        return discard(VifCannotRename);
    }
    return 0;
}

// Copies into an unnamed file beside the destination and puts it in the destination's place
// once it is complete and on the disk: the old file stays whole until then.
std::uint32_t CopyOverFile(int source, const struct stat& sourceInfo, int directoryFd, const fs::path& name,
                           const CopyObserver& observer, int& error) {
    // Readable too: its digest is taken from it while its batch is synced.
    OwnedFd out(::openat(directoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!out.valid()) {
        return CopyOverFileByName(source, sourceInfo, directoryFd, name, observer, error);
    }
    if (const std::uint32_t bits = FillCopy(source, sourceInfo, out.get(), observer, error)) {
        return bits;
    }
    if (const std::uint32_t bits = MakeDurable(out.get(), error)) {
        return bits;
    }
    if (const auto bits = ReplaceWithOpenFile(out.get(), directoryFd, name, error)) {
        return *bits;
    }
    return CopyOverFileByName(source, sourceInfo, directoryFd, name, observer, error);
}

// A throw-away source on the destination's file system becomes the destination by a new
// link to its open file, never by its name (which someone else may have replaced): as whole
// a replacement as a finished copy, without writing the bytes again. For a new name unnamed
// gets a descriptor of the file, to be named with its batch. False when it lives elsewhere or
// could not be linked; it is then copied.
bool LinkedIntoPlace(int sourceFd, const struct stat& sourceInfo, const DirectoryEntry& destination, int directoryFd,
                     const fs::path& name, OwnedFd& unnamed) {
    if (!destination.directoryStatus || destination.directoryStatus->st_dev != sourceInfo.st_dev) {
        return false;
    }
    if (!destination.entryStatus) {
        unnamed.Reset(::fcntl(sourceFd, F_DUPFD_CLOEXEC, 0));
        return unnamed.valid();
    }
    int ignored = 0;
    return MakeDurable(sourceFd, ignored) == 0 && ReplaceWithOpenFile(sourceFd, directoryFd, name, ignored) == 0u;
}

// Why the destination directory could not be opened from its drive root: a way out of the
// drive's folder through a link is refused like any access the system denies.
std::uint32_t DirectoryFailureBits(int error) {
    return error == EXDEV || error == ELOOP || error == ENOTDIR ? std::uint32_t{VifAccessViolation}
                                                                : std::uint32_t{VifCannotCreate};
}

// Files and folders held open until they are synced: half the descriptors still free after a
// few kept for the copy itself (source, directory, new file and the walk to the directory),
// so a batch never starves the copies, however low the limit.
std::size_t SyncBatch() {
    constexpr std::size_t kKeptForCopy = 6;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kLargestSyncBatch;
    }
    const std::size_t open = OpenDescriptors();
    const std::size_t free = limit.rlim_cur > open ? static_cast<std::size_t>(limit.rlim_cur) - open : 0;
    return std::clamp((free > kKeptForCopy ? free - kKeptForCopy : 0) / 2, std::size_t{1}, kLargestSyncBatch);
}

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

}  // namespace

VersionInstaller::VersionInstaller(DrivePlatform& drives) : drives_(drives), syncBatch_(SyncBatch()) {}

void VersionInstaller::SetCopyObserver(CopyObserver observer) { observer_ = std::move(observer); }

// The file systems holding a batch of files that one sync of each made durable as a whole:
// one journal commit in all, where a sync before each name costs a commit per file and even
// syncing the files one by one costs a call each. The first file of the batch was opened
// before the others were written, so its file system's sync reports a writeback failure of
// any of them. A few files are synced on their own instead: a whole file system may hold
// much more that is not ours to wait for.
std::set<dev_t> VersionInstaller::SyncedFileSystems(const std::vector<UnnamedFile>& files) {
    constexpr std::size_t kFewFiles = 16;
    std::set<dev_t> synced;
    if (files.size() < kFewFiles) {
        return synced;
    }
    std::map<dev_t, int> firstOnDevice;
    for (const auto& file : files) {
        firstOnDevice.emplace(file.device, file.fd.get());
    }
    for (const auto& [device, fd] : firstOnDevice) {
        if (::syncfs(fd) == 0) {
            synced.insert(device);
        }
    }
    return synced;
}

void VersionInstaller::NoteFailure(std::string path, int error) {
    if (!syncFailure_) {
        syncFailure_ = SyncFailure{std::move(path), std::error_code(error, std::generic_category())};
    }
}

// A named file's facts, from its descriptor, so the record need not read it again.
void VersionInstaller::NoteKnownFile(const UnnamedFile& file, Result<std::string> digest) {
    if (!digest) {
        return;
    }
    auto known = KnownFileOf(file.fd.get(), std::move(*digest), file.path);
    if (known) {
        knownFiles_.insert_or_assign((file.hostDirectory / file.name).native(), std::move(*known));
    }
}

// The new files get their names once their bytes are durable; one whose bytes are not is
// never named. Files on a file system whose sync failed are synced one by one to tell which.
void VersionInstaller::NameNewFiles() {
    const std::set<dev_t> synced = SyncedFileSystems(unnamed_);
    // Taken before any descriptor of the batch is closed; mostly while the batch was synced.
    auto digests = digests_.Take();
    for (std::size_t index = 0; index < unnamed_.size(); ++index) {
        UnnamedFile& file = unnamed_[index];
        if (!synced.contains(file.device) && ::fsync(file.fd.get()) != 0) {
            NoteFailure(std::move(file.path), errno);
            continue;
        }
        const auto directory = touchedDirectories_.find(file.hostDirectory);
        const int directoryFd = directory != touchedDirectories_.end() ? directory->second.fd.get() : -1;
        int error = 0;
        // The name may have been taken since the copy began (by an earlier entry of the same
        // name, say): the new file then replaces it as any replacing copy does.
        const bool named = drives_.ChangeEntries(file.hostDirectory, file.name.string(), [&] {
            if (LinkUnnamedFile(file.fd.get(), directoryFd, file.name)) {
                return true;
            }
            error = errno;
            return error == EEXIST && ReplaceWithOpenFile(file.fd.get(), directoryFd, file.name, error) == 0u;
        });
        if (!named) {
            NoteFailure(std::move(file.path), error != 0 ? error : EIO);
        } else if (index < digests.size()) {
            NoteKnownFile(file, std::move(digests[index]));
        }
    }
    unnamed_.clear();
}

void VersionInstaller::SyncInstalls() {
    NameNewFiles();
    for (auto& [host, directory] : touchedDirectories_) {
        if (::fsync(directory.fd.get()) != 0) {
            NoteFailure(std::move(directory.path), errno);
        }
    }
    touchedDirectories_.clear();
    syncBatch_ = SyncBatch();  // the descriptors free now that the batch holds none
}

std::optional<SyncFailure> VersionInstaller::MakeInstallsDurable() {
    SyncInstalls();
    return std::exchange(syncFailure_, std::nullopt);
}

void VersionInstaller::RemoveDeadLeftovers(std::string_view directory) {
    if (const auto directoryFd = drives_.OpenDirectoryBeneath(directory)) {
        RemoveDeadRunsCopies(directoryFd->get());
    }
}

const std::error_code& VersionInstaller::LastError() const { return lastError_; }

const KnownFiles& VersionInstaller::NamedFiles() const { return knownFiles_; }

std::uint32_t VersionInstaller::VerInstallFile(std::uint32_t flags, std::string_view sourceName,
                                               std::string_view destName, std::string_view sourceDir,
                                               std::string_view destDir, std::string_view /*currentDir*/,
                                               std::string& tempName, std::size_t /*tempNameCapacity*/) {
    tempName.clear();
    std::string sourcePath;
    OwnedFd source(drives_.OpenForReading(Joined(sourceDir, sourceName), sourcePath));
    if (!source.valid() && OutOfDescriptors(errno) && HoldsDescriptors()) {
        SyncInstalls();
        source.Reset(drives_.OpenForReading(Joined(sourceDir, sourceName), sourcePath));
    }
    if (!source.valid()) {
        lastError_ = std::error_code(errno, std::generic_category());
        return VifCannotReadSource;
    }
    return Install(source.get(), flags, destName, destDir);
}

std::uint32_t VersionInstaller::VerInstallOpenFile(int sourceFd, std::uint32_t flags, std::string_view /*sourceName*/,
                                                   std::string_view destName, std::string_view /*sourceDir*/,
                                                   std::string_view destDir, std::string_view /*currentDir*/,
                                                   std::string& tempName, std::size_t /*tempNameCapacity*/) {
    tempName.clear();
    return Install(sourceFd, flags, destName, destDir);
}

bool VersionInstaller::HoldsDescriptors() const { return !unnamed_.empty() || !touchedDirectories_.empty(); }

// A copy that ran out of descriptors is tried once more after the batch has let go of its own.
std::uint32_t VersionInstaller::Install(int sourceFd, std::uint32_t flags, std::string_view destName,
                                        std::string_view destDir) {
    const std::uint32_t bits = InstallOnce(sourceFd, flags, destName, destDir);
    if (bits == 0 || !OutOfDescriptors(lastError_.value()) || !HoldsDescriptors()) {
        return bits;
    }
    SyncInstalls();
    return InstallOnce(sourceFd, flags, destName, destDir);
}

std::uint32_t VersionInstaller::InstallOnce(int sourceFd, std::uint32_t flags, std::string_view destName,
                                            std::string_view destDir) {
    lastError_.clear();
    const auto fail = [this](std::uint32_t bits, int error) {
        lastError_ = std::error_code(error, std::generic_category());
        return bits;
    };

    // The source: a readable regular file.
    struct stat sourceInfo {};
    if (::fstat(sourceFd, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
        return fail(VifCannotReadSource, S_ISDIR(sourceInfo.st_mode) ? EISDIR : errno);
    }

    // The destination: absent, or a file we may replace.
    if (!IsPlainFileName(destName)) {
        return fail(VifCannotCreate, EINVAL);
    }
    const auto destination = drives_.FindEntry(destDir, destName);
    if (!destination) {
        return fail(VifCannotCreate, destination.error().code.value());
    }
    int obstacleError = 0;
    const bool force = (flags & VIFF_FORCEINSTALL) != 0;
    if (const std::uint32_t obstacle = DestinationObstacle(*destination, force, sourceFd, obstacleError)) {
        return obstacleError ? fail(obstacle, obstacleError) : obstacle;
    }
    std::uint32_t bits = 0;
    int error = 0;
    const bool consume = (flags & VIFF_CONSUMESOURCE) != 0;
    // An observer that ends the program (by throwing) stops the copy like a cancel: the copy
    // is cleaned away first, and only then does its exception go on to the caller.
    std::exception_ptr observerFailure;
    CopyObserver observer;
    if (observer_) {
        observer = [this, &observerFailure](std::uint64_t copied, std::uint64_t total) {
            try {
                return observer_(copied, total);
            } catch (...) {
                observerFailure = std::current_exception();
                return ECANCELED;
            }
        };
    }
    // A batch's files in one directory share its descriptor, opened from the drive root for
    // the first of them.
    OwnedFd openedDirectory;
    int directoryFd = HeldDirectoryOf(*destination);
    if (directoryFd < 0) {
        auto opened = drives_.OpenDirectoryBeneath(destDir);
        if (!opened) {
            const int reason = opened.error().code.value();
            return fail(DirectoryFailureBits(reason), reason);
        }
        openedDirectory = std::move(*opened);
        directoryFd = openedDirectory.get();
    }
    if (swept_.insert(destination->directory).second) {
        RemoveDeadRunsCopies(directoryFd);
    }
    const fs::path name = destination->entry.filename();
    OwnedFd unnamed;
    // A new name: the file is made unnamed and named with its batch once durable.
    bool done = false;
    if (!destination->entryStatus) {
        if (consume && LinkedIntoPlace(sourceFd, sourceInfo, *destination, directoryFd, name, unnamed)) {
            done = true;
        } else if (const auto made = CopyToUnnamedFile(sourceFd, sourceInfo, directoryFd, observer, unnamed, error)) {
            bits = *made;
            done = true;
        }
    }
    if (!done) {
        const auto change = [&] {
            if (consume && LinkedIntoPlace(sourceFd, sourceInfo, *destination, directoryFd, name, unnamed)) {
                return true;
            }
            bits = CopyOverFile(sourceFd, sourceInfo, directoryFd, name, observer, error);
            return bits == 0;
        };
        drives_.ChangeEntries(destination->directory, name.string(), change,
                              destination->directoryStatus ? &*destination->directoryStatus : nullptr);
    }
    if (observerFailure) {
        std::rethrow_exception(observerFailure);
    }
    if (bits != 0) {
        return fail(bits, error);
    }
    NoteInstalled(std::move(unnamed), Joined(destDir, destName), *destination, std::move(openedDirectory), destDir,
                  static_cast<std::uint64_t>(sourceInfo.st_size));
    return 0;
}

void VersionInstaller::NoteInstalled(OwnedFd unnamed, std::string path, const DirectoryEntry& destination,
                                     OwnedFd directoryFd, std::string_view directory, std::uint64_t bytes) {
    HoldDirectory(destination.directory, directoryFd.get(), directory);
    if (unnamed.valid()) {
        const dev_t device = destination.directoryStatus ? destination.directoryStatus->st_dev : dev_t{};
        unnamed_.push_back(UnnamedFile{std::move(unnamed), std::move(path), device, destination.directory,
                                       destination.entry.filename()});
        digests_.Add(unnamed_.back().fd.get(), bytes);
    }
    SyncIfBatchFull();
}

void VersionInstaller::HoldDirectory(const fs::path& host, int directoryFd, std::string_view directory) {
    if (touchedDirectories_.contains(host)) {
        return;
    }
    // A descriptor that only names the directory can neither sync it nor name files in it.
    OwnedFd readable(::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.valid() && OutOfDescriptors(errno) && HoldsDescriptors()) {
        SyncInstalls();
        readable.Reset(::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!readable.valid()) {
        NoteFailure(std::string(directory), errno);
        return;
    }
    struct stat opened {};
    const bool known = ::fstat(readable.get(), &opened) == 0;
    touchedDirectories_.emplace(host, HeldDirectory{std::move(readable), std::string(directory),
                                                    known ? opened.st_dev : dev_t{}, known ? opened.st_ino : ino_t{}});
}

// A path that names another directory now (moved or replaced since) is opened afresh.
int VersionInstaller::HeldDirectoryOf(const DirectoryEntry& destination) const {
    const auto held = touchedDirectories_.find(destination.directory);
    if (held == touchedDirectories_.end() || !destination.directoryStatus || held->second.inode == 0) {
        return -1;
    }
    const struct stat& named = *destination.directoryStatus;
    return held->second.device == named.st_dev && held->second.inode == named.st_ino ? held->second.fd.get() : -1;
}

void VersionInstaller::SyncIfBatchFull() {
    if (unnamed_.size() + touchedDirectories_.size() >= syncBatch_) {
        SyncInstalls();
    }
}

void VersionInstaller::NoteNewDirectory(std::string_view directory) {
    std::string parent(directory);
    while (!parent.empty() && IsSeparator(parent.back())) {
        parent.pop_back();
    }
    const auto cut = parent.find_last_of("\\/");
    if (cut == std::string::npos) {
        return;
    }
    parent.resize(cut + 1);
    const auto host = drives_.HostPath(parent);
    const auto parentFd = drives_.OpenDirectoryBeneath(parent);
    if (!host || !parentFd) {
        NoteFailure(parent, parentFd ? ENOENT : parentFd.error().code.value());
        return;
    }
    HoldDirectory(host->lexically_normal(), parentFd->get(), parent);
    SyncIfBatchFull();
}

}  // namespace platform
