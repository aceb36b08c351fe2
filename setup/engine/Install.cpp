// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/Install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>
#include <optional>
#include <tuple>

#include "setup/system/FileFacts.h"
#include "setup/system/DriveText.h"
#include "platform/TextCase.h"
#include "platform/OwnedFd.h"
#include "setup/system/Drives.h"
#include "setup/system/VersionInstall.h"
#include "setup/system/VersionResource.h"
#include "setup/engine/Destination.h"
#include "setup/engine/FailurePolicy.h"
#include "setup/engine/MessageParts.h"
#include "setup/engine/SetupTexts.h"

namespace setup {
namespace {

// A backup made for a replace that did not happen goes again, however the install ended.
class BackupGuard {
public:
    explicit BackupGuard(std::filesystem::path backup) : backup_(std::move(backup)) {}
    ~BackupGuard() {
        if (!backup_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(backup_, ignored);
        }
    }
    BackupGuard(const BackupGuard&) = delete;
    BackupGuard& operator=(const BackupGuard&) = delete;
    void Keep() { backup_.clear(); }

private:
    std::filesystem::path backup_;
};

using platform::OwnedFd;
using platform::text::AsciiUpper;
using platform::text::EqualsIgnoringCase;
using platform::text::StartsWithIgnoringCase;

using message_parts::kExclamationOk;
using message_parts::LF;
using message_parts::LS;

constexpr std::size_t kTempNameCapacity = 255;
// A destination of this name is not copied from the source: BeginFile hands it to the host and
// marks the entry as failed.
constexpr std::string_view kRpcRegData = "RPCREG.DAT";
constexpr std::string_view kServerVersionKey = "Version=";

// Installer failures in the order they are looked at.
struct FailureText {
    // A result can carry several of these bits at once; the first row that matches decides the
    // message, so row order matters.
    std::uint32_t bit;
    int textId;
};
// Failures the user may be able to cure, so they lead to a question with Retry. They are checked
// before the fatal ones: a result with a bit from each table still offers a retry.
constexpr std::array<FailureText, 6> kRecoverableFailures{{
    {platform::VifWriteProtected, text::DestinationWriteProtected},
    {platform::VifFileInUse, text::DestinationInUse},
    {platform::VifOutOfSpace, text::OutOfSpace},
    {platform::VifAccessViolation, text::AccessViolation},
    {platform::VifSharingViolation, text::SharingViolation},
    {platform::VifOutOfMemory, text::OutOfMemory},
}};
// No retry is offered for these: the message is shown and the file is skipped.
constexpr std::array<FailureText, 5> kFatalFailures{{
    {platform::VifCannotCreate, text::CannotCreateTemporary},
    {platform::VifCannotDelete, text::CannotDeleteDestination},
    {platform::VifCannotRename, text::CannotRenameTemporary},
    {platform::VifCannotReadSource, text::CannotReadSource},
    {platform::VifCannotReadDest, text::CannotReadAttributes},
}};
// Any of these bits brings one silent second attempt with the force flag before the failure tables
// are looked at.
constexpr std::uint32_t kMismatchBits = platform::VifDiffLang | platform::VifDiffCodePage | platform::VifDiffType;

// Best effort: a path without a host path is passed over and a failed removal is not reported,
// because this runs during cleanup and between attempts.
void RemoveWindowsFile(platform::DrivePlatform& drives, const std::string& windowsPath) {
    if (const auto host = drives.HostPath(windowsPath)) {
        std::error_code ignored;
        std::filesystem::remove(*host, ignored);
    }
}

// The join file's well-known name is cleared away only when the entry is ours: in a shared
// temporary folder another user's file of that name is none of our business.
void RemoveOwnJoinName(platform::DrivePlatform& drives, const std::string& windowsPath) {
    const auto host = drives.HostPath(windowsPath);
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link is judged by its own owner and not by
    // that of the file it points to.
    if (host && ::lstat(host->c_str(), &info) == 0 && info.st_uid == ::geteuid()) {
        ::unlink(host->c_str());
    }
}

// A join file no other process can open: unnamed in the folder, or, where the file system
// cannot make unnamed files, under a fresh unique name. The descriptor, or -1 with errno.
int CreatePrivateFile(const std::filesystem::path& directory, std::filesystem::path& hostName) {
    // An empty name tells JoinFileHandle::Close that there is nothing to unlink.
    hostName.clear();
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    // Just the errors that can mean "no unnamed files here" lead on to the named file. Others,
    // such as a full disk or a denied permission, would hit that one too and go back to the caller
    // with errno intact.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    auto named = platform::drive_text::CreateNumberedFile(directory, "QSJN", ".CCT");
    if (!named) {
        return -1;
    }
    // The name goes along with the descriptor so that closing the handle can remove the file.
    hostName = std::move(named->path);
    return named->fd;
}

// Reads or writes exactly the bytes asked for at the offset; false with errno on failure.
template <typename Transfer>
bool TransferAll(Transfer transfer, std::byte* data, std::size_t bytes, std::uint64_t offset) {
    // A call may move fewer bytes than asked. If 60 of 100 bytes are done, the next round asks for
    // 40 at the offset plus 60.
    while (bytes > 0) {
        const ssize_t done = transfer(data, bytes, static_cast<off_t>(offset));
        // An interrupted call moved nothing, so it is repeated with the same arguments.
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = EIO;  // the file ended early
            }
            return false;
        }
        data += done;
        bytes -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

// The joined file is synced before it is installed: its bytes start for the disk as they
// are appended, so that sync waits for little more than the last of them.
void StartWriteback(int fd, std::uint64_t offset, std::uint64_t bytes) {
    ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(bytes), SYNC_FILE_RANGE_WRITE);
}

// The bits of a failed install call, as an error of their own.
class InstallResultCategory : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "install"; }
    [[nodiscard]] std::string message(int bits) const override {
        return "install result " + std::to_string(static_cast<std::uint32_t>(bits));
    }
};

const std::error_category& InstallResults() {
    static const InstallResultCategory category;
    return category;
}

std::error_code LastErrno() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

// A source file opened for reading, kept open so the copy reads the file found here.
class OpenSourceStep : public InstallStep {
public:
    OpenSourceStep(platform::DrivePlatform& drives, const std::string& path, OwnedFd& source)
        : drives_(drives), path_(path), source_(source) {}

    platform::Result<> Perform() override {
        ++attempts_;
        source_.Reset(drives_.OpenAsFile(path_));
        if (!source_.valid()) {
            return platform::Fail(LastErrno(), path_);
        }
        return {};
    }
    [[nodiscard]] StepFailure Describe(const platform::Failure&) const override {
        return {FailureQuestion::AbortRetryIgnore, LoadText(text::CannotOpenFile) + std::string(LS) + path_,
                LoadText(text::SetupMessage), text::CannotOpenFile};
    }
    bool Undo() override {
        source_.Reset();
        return true;
    }
    // Opened without asking anyone: no time for the destination to change passed meanwhile.
    [[nodiscard]] bool OpenedAtOnce() const { return attempts_ == 1; }

private:
    platform::DrivePlatform& drives_;
    const std::string& path_;
    OwnedFd& source_;
    int attempts_ = 0;
};

// The disk that holds a file, in its drive.
class SourceDiskStep : public InstallStep {
public:
    SourceDiskStep(platform::DrivePlatform& drives, std::string path, std::string prompt, int promptId)
        : drives_(drives), path_(std::move(path)), prompt_(std::move(prompt)), promptId_(promptId) {}

    platform::Result<> Perform() override {
        if (!drives_.PathOpensAsFile(path_)) {
            return platform::Fail(std::make_error_code(std::errc::no_such_file_or_directory), path_);
        }
        return {};
    }
    [[nodiscard]] StepFailure Describe(const platform::Failure&) const override {
        return {FailureQuestion::DiskPrompt, prompt_, LoadText(text::SetupMessage), promptId_};
    }

private:
    platform::DrivePlatform& drives_;
    std::string path_;
    std::string prompt_;
    int promptId_;
};

}  // namespace

// A destination directory, every missing level made; the levels made are recorded, and are
// what undoing removes.
class MakeDirectoryStep : public InstallStep {
public:
    MakeDirectoryStep(Installer& installer, const std::string& directory)
        : installer_(installer), directory_(directory) {}

    platform::Result<> Perform() override {
        if (!installer_.CreateDirectoryChain(directory_)) {
            return platform::Fail(LastErrno(), directory_);
        }
        return {};
    }
    [[nodiscard]] StepFailure Describe(const platform::Failure&) const override {
        return {FailureQuestion::AbortRetryIgnore, LoadText(text::CannotCreateDirectory) + std::string(LF) + directory_,
                LoadText(text::SetupMessage), text::CannotCreateDirectory};
    }
    bool Undo() override { return installer_.RemoveNewDirectoriesBelow(directory_); }

private:
    Installer& installer_;
    const std::string& directory_;
};

// TempDir's join file, opened afresh and private to this run.
class OpenJoinFileStep : public InstallStep {
public:
    explicit OpenJoinFileStep(Installer& installer) : installer_(installer), path_(installer.JoinFilePath()) {}

    platform::Result<> Perform() override {
        RemoveOwnJoinName(installer_.drives_, path_);
        // A file of this run's own: two runs sharing the temporary folder never meet in it,
        // and nothing planted there is written or stands in the way.
        if (const auto host = installer_.drives_.HostPath(path_)) {
            std::filesystem::path hostName;
            const int fd = CreatePrivateFile(host->parent_path(), hostName);
            if (fd >= 0) {
                installer_.run_.Copy.JoinFile.Adopt(fd, std::move(hostName));
                return {};
            }
        }
        return platform::Fail(LastErrno(), path_);
    }
    [[nodiscard]] StepFailure Describe(const platform::Failure&) const override {
        return {FailureQuestion::AbortRetryIgnore,
                LoadText(text::CannotCreateFile) + std::string(LS) + path_ + std::string(LS) +
                    LoadText(text::VerifyWritable),
                LoadText(text::SetupMessage), text::CannotCreateFile};
    }
    bool Undo() override {
        installer_.ForgetJoinFile();
        return true;
    }

private:
    Installer& installer_;
    std::string path_;
};

// One piece of a split file appended to the join file. A retry goes on where the failure
// struck.
class AppendPieceStep : public InstallStep {
public:
    AppendPieceStep(Installer& installer, const std::string& sourcePath, OwnedFd& source)
        : installer_(installer), sourcePath_(sourcePath), source_(source) {}

    platform::Result<> Perform() override {
        if (stage_ == Installer::JoinStage::OutOfMemory) {
            installer_.chunk_ = kJoinChunkBytes;  // memory may have been freed meanwhile
        }
        stage_ = Installer::JoinStage::Open;
        if (!size_) {
            auto size = installer_.PieceSize(source_, sourcePath_);
            if (!size) {
                return tl::unexpected(size.error());
            }
            size_ = *size;
        }
        return installer_.CopyPiece(source_.get(), *size_, stage_, done_);
    }
    [[nodiscard]] StepFailure Describe(const platform::Failure& failure) const override {
        static constexpr std::array<int, 4> kStageTexts{text::CannotOpenFile, text::CannotReadFile,
                                                        text::CannotWriteFile, text::OutOfMemory};
        const int textId = kStageTexts[static_cast<std::size_t>(stage_)];
        std::string message = platform::ErrorDescription(failure.code) + std::string(LS) + LoadText(textId) +
                              std::string(LF) + sourcePath_;
        if (stage_ == Installer::JoinStage::Write) {
            message += std::string(LS) + LoadText(text::VerifySpace);
        }
        return {FailureQuestion::AbortRetryIgnore, std::move(message), LoadText(text::SetupMessage), textId};
    }

private:
    Installer& installer_;
    const std::string& sourcePath_;
    OwnedFd& source_;
    std::optional<std::uint64_t> size_;
    std::uint64_t done_ = 0;
    Installer::JoinStage stage_ = Installer::JoinStage::Open;
};

// One file put in its place by the version-aware install call. A difference of language,
// code page or type is overridden at once; the other refusals are the failure.
class InstallFileStep : public InstallStep {
public:
    InstallFileStep(Installer& installer, const Installer::FileToInstall& file)
        : installer_(installer), file_(file), target_(file.destDir + file.destName) {}

    platform::Result<> Perform() override {
        for (;;) {
            installer_.RemoveLastTempFile();
            std::string tempName;
            std::uint32_t result = 0;
            try {
                const std::uint32_t flags = file_.flags | (force_ ? platform::VIFF_FORCEINSTALL : 0);
                result = installer_.installer_.VerInstallOpenFile(file_.sourceFd, flags, file_.sourceName,
                                                                  file_.destName, file_.sourceDir, file_.destDir, {},
                                                                  tempName, kTempNameCapacity);
            } catch (const std::exception&) {
                end_ = EndSetupFatally(installer_.ui_).value();
                return platform::Fail(std::make_error_code(std::errc::operation_canceled), target_);
            }
            if (installer_.endedInCopy_) {
                return platform::Fail(std::make_error_code(std::errc::operation_canceled), target_);
            }
            if ((result & platform::VifTempFile) != 0) {
                installer_.run_.Copy.LastTempFile = tempName;
                result &= ~std::uint32_t{platform::VifTempFile};
            }
            installed_ = result == 0;
            if (result == 0 || (result & platform::VifSourceOld) != 0) {
                return {};
            }
            // A forced install ignores language, code page and type; refused again it is an error.
            if ((result & kMismatchBits) != 0 && !force_) {
                force_ = true;
                continue;
            }
            refused_ = result;
            return platform::Fail(std::error_code(static_cast<int>(result), InstallResults()), target_);
        }
    }

    [[nodiscard]] StepFailure Describe(const platform::Failure& failure) const override {
        const auto result = static_cast<std::uint32_t>(failure.code.value());
        const std::string& title = installer_.run_.Globals.SetupTitle;
        for (const FailureText& known : kRecoverableFailures) {
            if ((result & known.bit) != 0) {
                std::string reason = LoadText(known.textId);
                if (known.textId == text::OutOfSpace) {
                    reason += file_.destDir.substr(0, 2);
                }
                return {FailureQuestion::AbortRetryConfirmedIgnore, target_ + std::string(LS) + reason, title,
                        known.textId};
            }
        }
        const int textId = FatalTextOf(result);
        return {FailureQuestion::Notice, LoadText(textId) + LoadText(text::NotInstalled), title, textId};
    }

    [[nodiscard]] std::optional<RunEnd> EndedWhilePerformed() const override {
        return end_ ? end_ : installer_.endedInCopy_;
    }

    // The file could not be installed, and no choice was offered to go on without it.
    [[nodiscard]] bool GivenUp() const {
        return refused_ != 0 && std::ranges::none_of(kRecoverableFailures, [this](const FailureText& known) {
                   return (refused_ & known.bit) != 0;
               });
    }

    [[nodiscard]] bool Installed() const { return installed_; }
    [[nodiscard]] const std::string& Target() const { return target_; }

private:
    static int FatalTextOf(std::uint32_t result) {
        for (const FailureText& known : kFatalFailures) {
            if ((result & known.bit) != 0) {
                return known.textId;
            }
        }
        return text::InternalCopyError;
    }

    Installer& installer_;
    const Installer::FileToInstall& file_;
    std::string target_;
    bool force_ = false;
    bool installed_ = false;
    std::uint32_t refused_ = 0;  // the last refusal
    std::optional<RunEnd> end_;
};

// Takes ownership of the descriptor and of the name, if there is one. The earlier file is closed
// first, which also sets the written count back to zero for the new one.
void JoinFileHandle::Adopt(int fd, std::filesystem::path hostName) {
    Close();
    fd_.Reset(fd);
    hostName_ = std::move(hostName);
}

// An unnamed file disappears with its descriptor; a named one has to be unlinked here as well.
void JoinFileHandle::Close() {
    fd_.Reset();
    if (!hostName_.empty()) {
        ::unlink(hostName_.c_str());
        hostName_.clear();
    }
    // The count is also the offset of the next append, and zero is how AppendPiece recognises the
    // first piece.
    written_ = 0;
}

bool VersionIsNewer(const VersionStamp& a, const VersionStamp& b) {
    return std::make_tuple(a.Major(), a.Minor(), a.Build(), a.Revision()) >
           std::make_tuple(b.Major(), b.Minor(), b.Build(), b.Revision());
}

// A refused resize leaves the buffer at its old size, so CopyPiece can ask again for half as much.
BufferSizer HeapBufferSizer() {
    return [](std::vector<std::byte>& buffer, std::size_t bytes) {
        try {
            buffer.resize(bytes);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
}

// The offsets are passed as local copies, so the file positions of both descriptors stay put. The
// caller has to advance its own counts by the returned number of bytes; zero or less means nothing
// was copied.
KernelCopier CopyFileRange() {
    return [](int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::size_t bytes) -> long {
        auto in = static_cast<off64_t>(fromOffset);
        auto out = static_cast<off64_t>(toOffset);
        return ::copy_file_range(from, &in, to, &out, bytes, 0);
    };
}

void DiscardInstallLeftovers(SetupRun& run, platform::DrivePlatform& drives) {
    run.Copy.JoinFile.Close();
    if (!run.Copy.LastTempFile.empty()) {
        RemoveWindowsFile(drives, run.Copy.LastTempFile);
        run.Copy.LastTempFile.clear();
    }
    if (!run.TempDir.empty()) {
        RemoveOwnJoinName(drives, run.TempDir + std::string(kJoinFileName));
    }
}

Installer::Installer(SetupRun& run, SetupList& list, platform::DrivePlatform& drives,
                     platform::IVersionInstaller& installer, ISetupUi& ui, IInstallHost& host, BufferSizer bufferSizer,
                     KernelCopier kernelCopier)
    : run_(run),
      list_(list),
      drives_(drives),
      installer_(installer),
      ui_(ui),
      host_(host),
      bufferSizer_(std::move(bufferSizer)),
      kernelCopier_(std::move(kernelCopier)),
      policy_(
          ui, [&host] { host.Beep(); }, run.Copy.IgnoreWarned) {}

// TempDir must already end in its separator, as the name is appended directly. The joined bytes
// may sit in an unnamed file in that folder; this path serves for messages, cleanup and finding
// the folder.
std::string Installer::JoinFilePath() const { return run_.TempDir + std::string(kJoinFileName); }

Flow<> Installer::InstallSection(std::string_view section) {
    if (auto installed = InstallEntries(section); !installed) {
        return installed;
    }
    // The installed files reach the disk before setup can report success; one that did not
    // may be lost, so the run cannot succeed.
    if (const auto failure = installer_.MakeInstallsDurable()) {
        ui_.ShowMessage(platform::ErrorDescription(failure->error) + std::string(LS) + LoadText(text::CannotWriteFile) +
                            std::string(LF) + failure->path + std::string(LS) + LoadText(text::VerifySpace),
                        kExclamationOk, run_.Globals.SetupTitle, text::CannotWriteFile);
        return EndSetupFatally(ui_);
    }
    return {};
}

Flow<> Installer::InstallEntries(std::string_view section) {
    SectionState state;
    FileEntry entry;
    for (int index = 1;; ++index) {
        const auto listed = list_.ParseFileEntry(section, index, entry);
        if (!listed || !*listed) {
            return listed ? Flow<>() : EndOf(listed);
        }
        // The remaining pieces of a split file that was not installed are passed over; an
        // entry of its own that only shares the name is not.
        const bool pieceOfFailedFile = state.previousFailed && entry.IsContinuation;
        if (!pieceOfFailedFile) {
            const auto failed = InstallEntry(section, index, entry, state);
            if (!failed) {
                return EndOf(failed);
            }
            state.previousFailed = *failed;
        }
        if (!entry.IsSplit) {
            run_.Copy.CopiedSpace = AddSaturating(run_.Copy.CopiedSpace, state.roundedSize);
            const double fraction = run_.TotalSpace > 0 ? static_cast<double>(run_.Copy.CopiedSpace) /
                                                              static_cast<double>(run_.TotalSpace)
                                                        : 0.0;
            host_.ShowProgress(std::min(fraction, 1.0));
        }
        if (auto goesOn = host_.ProcessEvents(); !goesOn) {
            return goesOn;
        }
    }
}

void Installer::ShowCopiedSpace(std::uint64_t copiedInFile) {
    if (run_.TotalSpace <= 0) {
        return;
    }
    const double done = static_cast<double>(run_.Copy.CopiedSpace) + static_cast<double>(copiedInFile);
    host_.ShowProgress(std::min(done / static_cast<double>(run_.TotalSpace), 1.0));
}

// A confirmed exit leaves the copy through the installer, which removes its unfinished file
// first; the install step then hands the end on.
void Installer::WatchCopies(std::chrono::milliseconds interval) {
    using Clock = std::chrono::steady_clock;
    endedInCopy_.reset();
    installer_.SetCopyObserver([this, interval, last = Clock::now()](std::uint64_t copied, std::uint64_t) mutable {
        if (Clock::now() - last < interval) {
            return 0;
        }
        last = Clock::now();
        ShowCopiedSpace(copied);
        if (auto goesOn = host_.ProcessEvents(); !goesOn) {
            endedInCopy_ = goesOn.error();
            return ECANCELED;
        }
        return 0;
    });
}

DestinationLook LookAtDestination(const platform::DrivePlatform& drives, const FileEntry& entry) {
    if (entry.DestName.find_first_of("\\/:") != std::string::npos) {
        return {};  // not a plain name: the full lookups decide
    }
    const auto look = drives.FindEntry(entry.DestDir, entry.DestName);
    if (!look || !look->directoryStatus) {
        return {};
    }
    return {.folderThere = true, .nothingThere = !look->entryStatus && look->entryError == ENOENT};
}

// For a source laid out as numbered sibling folders, gives the folder of the wanted disk:
// "D:\APP\DISK1\" with disk 2 gives "D:\APP\DISK2\" if that exists. In all other cases the
// directory comes back unchanged.
std::string SourceDirOfDisk(const platform::DrivePlatform& drives, const std::string& sourceDir, int diskNumber) {
    constexpr std::string_view kDiskFolder = "DISK";
    if (sourceDir.size() < 2 || sourceDir.back() != '\\') {
        return sourceDir;
    }
    // The search starts before the trailing separator. When there is no earlier one, npos + 1
    // wraps to 0 and the folder name starts at the beginning of the text.
    const auto folderStart = sourceDir.find_last_of('\\', sourceDir.size() - 2) + 1;
    const std::string_view folder(sourceDir.data() + folderStart, sourceDir.size() - 1 - folderStart);
    // The start is capped at the folder's length because substr throws when it lies beyond the
    // end, as it would for a folder named "CD".
    const auto digits = folder.substr(std::min(folder.size(), kDiskFolder.size()));
    // At least one digit must follow and nothing else: "DISK" and "DISK1A" do not count as disk
    // folders.
    const bool isDiskFolder = folder.size() > kDiskFolder.size() && StartsWithIgnoringCase(folder, kDiskFolder) &&
                              digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!isDiskFolder) {
        return sourceDir;
    }
    // The prefix is taken from the folder itself, so its letter case is kept: "Disk1" becomes
    // "Disk3", which matters on a case-sensitive file system.
    std::string sibling = sourceDir.substr(0, folderStart) + std::string(folder.substr(0, kDiskFolder.size())) +
                          std::to_string(diskNumber) + "\\";
    return drives.DirectoryExists(sibling) ? sibling : sourceDir;
}

Flow<bool> Installer::InstallEntry(std::string_view section, int index, const FileEntry& entry, SectionState& state) {
    if (entry.DiskNumber != run_.Copy.CurrentDisk || !SourceDiskInPlace()) {
        if (auto asked = RequestSourceDisk(entry.DiskNumber, entry.SourceName); !asked) {
            return EndOf(asked);
        }
    }
    const std::string sourceDir = SourceDirOfDisk(drives_, run_.Globals.SourceDir, entry.DiskNumber);
    const std::string sourcePath = sourceDir + entry.SourceName;
    EntryOutcome outcome;
    if (!entry.IsContinuation) {
        const auto begun = BeginFile(entry, sourcePath, state);
        if (!begun) {
            return EndOf(begun);
        }
        outcome = *begun;
    }
    if (state.rememberSplit) {
        const auto joined = JoinPiece(sourcePath, outcome.failed, entry.IsSplit, state);
        if (!joined) {
            return joined;
        }
        outcome.failed = !*joined;
    }
    if (!state.rememberSplit) {
        const auto finished = FinishFile(section, index, entry, state, sourceDir, outcome);
        if (!finished) {
            return finished;
        }
        outcome.failed = !*finished;
    }
    return outcome.failed;
}

Flow<Installer::EntryOutcome> Installer::BeginFile(const FileEntry& entry, const std::string& sourcePath,
                                                   SectionState& state) {
    EntryOutcome outcome;
    state.rememberSplit = entry.IsSplit;
    state.destinationDir = entry.DestDir;
    state.previousDestName = entry.DestName;
    seenAbsent_.clear();
    // One look at the destination tells whether its folder is there and whether anything
    // stands under its name; a folder made now is looked in afresh.
    auto look = LookAtDestination(drives_, entry);
    const auto directoryThere = look.folderThere ? Flow<bool>(true) : EnsureDirectory(entry.DestDir);
    if (!directoryThere) {
        return EndOf(directoryThere);
    }
    if (!look.folderThere && *directoryThere) {
        look = LookAtDestination(drives_, entry);
    }
    if (!*directoryThere) {
        outcome.failed = true;
    } else {
        host_.ShowDestinationFile(entry.DestDir + entry.DestName);
    }
    if (EqualsIgnoringCase(entry.DestName, run_.AppExe)) {
        run_.Copy.AppExeDir = entry.DestDir;
    }
    if (EqualsIgnoringCase(entry.DestName, kRpcRegData)) {
        if (auto written = host_.WriteRpcRegData(); !written) {
            return EndOf(written);
        }
        outcome.failed = true;
    }
    state.roundedSize = RoundedSize(run_, entry.FileSize, entry.DestDir);
    if (!outcome.failed && DestinationIsCurrent(entry, sourcePath, look.nothingThere)) {
        outcome = {.failed = true, .upToDate = true};
        run_.Copy.Record.Kept.push_back(state.destinationDir + entry.DestName);
    }
    if (outcome.failed || entry.IsSplit) {
        seenAbsent_.clear();  // a split file's pieces take time: its destination is looked at again
    }
    return outcome;
}

Flow<bool> Installer::JoinPiece(const std::string& sourcePath, bool failed, bool morePieces, SectionState& state) {
    Flow<bool> joined = !failed;
    if (*joined && !run_.Copy.JoinFile.IsOpen()) {
        joined = OpenJoinFile();
    }
    if (joined && *joined) {
        joined = AppendPiece(sourcePath);
    }
    if (!joined) {
        return joined;
    }
    if (!*joined && run_.Copy.JoinFile.IsOpen()) {
        ForgetJoinFile();
    }
    state.rememberSplit = morePieces;
    return joined;
}

Flow<bool> Installer::FinishFile(std::string_view section, int index, const FileEntry& entry, const SectionState& state,
                                 const std::string& sourceDir, const EntryOutcome& outcome) {
    bool failed = outcome.failed;
    const bool joined = run_.Copy.JoinFile.IsOpen();
    if (!failed) {
        // The joined copy is installed from the file this run wrote, never by its name, and
        // is ours to use up: linked into place where it can be.
        const auto installed = joined ? InstallFile(run_.TempDir, state.destinationDir, std::string(kJoinFileName),
                                                    state.previousDestName, platform::VIFF_CONSUMESOURCE,
                                                    run_.Copy.JoinFile.Descriptor())
                                      : InstallFile(sourceDir, state.destinationDir, entry.SourceName,
                                                    state.previousDestName, 0);
        if (!installed) {
            return installed;
        }
        failed = !*installed;
    }
    if ((!failed || outcome.upToDate) && !entry.RegisterAs.empty()) {
        if (auto queued = QueueRegistration(section, index, entry, state.destinationDir); !queued) {
            return EndOf(queued);
        }
    }
    if (joined) {
        ForgetJoinFile();
    }
    return !failed;
}

// A network source is named whole: its first two characters are the separators.
std::string Installer::SourceDrive(const std::string& sourceDir) {
    return StartsWithDoubleSeparator(sourceDir) ? sourceDir : sourceDir.substr(0, 2);
}

void Installer::SettleSourceDriveType(const std::string& sourceDir) {
    auto& copy = run_.Copy;
    if (copy.SourceDriveType != 0) {
        return;
    }
    const std::string drive = SourceDrive(sourceDir);
    copy.SourceDriveType = StartsWithDoubleSeparator(sourceDir)
                               ? kDriveRemote
                               : static_cast<int>(
                                     drives_.GetDriveType(AsciiUpper(drive.empty() ? '?' : drive[0]) - 'A'));
}

// A fixed disk stays in its drive, where no disk is ever asked for: its folder is looked at
// for the first entry, not again for every one.
bool Installer::SourceDiskInPlace() {
    if (run_.Copy.SourceDriveType == kDriveFixed) {
        return true;
    }
    if (!SourceDirReadable()) {
        return false;
    }
    SettleSourceDriveType(run_.Globals.SourceDir);
    return true;
}

bool Installer::SourceDirReadable() const {
    // Permission to list, without reading a listing: on a source folder of thousands of
    // files a listing per entry makes the whole installation quadratic.
    const auto host = drives_.HostPath(run_.Globals.SourceDir);
    // Through "." the one call also refuses anything that is not a directory.
    return host && ::access((host->native() + "/.").c_str(), R_OK | X_OK) == 0;
}

bool Installer::DestinationIsCurrent(const FileEntry& entry, const std::string& sourcePath, bool nothingThere) {
    const std::string destination = entry.DestDir + entry.DestName;
    // Nothing there to compare with (on a fresh installation there never is): the install
    // that follows need not look again.
    if (nothingThere) {
        seenAbsent_ = destination;
        return false;
    }
    const std::optional<platform::LocalDateTime> stamp = drives_.FileDateTime(destination);
    if (!stamp) {
        return false;  // nothing there yet: whatever the source holds is copied
    }
    VersionStamp destinationVersion;
    const bool destinationHasVersion = ReadVersionStamp(destination, destinationVersion,
                                                        EqualsIgnoringCase(entry.RegisterAs, kRegisterRemote));
    VersionStamp sourceVersion = entry.Version;
    const bool sourceHasVersion = entry.Version.HasVersion() || ReadVersionStamp(sourcePath, sourceVersion);
    // The listed file, by its version or its date, has the listed size: a file of another
    // size was cut short or emptied by a power cut. A newer version is another file.
    const auto listedSize = [&] {
        return drives_.FileLength(destination) == static_cast<std::uint64_t>(entry.FileSize);
    };
    if (destinationHasVersion) {
        return sourceHasVersion && !VersionIsNewer(sourceVersion, destinationVersion) &&
               (VersionIsNewer(destinationVersion, sourceVersion) || listedSize());
    }
    if (sourceHasVersion || !listedSize()) {
        return false;
    }
    // Neither side has a version: the dates decide.
    const std::chrono::year_month_day destinationDate{std::chrono::year(stamp->year),
                                                      std::chrono::month(static_cast<unsigned>(stamp->month)),
                                                      std::chrono::day(static_cast<unsigned>(stamp->day))};
    return entry.FileDate <= destinationDate;
}

Flow<> Installer::QueueRegistration(std::string_view section, int index, const FileEntry& entry,
                                    const std::string& destinationDir) {
    RegistrationEntry registration;
    registration.FilePath = destinationDir + entry.DestName;
    registration.RegisterAs = entry.RegisterAs;
    if (EqualsIgnoringCase(entry.RegisterAs, kRegisterRemote)) {
        RemoteDetails details;
        const auto listed = list_.ParseRemoteEntry(section, index, details);
        if (!listed) {
            return EndOf(listed);
        }
        if (!*listed) {
            const std::string key = RemoteKey(index);
            ui_.ShowMessage(LoadText(text::NoRemoteDetails, {{"|1", entry.DestName}, {"|2", key}}), kExclamationOk,
                            run_.Globals.SetupTitle, text::NoRemoteDetails);
            return EndSetupFatally(ui_);
        }
        registration.NetworkAddress = details.NetworkAddress;
        registration.NetworkProtocol = details.NetworkProtocol;
        registration.AuthLevel = details.AuthLevel;
    } else if (!EqualsIgnoringCase(entry.RegisterAs, kRegisterDll) &&
               !EqualsIgnoringCase(entry.RegisterAs, kRegisterExe) &&
               entry.RegisterAs.find('\\') == std::string::npos) {
        registration.RegisterAs = destinationDir + entry.RegisterAs;
    }
    run_.Copy.RegistrationQueue.push_back(std::move(registration));
    return {};
}

Flow<bool> Installer::InstallOneFile(const std::string& sourceDir, const std::string& destDir,
                                     const std::string& sourceName, const std::string& destName,
                                     bool /*shared: the copy is the same for shared files*/) {
    return InstallFile(sourceDir, destDir, sourceName, destName, 0);
}

Flow<bool> Installer::InstallFile(const std::string& sourceDir, const std::string& destDir,
                                  const std::string& sourceName, const std::string& destName,
                                  std::uint32_t installFlags, int openSource) {
    // The entry's destination, seen absent in its folder a moment ago, is neither made nor
    // looked at again.
    const bool seenAbsent = !seenAbsent_.empty() && seenAbsent_ == destDir + destName;
    seenAbsent_.clear();
    OwnedFd source;
    Flow<bool> ready = true;
    bool openedAtOnce = true;
    if (openSource < 0) {
        ready = ConfirmSourceOpens(sourceDir + sourceName, source, &openedAtOnce);
    }
    const bool stillAbsent = seenAbsent && openedAtOnce;
    if (ready && *ready && !stillAbsent) {
        ready = EnsureDirectory(destDir);
    }
    if (!ready || !*ready) {
        return ready;
    }
    const FileToInstall file{
        openSource >= 0 ? openSource : source.get(), installFlags, sourceName, destName, sourceDir, destDir};
    const auto before = stillAbsent ? Replacement{} : WhatIsReplaced(destDir + destName);
    BackupGuard unused(before.backupMadeNow ? drives_.HostPath(before.backup).value_or("") : std::filesystem::path());
    InstallFileStep step(*this, file);
    const auto done = RunStep(step, policy_);
    if (!done) {
        return done;
    }
    RemoveLastTempFile();
    auto& record = run_.Copy.Record;
    if (step.Installed()) {
        unused.Keep();
        record.Installed.push_back(step.Target());
        if (before.replacing) {
            record.Replaced.push_back(step.Target());
            if (!before.backup.empty()) {
                record.Backups[step.Target()] = before.backup;
            }
        }
        if (EqualsIgnoringCase(destName, kBtrieveTransactionFile)) {
            run_.Copy.BtrieveTrnPath = destDir + std::string(kBtrieveTransactionFile);
        }
    } else if (step.GivenUp()) {
        record.NotInstalled.push_back(step.Target());
    }
    return done;
}

bool Installer::DestinationExists(const std::string& path) const {
    const auto host = drives_.HostPath(path);
    std::error_code error;
    return host && std::filesystem::exists(std::filesystem::symlink_status(*host, error));
}

// A file this product put there before is its own (a new file then) or keeps the backup of what
// stood there first, so a rerun never backs up its own earlier copy. A backup that cannot be
// made leaves the file without one: removal then keeps it.
Installer::Replacement Installer::WhatIsReplaced(const std::string& path) {
    if (!DestinationExists(path)) {
        return {};
    }
    if (const auto earlier = run_.Copy.EarlierInstall.find(path); earlier != run_.Copy.EarlierInstall.end()) {
        return {!earlier->second.empty(), earlier->second};
    }
    const auto host = drives_.HostPath(path);
    const auto made = host ? platform::KeepBackup(*host) : platform::Result<bool>(false);
    if (!host || !made) {
        return {true, {}};
    }
    const auto name = path.rfind('\\') + 1;
    return {true, path.substr(0, name) + platform::BackupName(path.substr(name)), *made};
}

void Installer::RemoveLastTempFile() {
    if (!run_.Copy.LastTempFile.empty()) {
        RemoveWindowsFile(drives_, run_.Copy.LastTempFile);
        run_.Copy.LastTempFile.clear();
    }
}

Flow<bool> Installer::ConfirmSourcePresent(const std::string& path) {
    OwnedFd unused;
    return ConfirmSourceOpens(path, unused);
}

Flow<bool> Installer::ConfirmSourceOpens(const std::string& path, OwnedFd& source, bool* openedAtOnce) {
    OpenSourceStep step(drives_, path, source);
    auto opened = RunStep(step, policy_);
    if (openedAtOnce != nullptr) {
        *openedAtOnce = step.OpenedAtOnce();
    }
    return opened;
}

Flow<> Installer::RequestSourceDisk(int diskNumber, const std::string& fileName) {
    const std::string sourceDir = SourceDirOfDisk(drives_, run_.Globals.SourceDir, diskNumber);
    const std::string drive = SourceDrive(sourceDir);
    auto& copy = run_.Copy;
    SettleSourceDriveType(sourceDir);
    if (copy.SourceDriveType != kDriveFixed) {
        // Every drive that is not on the network is asked for its disk (a CD-ROM, or a drive
        // whose disk is missing, as much as a floppy).
        const bool remote = copy.SourceDriveType == kDriveRemote;
        const std::string prompt = remote ? LoadText(text::CheckConnection) + drive
                                          : LoadText(text::InsertDisk) + std::string(LF) + LoadText(text::DiskLabel) +
                                                std::to_string(diskNumber) + LoadText(text::IntoDrive) + drive;
        SourceDiskStep step(drives_, sourceDir + fileName, prompt, remote ? text::CheckConnection : text::InsertDisk);
        if (const auto found = RunStep(step, policy_); !found) {
            return EndOf(found);
        }
    }
    copy.CurrentDisk = diskNumber;
    return {};
}

Flow<bool> Installer::EnsureDirectory(const std::string& directory) {
    MakeDirectoryStep step(*this, directory);
    return RunStep(step, policy_);
}

bool Installer::CreateDirectoryChain(const std::string& directory) {
    std::string path = directory;
    AppendSeparator(path);
    // A directory that is there already has every level there: nothing to walk.
    if (drives_.DirectoryExists(path)) {
        return true;
    }
    const char letter = path.size() >= 2 && path[1] == ':' ? AsciiUpper(path[0]) : drives_.CurrentDrive();
    const std::string remembered = drives_.CurrentDirectory(letter);
    bool made = true;
    const std::size_t first = path.find('\\');
    for (std::size_t separator = path.find('\\', first + 1); made && separator != std::string::npos;
         separator = path.find('\\', separator + 1)) {
        const std::string level = path.substr(0, separator);
        made = drives_.ChangeDirectory(level) || MakeNewDirectory(level);
    }
    drives_.ChangeDirectory(remembered);
    return made;
}

// A level made by this run: recorded, and its parent's new entry made durable with the files.
bool Installer::MakeNewDirectory(const std::string& level) {
    if (const auto told = host_.BeforeNewFolder(level); !told) {
        errno = told.error().code.value();
        return false;
    }
    if (!drives_.MakeDirectory(level)) {
        return false;
    }
    run_.Copy.Record.NewDirectories.push_back(level);
    installer_.NoteNewDirectory(level);
    return true;
}

bool Installer::RemoveNewDirectoriesBelow(const std::string& directory) {
    std::string prefix = directory;
    AppendSeparator(prefix);
    auto& made = run_.Copy.Record.NewDirectories;
    bool removed = true;
    for (auto level = made.rbegin(); level != made.rend(); ++level) {
        const auto host = drives_.HostPath(*level);
        if (StartsWithIgnoringCase(prefix, *level + "\\") && (!host || ::rmdir(host->c_str()) != 0)) {
            removed = false;
        }
    }
    return removed;
}

void Installer::ForgetJoinFile() {
    run_.Copy.JoinFile.Close();
    RemoveOwnJoinName(drives_, JoinFilePath());
}

Flow<bool> Installer::OpenJoinFile() {
    OpenJoinFileStep step(*this);
    return RunStep(step, policy_);
}

platform::Result<std::uint64_t> Installer::PieceSize(OwnedFd& source, const std::string& sourcePath) {
    if (!source.valid()) {
        source.Reset(drives_.OpenAsFile(sourcePath));
    }
    // Only a plain file is a piece: a pipe or a device has no size to copy up to.
    struct stat info {};
    errno = 0;
    if (source.valid() && ::fstat(source.get(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            return static_cast<std::uint64_t>(info.st_size);
        }
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    const int error = errno != 0 ? errno : ENOENT;
    source.Reset();
    return platform::FailFromErrno(error, sourcePath);
}

Flow<bool> Installer::AppendPiece(const std::string& sourcePath) {
    OwnedFd source;
    if (const auto opened = ConfirmSourceOpens(sourcePath, source); !opened || !*opened) {
        return opened;
    }
    // The joined file is installed with the first piece's permissions: a split program stays a program.
    struct stat pieceInfo {};
    if (run_.Copy.JoinFile.Written() == 0 && ::fstat(source.get(), &pieceInfo) == 0) {
        ::fchmod(run_.Copy.JoinFile.Descriptor(), pieceInfo.st_mode & 0777);
    }
    chunk_ = kJoinChunkBytes;
    AppendPieceStep step(*this, sourcePath, source);
    return RunStep(step, policy_);
}

// As much of the piece as the kernel will copy, with no buffer of ours; it stops at the
// first refusal or failure and leaves the rest to the buffer, which also tells a read
// failure from a write failure.
void Installer::CopyPieceInKernel(int sourceFd, std::uint64_t size, std::uint64_t& done) {
    constexpr std::uint64_t kLargestCall = std::uint64_t{1} << 30;
    while (done < size) {
        const long copied = kernelCopier_(sourceFd, done, run_.Copy.JoinFile.Descriptor(), run_.Copy.JoinFile.Written(),
                                          static_cast<std::size_t>(std::min(size - done, kLargestCall)));
        if (copied <= 0) {
            return;
        }
        StartWriteback(run_.Copy.JoinFile.Descriptor(), run_.Copy.JoinFile.Written(),
                       static_cast<std::uint64_t>(copied));
        run_.Copy.JoinFile.Advance(static_cast<std::size_t>(copied));
        done += static_cast<std::uint64_t>(copied);
    }
}

platform::Result<> Installer::CopyPiece(int sourceFd, std::uint64_t size, JoinStage& stage, std::uint64_t& done) {
    CopyPieceInKernel(sourceFd, size, done);
    const int joinFd = run_.Copy.JoinFile.Descriptor();
    while (done < size) {
        if (buffer_.size() < chunk_ && !bufferSizer_(buffer_, chunk_)) {
            chunk_ /= 2;
            if (chunk_ >= kJoinChunkMinimum) {
                continue;
            }
            stage = JoinStage::OutOfMemory;
            return platform::Fail(std::make_error_code(std::errc::not_enough_memory), "");
        }
        const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, size - done));
        stage = JoinStage::Read;
        if (!TransferAll(
                [sourceFd](std::byte* data, std::size_t count, off_t at) { return ::pread(sourceFd, data, count, at); },
                buffer_.data(), bytes, done)) {
            return platform::FailFromErrno(errno, "");
        }
        stage = JoinStage::Write;
        if (!TransferAll(
                [joinFd](std::byte* data, std::size_t count, off_t at) { return ::pwrite(joinFd, data, count, at); },
                buffer_.data(), bytes, run_.Copy.JoinFile.Written())) {
            return platform::FailFromErrno(errno, "");
        }
        StartWriteback(joinFd, run_.Copy.JoinFile.Written(), bytes);
        run_.Copy.JoinFile.Advance(bytes);
        done += bytes;
    }
    return {};
}

// Without a version resource the stamp is left as it was. Reading a server file, in contrast,
// resets the major number even when no version is found.
bool Installer::ReadVersionStamp(const std::string& path, VersionStamp& stamp, bool serverFile) {
    if (serverFile) {
        return ReadServerFileVersion(path, stamp);
    }
    const auto host = drives_.HostPath(path);
    if (!host) {
        return false;
    }
    const std::optional<platform::FixedFileInfo> info = platform::ReadFixedFileInfo(*host);
    if (!info) {
        return false;
    }
    // The block is copied byte for byte, so the stamp's words must have the same size and order as
    // the fixed file information.
    static_assert(sizeof(platform::FixedFileInfo) == sizeof(stamp.words));
    std::memcpy(stamp.words.data(), &*info, sizeof(stamp.words));
    return true;
}

bool Installer::ReadServerFileVersion(const std::string& path, VersionStamp& stamp) {
    // Marks the version as absent first, so a file that is missing or has no version line does not
    // keep an old major number.
    stamp.SetMajor(VersionStamp::kAbsentMajor);
    const auto host = drives_.HostPath(path);
    if (!host) {
        return false;
    }
    std::ifstream file(*host, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        // getline removes just the line feed, so a file with CR LF line ends would otherwise leave
        // a carriage return in the version text.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (StartsWithIgnoringCase(line, kServerVersionKey)) {
            // The parser puts the third number into the build, and the next step moves it to the
            // revision: "Version=2.5.7" is read as 2.5.7 and stored as 2.5.0.7. The first matching
            // line ends the search.
            ParseVersionText(std::string_view(line).substr(kServerVersionKey.size()), stamp);
            // A server file gives major, minor and revision.
            stamp.SetFileVersion(stamp.Major(), stamp.Minor(), 0, stamp.Build());
            return true;
        }
    }
    return false;
}

}  // namespace setup
