// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Destination checks before copying: path tests, directory qualification, the clash with
// the source tree, and the per-drive space table with the decision made from it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/SetupList.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SetupUi.h"

namespace platform {
class DrivePlatform;
}

namespace setup {

class SupportLibrary;

// One row of the disk-space dialog, numbers already formatted ("1234 K").
struct DiskSpaceRow {
    std::string Drive;  // "C:"
    std::string SpaceRequired;
    std::string SpaceAvailable;
    std::string SpaceNeeded;

    bool operator==(const DiskSpaceRow&) const = default;
};

// The disk-space dialog (frmDskSpace), shown modally when a drive is short.
class IDiskSpaceDialog {
public:
    virtual ~IDiskSpaceDialog() = default;
    // 1 for Install Now, 2 for Change Drive; or the end of the run its Exit Setup came to.
    [[nodiscard]] virtual Flow<int> ShowDiskSpace(const std::vector<DiskSpaceRow>& rows) = 0;
};
inline constexpr int kDialogInstallNow = 1;

// Reads an environment variable; nullopt when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup ProcessEnvironment();

// Bytes as whole kilobytes, rounded, followed by " K".
std::string FormatKilobytes(std::int64_t bytes);
// The rows of the disk-space dialog for the table in table order.
std::vector<DiskSpaceRow> DiskSpaceRows(const SetupRun& run);

// "\\server\share" of a path that starts with two separators ("\\server\share\dir" gives
// "\\server\share"); the whole path when the share name ends it; "" for other paths.
std::string ShareRoot(std::string_view path);
// Text up to and including the first "\" from the fourth character on; the whole path
// when there is none ("C:\APPS\SUB" gives "C:\APPS\", "A:\" gives "A:\").
std::string FirstLevelPrefix(std::string_view path);

// The size rounded up to whole allocation units of a drive of the table (the first
// character of the text names it); a drive not in the table, or one whose unit could not
// be read, rounds nothing.
std::int64_t RoundedSize(const SetupRun& run, std::int64_t size, std::string_view driveOrDirectory);

// The directory dialog's two modes.
enum class PathMode { Source, Destination };

class Destination : public IDirectoryQualifier {
public:
    Destination(SetupRun& run, platform::DrivePlatform& drives, SupportLibrary& support, ISetupUi& ui,
                IDiskSpaceDialog& spaceDialog, EnvironmentLookup environment = ProcessEnvironment());

    // True when the drive or network share of the path can be read; otherwise asks Retry
    // or Cancel under the given title.
    bool ProbeDrive(std::string_view path, std::string_view title);

    // The fully qualified directory with a trailing "\", or "" when the text is not
    // acceptable (with the invalid-directory message when showMessage is set).
    std::string QualifyDirectory(const std::string& text, bool mustExist, bool showMessage) override;

    // False, after a message, when the directory lies in the first-level directory of
    // SourceDir.
    bool DestinationClearOfSource(std::string_view directory);

    // Empties the table and TotalSpace, reads TMP or TEMP into TempDir and enters the
    // temporary drive first when it can be read.
    void StartSpaceTally();
    // Adds every entry of the section to the table; an error ends setup fatally.
    [[nodiscard]] Flow<> TallySpaceNeeded(SetupList& list, std::string_view section);
    // True when every drive has room, or the user chose Install Now; picks TempDir when
    // none was given.
    [[nodiscard]] Flow<bool> VerifyFreeSpace();

    // Bytes per allocation unit and free bytes of a drive; -1, after a message, on failure.
    // Given a directory of that drive, they are the file system's that holds it (its nearest
    // existing folder): a folder below the root may be a volume of its own.
    std::int64_t DriveAllocUnit(std::string_view drive, std::string_view directory = {});
    std::int64_t DriveFreeSpace(std::string_view drive, std::string_view directory = {});

    // The OK button of the directory dialog: the chosen directory, or nullopt when the
    // focus goes back to the path box.
    std::optional<std::string> ChooseDirectory(std::string_view typedPath, PathMode mode);

private:
    // The row of a drive, measured at the directory that first brings it into the table.
    DriveSpace& TableEntry(char letter, std::string_view directory = {});
    Flow<bool> ShortageAccepted();
    std::int64_t QueryDrive(std::string_view drive, std::string_view directory, int failureText,
                            const std::function<platform::Result<std::int64_t>()>& query);
    Flow<> TallyEntries(SetupList& list, std::string_view section);

    SetupRun& run_;
    platform::DrivePlatform& drives_;
    SupportLibrary& support_;
    ISetupUi& ui_;
    IDiskSpaceDialog& spaceDialog_;
    EnvironmentLookup environment_;
};

// Sets the busy pointer for its lifetime.
class BusyPointerScope {
public:
    explicit BusyPointerScope(ISetupUi& ui);
    ~BusyPointerScope();
    BusyPointerScope(const BusyPointerScope&) = delete;
    BusyPointerScope& operator=(const BusyPointerScope&) = delete;

private:
    ISetupUi& ui_;
};

}  // namespace setup
