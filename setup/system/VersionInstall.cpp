#include "setup/system/VersionInstall.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr std::size_t kLargestSyncBatch = 1024;  // new files named before they are synced

std::string Joined(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !IsSeparator(path.back()) && path.back() != ':') {
        path += '\\';
    }
    path += name;
    return path;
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
                copied = ::copy_file_range(in_, &from, out_, nullptr, kCopyChunk, 0);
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
    static bool FallbackWanted(int error) {
        return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
    }

    // Reads and writes one buffer; copied gets the bytes moved (0 at the end of the source).
    // The source is read at offsets of its own, so whatever position its descriptor has is
    // neither used nor moved.
    std::optional<CopyFailure> BufferedCopy(ssize_t& copied) {
        buffer_.resize(kBufferSize);
        const ssize_t got = ::pread(in_, buffer_.data(), buffer_.size(), static_cast<off_t>(copied_));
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

// A destination that does not exist yet is written as an unnamed file of its directory and
// linked under its name once complete, so no partial file is ever visible; unsynced gets the
// file, whose sync is left to the caller. nullopt when that way is not open here (no
// O_TMPFILE, no /proc, or the name was taken meanwhile).
std::optional<std::uint32_t> CopyAsNewFile(int source, const struct stat& sourceInfo, int directoryFd,
                                           const fs::path& name, const CopyObserver& observer, OwnedFd& unsynced,
                                           int& error) {
    OwnedFd out(::openat(directoryFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!out.valid()) {
        return std::nullopt;
    }
    if (const std::uint32_t bits = FillCopy(source, sourceInfo, out.get(), observer, error)) {
        return bits;
    }
    if (!LinkUnnamedFile(out.get(), directoryFd, name)) {
        return std::nullopt;
    }
    unsynced = std::move(out);
    return 0u;
}

// Puts an open file in the destination's place: linked under a temporary name only for the
// moment of the rename, so a run killed meanwhile leaves nothing behind. 0, or the result
// bits with the errno behind them; nullopt when this system cannot link the file.
std::optional<std::uint32_t> ReplaceWithOpenFile(int fd, int directoryFd, const fs::path& name, int& error) {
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
    OwnedFd out(::openat(directoryFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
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

std::uint32_t CopyIntoPlace(int source, const struct stat& sourceInfo, int directoryFd, const fs::path& name,
                            bool destinationExists, const CopyObserver& observer, OwnedFd& unsynced, int& error) {
    if (!destinationExists) {
        if (const auto bits = CopyAsNewFile(source, sourceInfo, directoryFd, name, observer, unsynced, error)) {
            return *bits;
        }
    }
    return CopyOverFile(source, sourceInfo, directoryFd, name, observer, error);
}

// A throw-away source on the destination's file system becomes the destination by a new
// link to its open file, never by its name (which someone else may have replaced): as whole
// a replacement as a finished copy, without writing the bytes again. Under a new name,
// unsynced gets the file, whose sync is left to the caller. False when it lives elsewhere or
// could not be linked; it is then copied.
bool LinkedIntoPlace(int sourceFd, const struct stat& sourceInfo, const DirectoryEntry& destination, int directoryFd,
                     const fs::path& name, OwnedFd& unsynced) {
    if (!destination.directoryStatus || destination.directoryStatus->st_dev != sourceInfo.st_dev) {
        return false;
    }
    if (!destination.entryStatus) {
        OwnedFd own(::fcntl(sourceFd, F_DUPFD_CLOEXEC, 0));
        if (!own.valid() || !LinkUnnamedFile(sourceFd, directoryFd, name)) {
            return false;
        }
        unsynced = std::move(own);
        return true;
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

// Files and folders held open until they are synced: a quarter of the descriptors the process
// may open, so a batch never starves the copies.
std::size_t SyncBatch() {
    constexpr std::size_t kSmallestSyncBatch = 16;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kLargestSyncBatch;
    }
    return std::clamp(static_cast<std::size_t>(limit.rlim_cur / 4), kSmallestSyncBatch, kLargestSyncBatch);
}

}  // namespace

VersionInstaller::VersionInstaller(DrivePlatform& drives) : drives_(drives), syncBatch_(SyncBatch()) {}

void VersionInstaller::SetCopyObserver(CopyObserver observer) { observer_ = std::move(observer); }

// The file systems holding a batch of files that one sync of each made durable as a whole:
// one journal commit in all, where a sync before each name costs a commit per file and even
// syncing the files one by one costs a call each. The first file of the batch was opened
// before the others were written, so its file system's sync reports a writeback failure of
// any of them. A few files are synced on their own instead: a whole file system may hold
// much more that is not ours to wait for.
std::set<dev_t> VersionInstaller::SyncedFileSystems(const std::vector<UnsyncedFile>& files) {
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

// Files on a file system whose sync failed are synced one by one to tell which failed.
void VersionInstaller::SyncNewFiles() {
    const std::set<dev_t> synced = SyncedFileSystems(unsynced_);
    for (UnsyncedFile& file : unsynced_) {
        if (!synced.contains(file.device) && ::fsync(file.fd.get()) != 0 && !syncFailure_) {
            syncFailure_ = SyncFailure{std::move(file.path), std::error_code(errno, std::generic_category())};
        }
    }
    unsynced_.clear();
}

void VersionInstaller::SyncInstalls() {
    SyncNewFiles();
    for (auto& [host, directory] : touchedDirectories_) {
        if (::fsync(directory.fd.get()) != 0 && !syncFailure_) {
            syncFailure_ = SyncFailure{std::move(directory.path), std::error_code(errno, std::generic_category())};
        }
    }
    touchedDirectories_.clear();
}

std::optional<SyncFailure> VersionInstaller::MakeInstallsDurable() {
    SyncInstalls();
    return std::exchange(syncFailure_, std::nullopt);
}

const std::error_code& VersionInstaller::LastError() const { return lastError_; }

std::uint32_t VersionInstaller::VerInstallFile(std::uint32_t flags, std::string_view sourceName,
                                               std::string_view destName, std::string_view sourceDir,
                                               std::string_view destDir, std::string_view /*currentDir*/,
                                               std::string& tempName, std::size_t /*tempNameCapacity*/) {
    tempName.clear();
    std::string sourcePath;
    OwnedFd source(drives_.OpenForReading(Joined(sourceDir, sourceName), sourcePath));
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

std::uint32_t VersionInstaller::Install(int sourceFd, std::uint32_t flags, std::string_view destName,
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
    std::error_code directoryError;
    const auto destination = IsPlainFileName(destName) ? drives_.FindEntry(destDir, destName, &directoryError)
                                                       : std::nullopt;
    if (!destination) {
        return fail(VifCannotCreate, directoryError ? directoryError.value() : EINVAL);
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
    OwnedFd directoryFd(drives_.OpenDirectoryBeneath(destDir));
    if (!directoryFd.valid()) {
        return fail(DirectoryFailureBits(errno), errno);
    }
    const fs::path name = destination->entry.filename();
    OwnedFd unsynced;
    const auto change = [&] {
        if (consume && LinkedIntoPlace(sourceFd, sourceInfo, *destination, directoryFd.get(), name, unsynced)) {
            return true;
        }
        bits = CopyIntoPlace(sourceFd, sourceInfo, directoryFd.get(), name, destination->entryStatus.has_value(),
                             observer, unsynced, error);
        return bits == 0;
    };
    drives_.ChangeEntries(destination->directory, destination->entry.filename().string(), change,
                          destination->directoryStatus ? &*destination->directoryStatus : nullptr);
    if (observerFailure) {
        std::rethrow_exception(observerFailure);
    }
    if (bits != 0) {
        return fail(bits, error);
    }
    NoteInstalled(std::move(unsynced), Joined(destDir, destName), destination->directory,
                  destination->directoryStatus ? destination->directoryStatus->st_dev : dev_t{}, std::move(directoryFd),
                  destDir);
    return 0;
}

void VersionInstaller::NoteInstalled(OwnedFd unsynced, std::string path, const fs::path& hostDirectory, dev_t device,
                                     OwnedFd directoryFd, std::string_view directory) {
    if (!touchedDirectories_.contains(hostDirectory)) {
        // A descriptor that only names the directory cannot sync it.
        OwnedFd readable(::openat(directoryFd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        touchedDirectories_.emplace(hostDirectory,
                                    UnsyncedFile{readable.valid() ? std::move(readable) : std::move(directoryFd),
                                                 std::string(directory), device});
    }
    if (unsynced.valid()) {
        unsynced_.push_back(UnsyncedFile{std::move(unsynced), std::move(path), device});
    }
    if (unsynced_.size() + touchedDirectories_.size() >= syncBatch_) {
        SyncInstalls();
    }
}

}  // namespace platform
