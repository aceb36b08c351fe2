// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/Drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <unordered_map>
#include <vector>

#include "setup/system/DriveText.h"
#include "platform/TextCase.h"
#include "platform/OwnedFd.h"
#include "setup/system/DirectoryNameCache.h"
#include "setup/system/DriveLetters.h"
#include "platform/Profile.h"
#include "setup/system/WindowsPath.h"

namespace platform {

namespace fs = std::filesystem;
using drive_map::AppendChild;
using drive_map::Child;
using drive_map::DefaultDriveC;
using drive_map::DirectoryNameCache;
using drive_map::DriveIndex;
using drive_map::Exists;
using drive_map::LetterOf;
using drive_text::HexNumber;
using drive_text::IsSeparator;
using text::AsciiUpper;
using text::EqualsIgnoringCase;

namespace {

// Translates between Windows paths and host paths and answers file, directory and volume questions
// through that translation. A Windows path is parsed against the current drive and directories,
// its drive's root is looked up, and Locate then finds the host spelling, trying the path as
// written before it consults the name cache. DrivePathOf goes the other way, picking the mapped
// root that covers most of a host path. The mappings are fixed at construction, while
// SetCurrentDrive and ChangeDirectory alter how later relative paths are read.
bool IsDirectory(const fs::path& path, int* errnoValue = nullptr) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errnoValue) {
            *errnoValue = errno;
        }
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (errnoValue) {
            *errnoValue = ENOTDIR;
        }
        return false;
    }
    return true;
}

// Compares whole components, so /srv/cd does not count as lying below /srv/c. The length is a
// count of components, with "/" as one of them: the prefix /srv/c gives 3. It is written only on a
// match.
bool HasPathPrefix(const fs::path& path, const fs::path& prefix, std::size_t& prefixLength) {
    auto p = path.begin();
    std::size_t length = 0;
    for (auto q = prefix.begin(); q != prefix.end(); ++q) {
        if (q->empty()) {
            continue;  // the empty name after a trailing "/"
        }
        if (p == path.end() || *p != *q) {
            return false;
        }
        ++p;
        ++length;
    }
    prefixLength = length;
    return true;
}

// Works on the text alone, without following links. A trailing slash leaves an empty last name,
// which is cut so that /srv/c/ and /srv/c compare equal; the root "/" must keep its slash.
fs::path Normalised(const fs::path& path) {
    std::error_code ignored;
    fs::path absolute = fs::absolute(path, ignored).lexically_normal();
    if (!absolute.has_filename() && absolute != absolute.root_path()) {
        absolute = absolute.parent_path();
    }
    return absolute;
}

// Follows links in the part of the path that exists and keeps the rest as text, so it also serves
// paths not yet created. An empty result means the lookup failed, and the textual form is used
// instead.
fs::path Canonical(const fs::path& path) {
    std::error_code ignored;
    fs::path canonical = fs::weakly_canonical(path, ignored);
    return canonical.empty() ? Normalised(path) : Normalised(canonical);
}

}  // namespace

VolumeQuery StatvfsVolumeQuery() {
    return [](const fs::path& directory) -> Result<VolumeStats> {
        struct statvfs info {};
        if (::statvfs(directory.c_str(), &info) != 0) {
            return FailFromErrno(errno, directory.string());
        }
        // The available count is the one for ordinary users, without the blocks reserved for root,
        // and it is counted in units of the fragment size.
        return VolumeStats{info.f_frsize, info.f_bsize, info.f_bavail};
    };
}

// A file system may report no fragment size; the block size then stands in. The result is zero if
// both are zero.
std::uint64_t AllocationUnitBytes(const VolumeStats& stats) {
    return stats.fragmentSize != 0 ? stats.fragmentSize : stats.blockSize;
}

// A product too large for 64 bits is reported as the maximum instead of wrapping round to a small
// number.
std::uint64_t FreeBytes(const VolumeStats& stats) {
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(stats.availableBlocks, AllocationUnitBytes(stats), &bytes)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return bytes;
}

std::string ErrorDescription(const std::error_code& error) {
    if (!error) {
        return {};
    }
    // Values are errno numbers only in these two categories; in another category the same number
    // could mean something else, so its own message is used.
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return error.message();
    }
    switch (error.value()) {
    case ENOENT:
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENODEV:
    case ENXIO: return "Device unavailable";
    case EIO: return "Device I/O error";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
    case EISDIR: return "Path/File access error";
    case ENOMEM: return "Out of memory";
    case EINVAL:
    case ENAMETOOLONG: return "Bad file name or number";
    default: return error.message();
    }
}

// A host path with its status (links followed) when there is something there.
struct Located {
    std::string path;
    std::optional<struct stat> info;

    // The stat has to run before the path is moved into the result. A failed stat for whatever
    // reason, not just a missing file, leaves info empty.
    static Located Of(std::string path) {
        struct stat info {};
        const bool found = ::stat(path.c_str(), &info) == 0;
        return {std::move(path), found ? std::optional<struct stat>(info) : std::nullopt};
    }
    [[nodiscard]] bool IsDirectory() const { return info && S_ISDIR(info->st_mode); }
};

// The state behind DrivePlatform. Current directories are kept per drive as components below its
// root, an empty list being the root itself. The name cache is mutable because const lookups go
// through it.
struct DrivePlatform::Impl {
    DriveConfig config;
    fs::path windowsDirectory;
    VolumeQuery volumeQuery;
    int currentDrive = 0;
    std::array<std::vector<std::string>, 26> currentDirectories;
    mutable DirectoryNameCache names;

    // Does no range check: index must be 0 to 25. The pointer refers into config and stays good as
    // long as this object, since config is set only during construction.
    const DriveMapping* MappingAt(int index) const { return config.drives[index] ? &*config.drives[index] : nullptr; }

    std::optional<WindowsPathParts> Parse(std::string_view text) const {
        return ParseWindowsPath(text, currentDrive, currentDirectories);
    }

    static std::string Format(const WindowsPathParts& parts) { return FormatWindowsPath(parts); }

    // Most paths exist as written, or all but their last component does: those cost one or
    // two status calls, and the status found comes along. Others are matched component by
    // component.
    static std::string AsWritten(const fs::path& root, const std::vector<std::string>& components) {
        std::string exact = root.native();
        for (const std::string& component : components) {
            exact = Child(exact, component);
        }
        return exact;
    }

    // Goes from cheap to costly: the path as written, then the last name matched in its parent,
    // then a walk from the root. The answer is a path even when nothing is there, which is what
    // callers creating a new entry need; the missing status tells the difference.
    Located Locate(const fs::path& root, const std::vector<std::string>& components) const {
        std::string exact = AsWritten(root, components);
        struct stat info {};
        if (::stat(exact.c_str(), &info) == 0) {
            return {std::move(exact), info};
        }
        // With no components the path is the drive root, whose spelling comes from the
        // configuration and has nothing to be matched against.
        if (components.empty()) {
            return {std::move(exact), std::nullopt};
        }
        const std::size_t cut = exact.rfind('/');  // components hold no "/"
        // A slash at position 0 means the parent is the file system root, where cutting at the
        // slash would leave an empty string.
        const std::string parent = cut == 0 ? std::string("/") : exact.substr(0, cut);
        struct stat parentInfo {};
        if (::stat(parent.c_str(), &parentInfo) == 0 && S_ISDIR(parentInfo.st_mode)) {
            std::string found = names.ResolveAbsent(parent, parentInfo, components.back());
            // The name as written is not there (or is a link to nothing): nor is its status.
            return found == exact ? Located{std::move(found), std::nullopt} : Located::Of(std::move(found));
        }
        // The parent as written is no directory either, so an earlier component may differ in
        // spelling. Each step looks in the folder the previous step found.
        std::string host = root.native();
        for (auto component = components.begin(); component != components.end(); ++component) {
            DirectoryNameCache::Lookup lookup = names.Look(host, *component);
            host = std::move(lookup.path);
            if (!lookup.mayExist) {
                // Nothing lies below a name that is not there: the rest is taken as written.
                for (++component; component != components.end(); ++component) {
                    AppendChild(host, *component);
                }
                return {std::move(host), std::nullopt};
            }
        }
        return Located::Of(std::move(host));
    }

    // Returns the root without touching the disk when there are no components.
    fs::path Resolved(const fs::path& root, const std::vector<std::string>& components) const {
        return components.empty() ? root : fs::path(Locate(root, components).path);
    }

    // A Windows path on a mapped drive: the drive's mapping and the path's components.
    struct Target {
        // Points into the configuration, so a Target must not outlive the platform object.
        const DriveMapping* mapping;
        WindowsPathParts parts;
    };
    // EINVAL for text that is no path and ENODEV for an unmapped drive, naming the path.
    Result<Target> TargetOf(std::string_view windowsPath) const {
        auto parts = Parse(windowsPath);
        if (!parts) {
            return FailFromErrno(EINVAL, std::string(windowsPath));
        }
        const DriveMapping* mapping = MappingAt(parts->drive);
        if (!mapping) {
            return FailFromErrno(ENODEV, std::string(windowsPath));
        }
        return Target{mapping, std::move(*parts)};
    }

    // Empty only for text that is no path or for an unmapped drive. A missing file still yields a
    // Located, without a status, so callers have to check both.
    std::optional<Located> Find(std::string_view windowsPath) const {
        const auto target = TargetOf(windowsPath);
        if (!target) {
            return std::nullopt;
        }
        return Locate(target->mapping->root, target->parts.components);
    }

    // Success means the path could be translated, not that something exists there.
    Result<fs::path> Host(std::string_view windowsPath) const {
        const auto target = TargetOf(windowsPath);
        if (!target) {
            return tl::unexpected(target.error());
        }
        return Resolved(target->mapping->root, target->parts.components);
    }

    // Picks the drive whose root matches the most components. With W: on /opt/win and Z: on "/",
    // the path /opt/win/SYSTEM matches 3 components against 1 and becomes SYSTEM on W:. An empty
    // string means that no drive covers the path.
    std::string DrivePathOf(const fs::path& hostPath) const {
        // Both the textual and the link-free form are tried, here and for the roots below, so a
        // link on either side does not hide a match.
        const fs::path forms[] = {Normalised(hostPath), Canonical(hostPath)};
        int bestDrive = -1;
        std::size_t bestLength = 0;
        fs::path bestRest;
        for (int index = 0; index < 26; ++index) {
            const DriveMapping* mapping = MappingAt(index);
            if (!mapping) {
                continue;
            }
            const fs::path roots[] = {Normalised(mapping->root), Canonical(mapping->root)};
            for (const fs::path& form : forms) {
                for (const fs::path& root : roots) {
                    std::size_t length = 0;
                    // The comparison is strict, so of two drives with equally long roots the lower
                    // letter wins.
                    if (HasPathPrefix(form, root, length) && (bestDrive < 0 || length > bestLength)) {
                        bestDrive = index;
                        bestLength = length;
                        bestRest = form.lexically_relative(root);
                    }
                }
            }
        }
        if (bestDrive < 0) {
            return {};
        }
        WindowsPathParts parts{bestDrive, {}};
        for (const fs::path& component : bestRest) {
            // A path equal to the root comes out as ".", which must not turn into a component.
            if (!component.empty() && component != ".") {
                parts.components.push_back(component.string());
            }
        }
        return Format(parts);
    }
};

// The directory is passed on by copy: arguments are evaluated in no fixed order, so a move could
// empty it before ReadDriveConfig has read it.
DrivePlatform::DrivePlatform(ProfileService& profiles, fs::path windowsDirectory, DefaultDriveFolder driveFolder)
    : DrivePlatform(ReadDriveConfig(profiles, windowsDirectory), windowsDirectory, StatvfsVolumeQuery(), driveFolder) {}

DrivePlatform::DrivePlatform(DriveConfig config, fs::path windowsDirectory, VolumeQuery volumeQuery,
                             DefaultDriveFolder driveFolder)
    : impl_(std::make_unique<Impl>()) {
    impl_->config = std::move(config);
    impl_->windowsDirectory = std::move(windowsDirectory);
    // An empty query would throw when called, so the statvfs one takes its place.
    impl_->volumeQuery = volumeQuery ? std::move(volumeQuery) : StatvfsVolumeQuery();
    // The default C: folder belongs to this layer: make it, so a fresh system has a C: drive.
    const DriveMapping* driveC = impl_->MappingAt('C' - 'A');
    // Applies only while C: still has the default root; a folder chosen in the configuration is
    // not created here. A failure is ignored and shows up later, when the drive is used.
    if (driveFolder == DefaultDriveFolder::Made && driveC && driveC->root == DefaultDriveC()) {
        std::error_code ignored;
        fs::create_directories(driveC->root, ignored);
    }
    const std::string windowsPath = impl_->DrivePathOf(impl_->windowsDirectory);
    // Starts on the drive that holds the Windows directory, read from the letter that begins its
    // path, or on C: when no drive reaches it.
    impl_->currentDrive = windowsPath.empty() ? 'C' - 'A' : windowsPath[0] - 'A';
}

DrivePlatform::~DrivePlatform() = default;

// Null both for a character that is no letter and for an unmapped letter. The pointer belongs to
// this object.
const DriveMapping* DrivePlatform::Mapping(char letter) const {
    const auto index = DriveIndex(letter);
    return index ? impl_->MappingAt(*index) : nullptr;
}

PlatformKind DrivePlatform::Kind() const { return impl_->config.kind; }

const fs::path& DrivePlatform::WindowsDirectoryHost() const { return impl_->windowsDirectory; }

std::string DrivePlatform::WindowsDirectoryPath() const { return impl_->DrivePathOf(impl_->windowsDirectory); }

// The name is appended as it stands, with no check that the folder exists. Empty when no drive
// covers it.
std::string DrivePlatform::SystemDirectoryPath() const {
    return impl_->DrivePathOf(impl_->windowsDirectory / "SYSTEM");
}

// Completes the path from the current drive and directory without asking whether the drive is
// mapped or the file exists.
std::optional<std::string> DrivePlatform::QualifyPath(std::string_view windowsPath) const {
    const auto parts = impl_->Parse(windowsPath);
    if (!parts) {
        return std::nullopt;
    }
    return Impl::Format(*parts);
}

Result<fs::path> DrivePlatform::HostPath(std::string_view windowsPath) const { return impl_->Host(windowsPath); }

// Fails only when the directory's path cannot be translated. A missing directory or entry is
// reported inside the result, through absent statuses and entryError.
Result<DirectoryEntry> DrivePlatform::FindEntry(std::string_view windowsDirectory, std::string_view name) const {
    const auto target = impl_->TargetOf(windowsDirectory);
    if (!target) {
        return tl::unexpected(target.error());
    }
    const Located directory = impl_->Locate(target->mapping->root, target->parts.components);
    DirectoryEntry found;
    if (directory.IsDirectory()) {
        found.directoryStatus = directory.info;
    }
    found.directory = directory.path;
    std::string entry = Child(directory.path, name);
    const auto look = [&found](const std::string& path) {
        struct stat info {};
        // Looks at the entry itself, so a link is reported as a link even when its target is gone.
        found.entryError = ::lstat(path.c_str(), &info) == 0 ? 0 : errno;
        found.entryStatus = found.entryError == 0 ? std::optional<struct stat>(info) : std::nullopt;
    };
    look(entry);
    // Another spelling is sought only when the exact name is absent from a directory that exists;
    // errors such as a refused permission are kept as they are.
    if (found.entryError == ENOENT && found.directoryStatus) {
        // The directory's status just seen tells whether its cached listing still holds.
        std::string other = impl_->names.ResolveAbsent(directory.path, *found.directoryStatus, name);
        if (other != entry) {
            entry = std::move(other);
            look(entry);
        }
    }
    found.entry = std::move(entry);
    return found;
}

// Opens first and resolves later, so a path spelled as on disk costs a single call. Returns a
// descriptor the caller must close, or -1 with errno; hostPath then holds the last path tried, and
// is left alone if the translation itself failed.
int DrivePlatform::OpenForReading(std::string_view windowsPath, std::string& hostPath) const {
    const auto target = impl_->TargetOf(windowsPath);
    if (!target) {
        errno = target.error().code.value();
        return -1;
    }
    const fs::path& root = target->mapping->root;
    const std::vector<std::string>& components = target->parts.components;
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    hostPath = Impl::AsWritten(root, components);
    const int fd = ::open(hostPath.c_str(), kFlags);
    if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) {
        return fd;
    }
    // Saved because the calls made by Locate may overwrite errno, and the caller should see why
    // the open failed.
    const int missing = errno;
    std::string resolved = impl_->Locate(root, components).path;
    if (resolved == hostPath) {
        errno = missing;
        return -1;
    }
    hostPath = std::move(resolved);
    return ::open(hostPath.c_str(), kFlags);
}

std::string DrivePlatform::DrivePath(const fs::path& hostPath) const { return impl_->DrivePathOf(hostPath); }

char DrivePlatform::CurrentDrive() const { return LetterOf(impl_->currentDrive); }

Result<> DrivePlatform::SetCurrentDrive(char letter) {
    const auto index = DriveIndex(letter);
    const DriveMapping* mapping = index ? impl_->MappingAt(*index) : nullptr;
    const std::string drive{letter, ':'};
    if (!mapping) {
        return FailFromErrno(ENODEV, drive);
    }
    int failure = 0;
    // The root is checked on the host at this moment, since a mapped folder can be missing. The
    // current drive is set only after that, so a failure leaves the old one in place.
    if (!IsDirectory(mapping->root, &failure)) {
        return FailFromErrno(failure, drive);
    }
    impl_->currentDrive = *index;
    return {};
}

std::string DrivePlatform::CurrentDirectory() const { return CurrentDirectory(CurrentDrive()); }

// A character that is no letter means the current drive. An unmapped letter still gets an answer,
// its root, as no directory could be set for it.
std::string DrivePlatform::CurrentDirectory(char letter) const {
    const int index = DriveIndex(letter).value_or(impl_->currentDrive);
    return Impl::Format(WindowsPathParts{index, impl_->currentDirectories[index]});
}

// Sets the directory of the drive named in the path but does not switch to that drive;
// SetCurrentDrive does that.
Result<> DrivePlatform::ChangeDirectory(std::string_view windowsPath) {
    const auto target = impl_->TargetOf(windowsPath);
    if (!target) {
        return tl::unexpected(target.error());
    }
    int failure = 0;
    if (!IsDirectory(impl_->Resolved(target->mapping->root, target->parts.components), &failure)) {
        return FailFromErrno(failure, std::string(windowsPath));
    }
    // Keeps the components as parsed, not the host spelling, so they are resolved afresh at each
    // use.
    impl_->currentDirectories[target->parts.drive] = target->parts.components;
    return {};
}

namespace {

// Opens a directory given relative to a drive root without leaving the root: by the kernel
// where it can (links that stay below the root are followed), else one component at a time
// refusing every link. An O_PATH descriptor, or -1 with errno (EXDEV or ELOOP for a way out).
int OpenBeneath(int rootFd, const fs::path& relative) {
    if (relative.empty()) {
        // An empty path means the root itself. It is duplicated so that the caller can close the
        // result without closing rootFd.
        return ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    }
    // Remembers for the whole process that the kernel lacks openat2. Relaxed order is enough
    // because the flag guards no other data: a thread that sees the old value merely makes one
    // more failing call.
    static std::atomic<bool> kernelKnowsHow{true};
    if (kernelKnowsHow.load(std::memory_order_relaxed)) {
        struct open_how how {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
        // ENOSYS alone leads to the walk below. Any other error is the kernel's verdict on this
        // path and must stand, or a refused way out would be tried again.
        if (fd >= 0 || errno != ENOSYS) {
            return static_cast<int>(fd);
        }
        kernelKnowsHow.store(false, std::memory_order_relaxed);
    }
    // The walk starts from a duplicate because each step replaces the descriptor it holds, and
    // rootFd stays with the caller.
    OwnedFd at(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    for (const fs::path& component : relative) {
        if (!at.valid()) {
            break;
        }
        if (component == "..") {
            errno = EXDEV;
            return -1;
        }
        // The next directory is opened while the current one is still held. O_NOFOLLOW with
        // O_DIRECTORY makes a component that is a link fail, and the loop then ends with an
        // invalid descriptor.
        at.Reset(::openat(at.get(), component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return at.Release();
}

// A host directory below a drive root, opened beneath the root.
int OpenComponentsBeneath(const fs::path& root, const fs::path& host) {
    // Nothing leaves a drive mapped to the whole file system, and its links keep their meaning.
    if (root == root.root_path()) {
        return ::open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    // The configured root itself may be reached through links; the restriction begins below it.
    OwnedFd rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return rootFd.valid() ? OpenBeneath(rootFd.get(), host.lexically_relative(root)) : -1;
}

}  // namespace

Result<> DrivePlatform::MakeDirectory(std::string_view windowsPath) {
    const auto target = impl_->TargetOf(windowsPath);
    if (!target) {
        return tl::unexpected(target.error());
    }
    // A drive's root cannot be created through its own path, and there would be no parent below
    // the root to open.
    if (target->parts.components.empty()) {
        return FailFromErrno(EEXIST, std::string(windowsPath));
    }
    const fs::path& root = target->mapping->root;
    const fs::path host = impl_->Resolved(root, target->parts.components);
    // Made in its parent as reached from the drive root: a link planted in the way does not
    // send the new directory outside the drive's folder.
    OwnedFd parentFd(OpenComponentsBeneath(root, host.parent_path()));
    // Only the last name is given to mkdirat, relative to the opened parent, so renaming or
    // replacing the parent's path in between does not redirect the call. The mode is reduced by
    // the process umask.
    if (!parentFd.valid() || ::mkdirat(parentFd.get(), host.filename().c_str(), 0777) != 0) {
        return FailFromErrno(errno, std::string(windowsPath));
    }
    return {};
}

// The descriptor is O_PATH: it serves as the base for calls such as openat but cannot be read for
// a listing. The caller owns it.
Result<OwnedFd> DrivePlatform::OpenDirectoryBeneath(std::string_view windowsDirectory) const {
    const auto target = impl_->TargetOf(windowsDirectory);
    if (!target) {
        return tl::unexpected(target.error());
    }
    const fs::path& root = target->mapping->root;
    OwnedFd fd(OpenComponentsBeneath(root, impl_->Resolved(root, target->parts.components)));
    if (!fd.valid()) {
        return FailFromErrno(errno, std::string(windowsDirectory));
    }
    return fd;
}

// Hands the change to the same name cache that Locate and FindEntry consult, rather than running
// it here.
bool DrivePlatform::ChangeEntries(const fs::path& hostDirectory, std::string_view addedName,
                                  const std::function<bool()>& change, const struct stat* statusBefore) {
    return impl_->names.Change(hostDirectory.native(), addedName, change, statusBefore);
}

// Numbers count from 0, so 2 is C:. The range test has to come before MappingAt, which indexes
// without one.
DriveType DrivePlatform::GetDriveType(int driveNumber) const {
    if (driveNumber < 0 || driveNumber >= 26) {
        return DriveType::NoRootDir;
    }
    const DriveMapping* mapping = impl_->MappingAt(driveNumber);
    if (!mapping) {
        return DriveType::NoRootDir;
    }
    int failure = 0;
    if (IsDirectory(mapping->root, &failure)) {
        return mapping->type;
    }
    // A root that is missing or is no directory counts as no drive; another failure, such as
    // EACCES, leaves the drive present but of unknown type.
    return (failure == ENOENT || failure == ENOTDIR) ? DriveType::NoRootDir : DriveType::Unknown;
}

namespace {

// Shared by FreeSpace and AllocationUnit, which differ in the pick that turns the statistics into
// one number. Errors name the drive, not the host folder that was queried.
template <typename Pick>
Result<std::uint64_t> QueryVolume(char letter, const DriveMapping* mapping, const std::optional<fs::path>& directory,
                                  const VolumeQuery& query, Pick pick) {
    const std::string drive{letter, ':'};
    if (!mapping || !directory) {
        return FailFromErrno(ENODEV, drive);
    }
    const auto stats = query(*directory);
    if (!stats) {
        // A query may fail without a code; EIO is filled in, since an empty code reads as success
        // and ErrorDescription would return no text for it.
        return Fail(stats.error().code ? stats.error().code : std::error_code(EIO, std::generic_category()), drive);
    }
    return pick(*stats);
}

}  // namespace

// Falls back to the drive's root when the current directory cannot be translated; nothing is
// returned only for an unmapped letter.
std::optional<std::filesystem::path> DrivePlatform::VolumeDirectory(char letter) const {
    const DriveMapping* mapping = Mapping(letter);
    if (!mapping) {
        return std::nullopt;
    }
    // The drive's current directory: a folder below the root may be a file system of its own.
    return HostPath(CurrentDirectory(letter)).value_or(mapping->root);
}

Result<std::uint64_t> DrivePlatform::FreeSpace(char letter) const {
    return QueryVolume(letter, Mapping(letter), VolumeDirectory(letter), impl_->volumeQuery, FreeBytes);
}

Result<std::uint64_t> DrivePlatform::AllocationUnit(char letter) const {
    auto unit = QueryVolume(letter, Mapping(letter), VolumeDirectory(letter), impl_->volumeQuery, AllocationUnitBytes);
    // Zero free bytes is a valid answer but a zero unit is not, so it becomes an error and callers
    // can divide by the result.
    if (unit && *unit == 0) {
        return FailFromErrno(EIO, std::string{letter, ':'});
    }
    return unit;
}

// Drops one trailing separator, so "C:\A.TXT\" is tried as "C:\A.TXT". The descriptor returned is
// the caller's and still carries O_NONBLOCK from OpenForReading.
int DrivePlatform::OpenAsFile(std::string_view windowsPath) const {
    if (!windowsPath.empty() && IsSeparator(windowsPath.back())) {
        windowsPath.remove_suffix(1);
    }
    std::string host;
    OwnedFd fd(OpenForReading(windowsPath, host));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        return -1;
    }
    // Opening a directory for reading succeeds on the host, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    return fd.Release();
}

// The temporary closes the descriptor at the end of the statement.
bool DrivePlatform::PathOpensAsFile(std::string_view windowsPath) const {
    return OwnedFd(OpenAsFile(windowsPath)).valid();
}

// The status follows links, so a link to a directory counts as one.
bool DrivePlatform::DirectoryExists(std::string_view windowsPath) const {
    const auto found = impl_->Find(windowsPath);
    return found && found->IsDirectory();
}

Result<> DrivePlatform::DirectoryListable(std::string_view windowsDirectory) const {
    const auto host = impl_->Host(windowsDirectory);
    if (!host) {
        return tl::unexpected(host.error());
    }
    // Reading the first entries is the listing; a small buffer of our own spares the
    // allocation a directory stream makes each time (this runs once per listed file).
    OwnedFd dir(::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    alignas(dirent64) char entries[2048];
    // Opening can succeed where reading fails, so one read is made. Zero bytes still counts as
    // listable; only a negative result is an error.
    if (!dir.valid() || ::getdents64(dir.get(), entries, sizeof entries) < 0) {
        return FailFromErrno(errno, std::string(windowsDirectory));
    }
    return {};
}

// Finds out by creating a file and deleting it again, which also covers read-only file systems and
// full disks that permission bits would not show.
bool DrivePlatform::DirectoryWritable(std::string_view windowsDirectory, std::string_view probeName) const {
    const auto directory = impl_->Host(windowsDirectory);
    if (!directory) {
        return false;
    }
    const std::string probe = impl_->names.Resolve(directory->native(), probeName);
    if (Exists(probe)) {
        // The probe name is taken, so that file is left alone and a unique one is made from its
        // first four characters: "test.tmp" gives "testXXXXXX", where mkstemp fills in the X's.
        std::string unique = (*directory / (std::string(probeName.substr(0, 4)) + "XXXXXX")).string();
        OwnedFd fd(::mkstemp(unique.data()));
        if (!fd.valid()) {
            return false;
        }
        ::unlink(unique.c_str());
        return true;
    }
    // O_EXCL guarantees that the file removed below is the one made here. If another process takes
    // the name first, the answer is false.
    OwnedFd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        return false;
    }
    ::unlink(probe.c_str());
    return true;
}

// Looks in the current directory, the Windows directory, its SYSTEM folder and then PATH; the
// first hit wins. A name with a separator or colon is tried just as given, with no search.
std::optional<std::string> DrivePlatform::SearchFile(std::string_view name) const {
    const bool hasDirectory = name.find_first_of("\\/:") != std::string_view::npos;
    if (hasDirectory || name.empty()) {
        return PathOpensAsFile(name) ? QualifyPath(name) : std::nullopt;
    }
    const std::string fileName(name);
    const std::string windowsDirs[] = {CurrentDirectory(), WindowsDirectoryPath(), SystemDirectoryPath()};
    for (const std::string& dir : windowsDirs) {
        // Empty when no mapped drive reaches the Windows or SYSTEM folder.
        if (dir.empty()) {
            continue;
        }
        // The separator is added only where missing, as a drive root already ends in one.
        const std::string candidate = dir + (IsSeparator(dir.back()) ? "" : "\\") + fileName;
        if (PathOpensAsFile(candidate)) {
            return QualifyPath(candidate);
        }
    }
    for (const fs::path& dir : drive_text::SearchPathDirectories()) {
        const std::string host = impl_->names.Resolve(dir.native(), fileName);
        struct stat info {};
        // These are host directories that may lie outside the drives, so they are tested with host
        // calls instead of PathOpensAsFile.
        if (::stat(host.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::access(host.c_str(), R_OK) == 0) {
            // A file that no drive covers has no Windows path to return; the search moves on to
            // the next directory.
            if (std::string windowsPath = DrivePath(host); !windowsPath.empty()) {
                return windowsPath;
            }
        }
    }
    return std::nullopt;
}

namespace {

// Gives one empty answer for a bad path, a missing file and a directory, so FileLength and
// FileDateTime treat all three alike.
std::optional<struct stat> FileStatus(const std::optional<Located>& found) {
    if (!found || !found->info || found->IsDirectory()) {
        return std::nullopt;
    }
    return found->info;
}

}  // namespace

std::optional<std::uint64_t> DrivePlatform::FileLength(std::string_view windowsPath) const {
    const auto info = FileStatus(impl_->Find(windowsPath));
    if (!info) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info->st_size);
}

std::optional<LocalDateTime> DrivePlatform::FileDateTime(std::string_view windowsPath) const {
    const auto info = FileStatus(impl_->Find(windowsPath));
    std::tm local{};
    if (!info || !::localtime_r(&info->st_mtime, &local)) {
        return std::nullopt;
    }
    // The C library counts years from 1900 and months from 0: tm_year 124 and tm_mon 2 become 2024
    // and 3.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

// A nonzero unique only composes a name, without looking at the disk. Zero asks for a free number
// and leaves an empty file behind that holds the name.
std::optional<TempFileName> DrivePlatform::GetTempFileName(unsigned char drive, std::string_view prefix,
                                                           unsigned unique) const {
    std::string directory;
    if (drive & kTempForceDrive) {
        // With the flag bit removed, the rest of the byte is the drive letter. A byte that holds
        // no letter fails the call.
        const auto index = DriveIndex(static_cast<char>(drive & ~kTempForceDrive));
        if (!index) {
            return std::nullopt;
        }
        directory = std::string{LetterOf(*index), ':', '\\'};
    } else {
        std::error_code ignored;
        directory = DrivePath(fs::temp_directory_path(ignored));
    }
    // The host's temporary directory may lie outside the mapped drives, and then no Windows name
    // can be given.
    if (directory.empty()) {
        return std::nullopt;
    }
    if (!IsSeparator(directory.back())) {
        directory += '\\';
    }
    // At most three characters of the prefix are used: "setup" gives "~set".
    const std::string stem = "~" + std::string(prefix.substr(0, 3));
    if (unique != 0) {
        // The number and the digits both come from the low 16 bits: 0x1234A returns 0x234A and a
        // name ending in 234A.TMP.
        return TempFileName{unique & 0xFFFFu, directory + stem + HexNumber(unique) + ".TMP"};
    }
    const auto host = impl_->Host(directory);
    if (!host) {
        return std::nullopt;
    }
    // The new file is closed but not deleted, so the name stays taken until the caller uses or
    // removes it.
    const auto file = drive_text::CreateNumberedFile(*host, stem, ".TMP");
    if (!file) {
        return std::nullopt;
    }
    ::close(file->fd);
    return TempFileName{file->number, directory + file->path.filename().string()};
}

}  // namespace platform
