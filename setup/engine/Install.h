// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Copying the files of a file section from the source disks to their destinations:
// version and date decisions, disk prompts, split files joined, and the registration queue.
// Each thing done is an install step (FailurePolicy.h) whose failures one policy decides.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/FailurePolicy.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SetupUi.h"

namespace platform {
class DrivePlatform;
class IVersionInstaller;
class OwnedFd;
}  // namespace platform

namespace setup {

// What copying needs of the rest of the setup program: the copy dialog, the event loop,
// the beep of a disk prompt and the RPC data file that stands in for a listed copy.
class IInstallHost {
public:
    virtual ~IInstallHost() = default;
    // The copy dialog's file label, redrawn at once.
    virtual void ShowDestinationFile(const std::string& path) = 0;
    // The copy dialog's bar, 0..1.
    virtual void ShowProgress(double fraction) = 0;
    // Lets the windows' events run; the end of the run when one of them ended it.
    [[nodiscard]] virtual Flow<> ProcessEvents() = 0;
    virtual void Beep() = 0;
    // Writes RPCREG.DAT in place of copying the entry of that name.
    [[nodiscard]] virtual Flow<> WriteRpcRegData() = 0;
    // Told before a folder is made, so that undoing the run can take it away; a failure
    // leaves the folder unmade.
    virtual platform::Result<> BeforeNewFolder(const std::string& folder) = 0;
};

// The join file's name in TempDir.
inline constexpr std::string_view kJoinFileName = "QSJNTEMP.CCT";
// Pieces are appended by the kernel, which needs no buffer of ours; what it cannot copy goes
// through a buffer in chunks of this many bytes, halved while memory for the buffer is short,
// down to the minimum.
inline constexpr std::size_t kJoinChunkBytes = 64512;
inline constexpr std::size_t kJoinChunkMinimum = 4096;
inline constexpr auto kCopyEventsInterval = std::chrono::milliseconds(50);

// The folder of disk N beside a source folder named "DISK<k>" (any letter case), as a
// distribution copied to a hard disk lays its disks out; the source folder itself when it is
// not such a folder or has no such sibling, so a drive whose disks are swapped is asked for them.
std::string SourceDirOfDisk(const platform::DrivePlatform& drives, const std::string& sourceDir, int diskNumber);

// What one look finds at an entry's destination, whatever the letter case: its folder, and
// whether nothing at all (not even a link) stands under its plain name. A name that is not a
// plain one finds nothing either way; the full lookups decide for it.
struct DestinationLook {
    bool folderThere = false;
    bool nothingThere = false;
};
DestinationLook LookAtDestination(const platform::DrivePlatform& drives, const FileEntry& entry);

// True when version a is strictly greater than version b.
bool VersionIsNewer(const VersionStamp& a, const VersionStamp& b);

// Sizes a buffer for a chunk; false when the memory cannot be had.
using BufferSizer = std::function<bool(std::vector<std::byte>& buffer, std::size_t bytes)>;
BufferSizer HeapBufferSizer();

// Copies bytes from one file to another inside the kernel; the bytes copied, or -1 with
// errno when it cannot (another file system, say).
using KernelCopier =
    std::function<long(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::size_t bytes)>;
KernelCopier CopyFileRange();

class Installer {
public:
    Installer(SetupRun& run, SetupList& list, platform::DrivePlatform& drives, platform::IVersionInstaller& installer,
              ISetupUi& ui, IInstallHost& host, BufferSizer bufferSizer = HeapBufferSizer(),
              KernelCopier kernelCopier = CopyFileRange());

    // Installs every entry of the section, moving the copy dialog's bar as it goes.
    [[nodiscard]] Flow<> InstallSection(std::string_view section);
    // From now on the bar moves and events run inside a large file too, at most once an
    // interval, so the copy dialog's Cancel is heard there: a run ended then stops the copy.
    // The caller removes the observer (SetCopyObserver({})) before this installer goes.
    void WatchCopies(std::chrono::milliseconds interval = kCopyEventsInterval);

    // True when the file was installed or the destination is newer than the source.
    [[nodiscard]] Flow<bool> InstallOneFile(const std::string& sourceDir, const std::string& destDir,
                                            const std::string& sourceName, const std::string& destName, bool shared);

    // True when the file is there; false when the user chose Ignore.
    [[nodiscard]] Flow<bool> ConfirmSourcePresent(const std::string& path);
    // Asks for the disk until the file can be read from SourceDir (never on a fixed disk).
    [[nodiscard]] Flow<> RequestSourceDisk(int diskNumber, const std::string& fileName);
    // True when the directory exists or was made; false when the user chose Ignore.
    [[nodiscard]] Flow<bool> EnsureDirectory(const std::string& directory);
    // Makes every level of the directory that is missing; false when one cannot be made.
    bool CreateDirectoryChain(const std::string& directory);
    // Opens TempDir's join file afresh; false when the user chose Ignore.
    [[nodiscard]] Flow<bool> OpenJoinFile();
    // Appends a piece to the join file; false when the piece was ignored.
    [[nodiscard]] Flow<bool> AppendPiece(const std::string& sourcePath);

    // The version block of a file (a server file's "Version=" line when serverFile is set).
    bool ReadVersionStamp(const std::string& path, VersionStamp& stamp, bool serverFile = false);
    bool ReadServerFileVersion(const std::string& path, VersionStamp& stamp);

    [[nodiscard]] std::string JoinFilePath() const;

private:
    friend class MakeDirectoryStep;
    friend class OpenJoinFileStep;
    friend class AppendPieceStep;
    friend class InstallFileStep;

    enum class JoinStage { Open, Read, Write, OutOfMemory };

    // What one install call is given.
    struct FileToInstall {
        int sourceFd;
        std::uint32_t flags;
        const std::string& sourceName;
        const std::string& destName;
        const std::string& sourceDir;
        const std::string& destDir;
    };

    // What one entry's processing carries to the next.
    struct SectionState {
        bool previousFailed = false;
        std::string previousDestName;
        bool rememberSplit = false;
        std::string destinationDir;
        std::int64_t roundedSize = 0;
    };

    struct EntryOutcome {
        bool failed = false;    // not installed (or not to be)
        bool upToDate = false;  // because the destination is current
    };

    Flow<> InstallEntries(std::string_view section);
    // Returns true when the entry was not installed.
    Flow<bool> InstallEntry(std::string_view section, int index, const FileEntry& entry, SectionState& state);
    // The first (or only) piece of a file: its destination settled and compared.
    Flow<EntryOutcome> BeginFile(const FileEntry& entry, const std::string& sourcePath, SectionState& state);
    // A piece of a split file appended to the join file; false (the join given up) when it was
    // not, or when the file had already failed.
    Flow<bool> JoinPiece(const std::string& sourcePath, bool failed, bool morePieces, SectionState& state);
    // The whole file installed, from its source or from the pieces joined, and its registration
    // queued; false when it was not installed.
    Flow<bool> FinishFile(std::string_view section, int index, const FileEntry& entry, const SectionState& state,
                          const std::string& sourceDir, const EntryOutcome& outcome);
    // InstallOneFile with extra flags for the installer call; a source already open is read
    // from its descriptor instead of being looked for by name.
    Flow<bool> InstallFile(const std::string& sourceDir, const std::string& destDir, const std::string& sourceName,
                           const std::string& destName, std::uint32_t installFlags, int openSource = -1);
    void RemoveLastTempFile();
    [[nodiscard]] bool DestinationExists(const std::string& path) const;
    struct Replacement {
        bool replacing = false;  // an older file stands there that is not this product's
        std::string backup;      // where it is kept; "" when it has no backup
        bool backupMadeNow = false;
    };
    Replacement WhatIsReplaced(const std::string& path);
    [[nodiscard]] bool SourceDirReadable() const;
    bool SourceDiskInPlace();
    [[nodiscard]] static std::string SourceDrive(const std::string& sourceDir);
    // The source drive's type, found once (0 in the copy state until then).
    void SettleSourceDriveType(const std::string& sourceDir);
    // ConfirmSourcePresent that hands over the file it opened, and says whether it opened at
    // the first try.
    Flow<bool> ConfirmSourceOpens(const std::string& path, platform::OwnedFd& source, bool* openedAtOnce = nullptr);
    bool MakeNewDirectory(const std::string& level);
    // Removes the directories this run made on the way to the directory, innermost first;
    // false when one could not be removed (it holds files, say).
    bool RemoveNewDirectoriesBelow(const std::string& directory);
    bool DestinationIsCurrent(const FileEntry& entry, const std::string& sourcePath, bool nothingThere);
    Flow<> QueueRegistration(std::string_view section, int index, const FileEntry& entry,
                             const std::string& destinationDir);
    // The size of the piece, opening it again when it is not open.
    platform::Result<std::uint64_t> PieceSize(platform::OwnedFd& source, const std::string& sourcePath);
    // Copies on from done; stage says where a failure struck.
    platform::Result<> CopyPiece(int sourceFd, std::uint64_t size, JoinStage& stage, std::uint64_t& done);
    void CopyPieceInKernel(int sourceFd, std::uint64_t size, std::uint64_t& done);
    void ForgetJoinFile();
    void ShowCopiedSpace(std::uint64_t copiedInFile);

    SetupRun& run_;
    SetupList& list_;
    platform::DrivePlatform& drives_;
    platform::IVersionInstaller& installer_;
    ISetupUi& ui_;
    IInstallHost& host_;
    BufferSizer bufferSizer_;
    KernelCopier kernelCopier_;
    std::vector<std::byte> buffer_;
    std::size_t chunk_ = kJoinChunkBytes;
    FailurePolicy policy_;
    std::optional<RunEnd> endedInCopy_;
    std::string seenAbsent_;  // the current entry's destination, when its look found nothing
};

// What an ended or cancelled run leaves behind is removed: the join file is closed and
// deleted and a temporary copy left by the installer goes, so no destination is ever
// replaced by a partial file. The setup driver's EndSetup calls this.
void DiscardInstallLeftovers(SetupRun& run, platform::DrivePlatform& drives);

}  // namespace setup
