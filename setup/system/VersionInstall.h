// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The version-aware install call (VerInstallFile).
//
// The source is copied to a temporary file in the destination directory, synced, then
// renamed over the destination (a new destination is written as an unnamed file and
// named with its batch once the batch is on the disk); no name ever stands on a
// half-written or unsynced file, and a failed or cancelled install leaves the old file
// as it was. Versions come
// from the files' version blocks (setup/system/VersionResource.h).
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/OwnedFd.h"
#include "platform/Result.h"
#include "setup/system/BackgroundDigests.h"
#include "setup/system/FileFacts.h"

namespace platform {

class DrivePlatform;
struct DirectoryEntry;

// Install flag: install even when the source is older or of another type.
inline constexpr std::uint32_t VIFF_FORCEINSTALL = 0x1;
// Install flag of ours: the source is a throw-away copy (a joined split file). On the
// destination's file system its open file is linked into place instead of copied, so its
// bytes are written once; elsewhere it is copied as usual. The result bits are the same
// either way; the caller writes the source no more.
inline constexpr std::uint32_t VIFF_CONSUMESOURCE = 0x80000000;

// Result bits; 0 means installed.
enum VerInstallBit : std::uint32_t {
    VifTempFile = 0x1,   // a temporary copy was left; its name is in the buffer
    VifMismatch = 0x2,   // VifDiffLang, VifDiffCodePage or VifDiffType is set
    VifSourceOld = 0x4,  // the source is older than the destination
    VifDiffLang = 0x8,
    VifDiffCodePage = 0x10,
    VifDiffType = 0x20,        // executable against library, say
    VifWriteProtected = 0x40,  // the destination is read-only
    VifFileInUse = 0x80,       // another program holds a lock on the destination
    VifOutOfSpace = 0x100,
    VifAccessViolation = 0x200,
    VifSharingViolation = 0x400,
    VifCannotCreate = 0x800,   // the temporary file could not be created
    VifCannotDelete = 0x1000,  // the destination is in the way (a directory)
    VifCannotRename = 0x2000,
    VifCannotDeleteCurrent = 0x4000,
    VifOutOfMemory = 0x8000,
    VifCannotReadSource = 0x10000,
    VifCannotReadDest = 0x20000,
    VifBufferTooSmall = 0x40000,  // the temporary name did not fit; no temporary file is left
};

// Called after every chunk copied with the bytes copied so far and the total. A
// non-zero errno value stops the copy as if writing had failed with it (ECANCELED
// to cancel); the temporary file is removed and the destination is untouched.
using CopyObserver = std::function<int(std::uint64_t copied, std::uint64_t total)>;

// An installed file, or the directory of one, that could not be made durable.
struct SyncFailure {
    std::string path;  // Windows path
    std::error_code error;
};

class IVersionInstaller {
public:
    virtual ~IVersionInstaller() = default;
    // Directories are Windows paths, with or without a trailing "\"; an empty current
    // directory is the usual case. When VifTempFile is set, tempName holds the full Windows
    // path of the temporary file left behind (at most tempNameCapacity characters).
    virtual std::uint32_t VerInstallFile(std::uint32_t flags, std::string_view sourceName, std::string_view destName,
                                         std::string_view sourceDir, std::string_view destDir,
                                         std::string_view currentDir, std::string& tempName,
                                         std::size_t tempNameCapacity) = 0;
    // The same for a source the caller has open for reading: sourceFd is read from its start
    // and stays the caller's; the names still say which file it is. By default the source is
    // opened again by name.
    virtual std::uint32_t VerInstallOpenFile(int sourceFd, std::uint32_t flags, std::string_view sourceName,
                                             std::string_view destName, std::string_view sourceDir,
                                             std::string_view destDir, std::string_view currentDir,
                                             std::string& tempName, std::size_t tempNameCapacity) {
        static_cast<void>(sourceFd);
        return VerInstallFile(flags, sourceName, destName, sourceDir, destDir, currentDir, tempName, tempNameCapacity);
    }
    // Makes the files installed so far durable, with their names; the first that could not be
    // made so, if any.
    virtual std::optional<SyncFailure> MakeInstallsDurable() { return std::nullopt; }
    // Removes the temporary copies that dead runs left in the directory (never a live run's).
    virtual void RemoveDeadLeftovers(std::string_view directory) { static_cast<void>(directory); }
    // A directory the caller has made: the entry its parent gained is made durable with the
    // installed files.
    virtual void NoteNewDirectory(std::string_view directory) { static_cast<void>(directory); }
    // Watches every copy from now on (an empty observer stops watching); installers that copy
    // in one step need not call it.
    virtual void SetCopyObserver(CopyObserver observer) { static_cast<void>(observer); }
    // The facts of the files named so far that were taken as they were named, by host path.
    [[nodiscard]] virtual const KnownFiles& NamedFiles() const {
        static const KnownFiles kNone;
        return kNone;
    }
};

class VersionInstaller : public IVersionInstaller {
public:
    explicit VersionInstaller(DrivePlatform& drives);

    // Without VIFF_FORCEINSTALL: VifSourceOld when both files carry versions and the
    // destination's is higher, VifDiffType | VifMismatch when their file types differ; the
    // destination is then left alone and no copy is made. No temporary file is ever left
    // behind, so VifTempFile is never set and tempName comes back empty. Copies are made with
    // copy_file_range (falling back to large-buffer reads and writes) and keep the source's
    // permissions and last-write time. The destination name must be a plain file name
    // (no separators, not "." or ".."), else VifCannotCreate. With VIFF_CONSUMESOURCE a
    // source on the destination's file system is linked into place, not copied, and the
    // copy observer is not called.
    std::uint32_t VerInstallFile(std::uint32_t flags, std::string_view sourceName, std::string_view destName,
                                 std::string_view sourceDir, std::string_view destDir, std::string_view currentDir,
                                 std::string& tempName, std::size_t tempNameCapacity) override;
    std::uint32_t VerInstallOpenFile(int sourceFd, std::uint32_t flags, std::string_view sourceName,
                                     std::string_view destName, std::string_view sourceDir, std::string_view destDir,
                                     std::string_view currentDir, std::string& tempName,
                                     std::size_t tempNameCapacity) override;

    // A file that replaces another is synced to the disk before it takes the old one's place,
    // so the old file is never lost. A file under a new name stays unnamed until its batch is
    // synced and is named then, at the latest when this is called, which the caller does
    // before it reports the installation complete; then every directory that gained a name
    // is synced. A file whose bytes could not be made durable is never named.
    std::optional<SyncFailure> MakeInstallsDurable() override;
    // Temporary copies of this user that no live run holds; a directory that a copy goes to
    // is cleared so the first time it is used.
    void RemoveDeadLeftovers(std::string_view directory) override;
    void NoteNewDirectory(std::string_view directory) override;

    void SetCopyObserver(CopyObserver observer) override;
    // The system error behind the last failing result (empty after success).
    [[nodiscard]] const std::error_code& LastError() const;
    [[nodiscard]] const KnownFiles& NamedFiles() const override;

private:
    struct UnnamedFile {
        OwnedFd fd;
        std::string path;  // Windows path
        dev_t device;
        std::filesystem::path hostDirectory;
        std::filesystem::path name;
    };
    struct HeldDirectory {
        OwnedFd fd;
        std::string path;  // Windows path
        dev_t device = 0;  // of the directory opened; 0 when it could not be told
        ino_t inode = 0;
    };

    std::uint32_t Install(int sourceFd, std::uint32_t flags, std::string_view destName, std::string_view destDir);
    std::uint32_t InstallOnce(int sourceFd, std::uint32_t flags, std::string_view destName, std::string_view destDir);
    void NoteInstalled(OwnedFd unnamed, std::string path, const DirectoryEntry& destination, OwnedFd directoryFd,
                       std::string_view directory, std::uint64_t bytes);
    void NoteFailure(std::string path, int error);
    // Keeps the directory open to be synced with the batch.
    void HoldDirectory(const std::filesystem::path& host, int directoryFd, std::string_view directory);
    // The held descriptor of the destination's directory while its path names that directory;
    // -1 when none is held.
    [[nodiscard]] int HeldDirectoryOf(const DirectoryEntry& destination) const;
    void SyncIfBatchFull();
    void NameNewFiles();
    void SyncInstalls();  // the files, their names, then the folders that gained names
    [[nodiscard]] bool HoldsDescriptors() const;
    static std::set<dev_t> SyncedFileSystems(const std::vector<UnnamedFile>& files);
    void NoteKnownFile(const UnnamedFile& file, Result<std::string> digest);

    DrivePlatform& drives_;
    std::size_t syncBatch_;
    CopyObserver observer_;
    std::error_code lastError_;
    std::vector<UnnamedFile> unnamed_;  // copied, to be synced and then named
    // Of the unnamed files, in their order; it goes before them, done with their descriptors.
    BackgroundDigests digests_;
    // Gained or will gain names since the last sync, by host path.
    std::map<std::filesystem::path, HeldDirectory> touchedDirectories_;
    std::set<std::filesystem::path> swept_;   // cleared of dead runs' copies
    std::optional<SyncFailure> syncFailure_;  // the first since the last report
    KnownFiles knownFiles_;
};

}  // namespace platform
