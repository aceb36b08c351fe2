// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The state of one setup run: what the list and the destination checks settled (the list
// globals, the drive space table), and apart from it what the copy has done. Owned by the
// setup driver and passed by reference.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/OwnedFd.h"
#include "setup/engine/SetupList.h"

namespace setup {

// Sums of sizes stop at the largest value instead of wrapping round to room that is not there.
inline std::int64_t AddSaturating(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b < 0 ? INT64_MIN : INT64_MAX;
    }
    return sum;
}

// One row of the drive space table. Sizes are 64-bit: today's volumes overflow 32 bits.
struct DriveSpace {
    char Letter = 0;               // upper case
    std::int64_t FreeSpace = 0;    // bytes free before installing; -1 when unreadable
    std::int64_t SpaceNeeded = 0;  // bytes the installation adds
    std::int64_t AllocUnit = 0;    // bytes per allocation unit; -1 when unreadable
};

struct RegistrationEntry {
    std::string FilePath;    // destination directory followed by DestName
    std::string RegisterAs;  // a macro, or the absolute path of a registration file
    std::string NetworkAddress;
    std::string NetworkProtocol;
    int AuthLevel = 0;
};

// The open join file, private to this run: unnamed, or under a unique name of its own that
// goes when it is closed. Closes itself.
class JoinFileHandle {
public:
    JoinFileHandle() = default;
    ~JoinFileHandle() { Close(); }
    JoinFileHandle(const JoinFileHandle&) = delete;
    JoinFileHandle& operator=(const JoinFileHandle&) = delete;

    [[nodiscard]] bool IsOpen() const { return fd_.valid(); }
    [[nodiscard]] int Descriptor() const { return fd_.get(); }
    [[nodiscard]] std::uint64_t Written() const { return written_; }
    // hostName: the host path of a named join file; empty for an unnamed one.
    void Adopt(int fd, std::filesystem::path hostName = {});
    void Advance(std::uint64_t bytes) { written_ += bytes; }
    void Close();

private:
    platform::OwnedFd fd_;
    std::uint64_t written_ = 0;
    std::filesystem::path hostName_;
};

// The Btrieve transaction file: where it is copied to becomes BtrieveTrnPath.
inline constexpr std::string_view kBtrieveTransactionFile = "BTRIEVE.TRN";

// What the run did, step by step, for the end of the run to judge and for undoing it.
struct InstallRecord {
    std::vector<std::string> NewDirectories;  // Windows paths, outermost first
    std::vector<std::string> Installed;       // files installed (Windows paths)
    std::vector<std::string> Replaced;        // those of them that took an older file's place
    // Where the older file of a replaced one is kept (Windows paths); none when it could not be.
    std::unordered_map<std::string, std::string> Backups;
    std::vector<std::string> Kept;  // files left as they were, being current
    // Listed files that failed without anyone choosing to go on without them.
    std::vector<std::string> NotInstalled;
};

// What the copy has done and keeps between entries.
struct CopyProgress {
    std::int64_t CopiedSpace = 0;
    int CurrentDisk = 1;
    int SourceDriveType = 0;  // 0 not yet known, else the drive-type number
    bool IgnoreWarned = false;
    std::string AppExeDir;
    std::string BtrieveTrnPath;
    JoinFileHandle JoinFile;
    std::string LastTempFile;  // a temporary copy the installer left; "" when none
    std::vector<RegistrationEntry> RegistrationQueue;
    InstallRecord Record;
    // The files an earlier installation to the same destination put in place, with the backup
    // it kept of each ("" for a new file): what stands there now is not to be backed up again.
    std::unordered_map<std::string, std::string> EarlierInstall;
};

struct SetupRun {
    // What the list says and the destination checks settled.
    InstallGlobals Globals;  // WindowsDir, SystemDir, SourceDir, ListPath, DestDir, SetupTitle
    std::string AppExe;
    // The drive space table, rebuilt by StartSpaceTally.
    std::string DrivesUsed;  // one letter per row of Drives, same order
    std::vector<DriveSpace> Drives;
    std::int64_t LargestSplitSize = 0;
    bool SpaceDialogAccepted = false;
    std::string TempDir;  // trailing "\"; empty when there is none
    std::int64_t TotalSpace = 0;

    CopyProgress Copy;
};

}  // namespace setup
