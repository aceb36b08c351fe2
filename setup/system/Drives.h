// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Drives and Windows paths for the setup program.
//
// Each drive letter maps to a host directory and a drive type. The map comes
// from platform.ini in the Windows directory:
//   [Drives]      A=/media/disk1        (host directory per letter)
//   [DriveTypes]  A=removable           (fixed, removable, remote or cdrom; default fixed)
//   [Platform]    Kind=NT               (NT, 95 or 3.1; default NT)
// Defaults: W: = the Windows directory, C: = ${XDG_DATA_HOME:-$HOME/.local/share}/quantavo/drive_c,
// Z: = /. A mapped letter overrides its default.
//
// Paths keep their Windows form ("C:\APPS\QUANTAVO.EXE") in the programs. Each
// component is matched without regard to letter case; components that do not
// exist yet keep the case given. "/" is accepted as a separator, "." and ".."
// are resolved, and ".." never climbs above the drive root. The current drive
// and the current directory of every drive are state of this object; the
// process's own working directory is never changed.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

#include "platform/OwnedFd.h"
#include "platform/Result.h"
#include "platform/WindowsDirectory.h"

namespace platform {

class ProfileService;

// The Windows drive-type numbers.
enum class DriveType : int {
    Unknown = 0,    // cannot be determined
    NoRootDir = 1,  // letter not mapped, or its directory is missing
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
};

enum class PlatformKind { Windows3x, Windows95, WindowsNT };

struct DriveMapping {
    std::filesystem::path root;  // host directory
    DriveType type = DriveType::Fixed;
};

struct DriveConfig {
    std::array<std::optional<DriveMapping>, 26> drives;  // index 0 is A:
    PlatformKind kind = PlatformKind::WindowsNT;
};

// The words platform.ini uses: "fixed", "removable", "remote", "cdrom" ("fixed" for the
// types it cannot name), and "3.1", "95", "NT".
std::string_view DriveTypeName(DriveType type);
std::string_view PlatformKindName(PlatformKind kind);

// W:, C: and Z: as described above.
DriveConfig DefaultDriveConfig(const std::filesystem::path& windowsDirectory);
// The defaults with platform.ini of the Windows directory applied over them.
DriveConfig ReadDriveConfig(ProfileService& profiles, const std::filesystem::path& windowsDirectory);

// What a volume reports (statvfs): the allocation unit and the blocks free to us.
struct VolumeStats {
    std::uint64_t fragmentSize = 0;     // f_frsize
    std::uint64_t blockSize = 0;        // f_bsize, used when f_frsize is 0
    std::uint64_t availableBlocks = 0;  // f_bavail
};
// The stats of the volume holding a host directory, or why they could not be had.
using VolumeQuery = std::function<Result<VolumeStats>(const std::filesystem::path& hostDirectory)>;
VolumeQuery StatvfsVolumeQuery();

// Bytes per allocation unit; 0 when the volume reports none.
std::uint64_t AllocationUnitBytes(const VolumeStats& stats);
// Free bytes, saturating at the largest 64-bit value instead of wrapping.
std::uint64_t FreeBytes(const VolumeStats& stats);

// A file's last-write time in local time; compares chronologically.
struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

struct TempFileName {
    unsigned number = 0;  // the unique number used (never 0)
    std::string path;     // Windows path, "Z:\tmp\~QSTA3F1.TMP"
};

// An entry of a directory as found on the host, with the statuses the lookup saw.
struct DirectoryEntry {
    std::filesystem::path directory;
    std::optional<struct stat> directoryStatus;  // nullopt when it is no directory
    std::filesystem::path entry;                 // the name matched without regard to case
    std::optional<struct stat> entryStatus;      // lstat: links are not followed
    int entryError = 0;                          // errno behind a missing entry status
};

// Bit 0x80 of the drive argument of GetTempFileName: use the root of that drive
// rather than the temporary directory.
inline constexpr unsigned char kTempForceDrive = 0x80;

// Error descriptions in the words the setup messages expect ("Path not found",
// "Permission denied", "Device unavailable", ...).
std::string ErrorDescription(const std::error_code& error);

// Whether the default C: folder is made when it is missing, so a fresh system has a C:
// drive; a program that only reads leaves the file system as it is.
enum class DefaultDriveFolder { Made, LeftAlone };

class DrivePlatform {
public:
    // Reads platform.ini from the Windows directory, once, here.
    explicit DrivePlatform(ProfileService& profiles, std::filesystem::path windowsDirectory = WindowsDirectory(),
                           DefaultDriveFolder driveFolder = DefaultDriveFolder::Made);
    DrivePlatform(DriveConfig config, std::filesystem::path windowsDirectory,
                  VolumeQuery volumeQuery = StatvfsVolumeQuery(),
                  DefaultDriveFolder driveFolder = DefaultDriveFolder::Made);
    ~DrivePlatform();
    DrivePlatform(const DrivePlatform&) = delete;
    DrivePlatform& operator=(const DrivePlatform&) = delete;

    // --- The drive map ---
    // Letter in either case; nullptr when unmapped or not a letter.
    [[nodiscard]] const DriveMapping* Mapping(char letter) const;
    [[nodiscard]] PlatformKind Kind() const;
    [[nodiscard]] const std::filesystem::path& WindowsDirectoryHost() const;
    // GetWindowsDirectory / GetSystemDirectory in Windows form: "W:\" and "W:\SYSTEM".
    [[nodiscard]] std::string WindowsDirectoryPath() const;
    [[nodiscard]] std::string SystemDirectoryPath() const;

    // --- Paths ---
    // OpenFile with OF_PARSE: the fully qualified Windows path ("C:\APPS\SUB"; a root keeps
    // its "\"), with the drive letter in upper case and "." and ".." resolved; nothing is
    // opened. nullopt for text that is no valid path (empty, "\\server\share", wildcards,
    // a misplaced ":").
    [[nodiscard]] std::optional<std::string> QualifyPath(std::string_view windowsPath) const;
    // The host path a Windows path stands for (case-insensitive match per component). A
    // failure (EINVAL for text that is no path, ENODEV for an unmapped drive) names the path.
    [[nodiscard]] Result<std::filesystem::path> HostPath(std::string_view windowsPath) const;
    // The entry of a Windows directory whose name matches without regard to case (the name as
    // given when there is none), found with as few status calls as the host allows. Fails as
    // HostPath does.
    [[nodiscard]] Result<DirectoryEntry> FindEntry(std::string_view windowsDirectory, std::string_view name) const;
    // The Windows path of a host path: the mapped root that is the longest prefix wins;
    // relative host paths are taken against the process's working directory. Empty when
    // no mapped root contains it.
    [[nodiscard]] std::string DrivePath(const std::filesystem::path& hostPath) const;

    // --- Current drive and directories ---
    [[nodiscard]] char CurrentDrive() const;  // upper-case letter; initially that of the Windows directory
    // ChDrive: fails (current drive unchanged) when the letter is unmapped or its root missing.
    Result<> SetCurrentDrive(char letter);
    // CurDir: "C:\" or "C:\APPS" - of the current drive, or of the given drive.
    [[nodiscard]] std::string CurrentDirectory() const;
    [[nodiscard]] std::string CurrentDirectory(char letter) const;
    // ChDir: makes an existing directory current on its drive (the current drive stays).
    Result<> ChangeDirectory(std::string_view windowsPath);
    // A directory reached from its drive root without leaving the drive's folder, as an O_PATH
    // descriptor for the *at calls; fails when it is not there or the way to it leads out of
    // the folder through a link.
    [[nodiscard]] Result<OwnedFd> OpenDirectoryBeneath(std::string_view windowsDirectory) const;
    // MkDir: creates one directory; its parent must exist.
    Result<> MakeDirectory(std::string_view windowsPath);

    // --- Drive queries ---
    // GetDriveType for drive number 0 (A:) to 25 (Z:).
    [[nodiscard]] DriveType GetDriveType(int driveNumber) const;
    // Free bytes and bytes per allocation unit (64-bit) of the file system that holds the
    // drive's current directory: a folder below the drive root may be a volume of its own.
    // A failure names the drive ("C:").
    [[nodiscard]] Result<std::uint64_t> FreeSpace(char letter) const;
    [[nodiscard]] Result<std::uint64_t> AllocationUnit(char letter) const;

    // --- Files ---
    // Opens the file a Windows path names, read-only and without blocking on a device or a
    // pipe. Where the path exists as written the open is the whole lookup. The descriptor,
    // or -1 with errno; hostPath gets the host path tried last.
    int OpenForReading(std::string_view windowsPath, std::string& hostPath) const;
    // OpenFile for reading: the descriptor of the file the path (one trailing "\" removed)
    // names, or -1 when it does not open for reading as a file (directories do not).
    [[nodiscard]] int OpenAsFile(std::string_view windowsPath) const;
    // OpenFile with OF_EXIST: true when the path (one trailing "\" removed) opens for
    // reading as a file (directories do not).
    [[nodiscard]] bool PathOpensAsFile(std::string_view windowsPath) const;
    // The path names an existing directory (links followed).
    [[nodiscard]] bool DirectoryExists(std::string_view windowsPath) const;
    // The directory can be listed ("*.*", directories included).
    [[nodiscard]] Result<> DirectoryListable(std::string_view windowsDirectory) const;
    // A file of the probe name can be created in the directory; it is deleted again. An
    // existing file of that name is never touched (a uniquely named probe is used then).
    [[nodiscard]] bool DirectoryWritable(std::string_view windowsDirectory, std::string_view probeName) const;
    // OpenFile with OF_SEARCH | OF_EXIST: a bare name is looked for in the current
    // directory, the Windows directory, the system directory and the directories of PATH;
    // a name with a directory part is only checked where it points. The Windows path found.
    [[nodiscard]] std::optional<std::string> SearchFile(std::string_view name) const;
    [[nodiscard]] std::optional<std::uint64_t> FileLength(std::string_view windowsPath) const;
    [[nodiscard]] std::optional<LocalDateTime> FileDateTime(std::string_view windowsPath) const;

    // Runs a change to a host directory that adds or replaces the entry addedName (empty:
    // no entry is left behind), keeping the listing this object caches for case-insensitive
    // lookups current. For writers of the platform layer; returns what change returned.
    // A caller that has just looked at the directory passes the status it saw.
    bool ChangeEntries(const std::filesystem::path& hostDirectory, std::string_view addedName,
                       const std::function<bool()>& change, const struct stat* statusBefore = nullptr);

    // GetTempFileName: drive 0 means the temporary directory (TMPDIR, else /tmp); a letter
    // with kTempForceDrive means that drive's root. The name is "~" + up to three prefix
    // characters + four hex digits + ".TMP". With unique 0 a fresh number is chosen and the
    // file is created empty so the name stays taken; otherwise the name is only formed.
    // nullopt when no name could be made (the Windows call's result 0).
    [[nodiscard]] std::optional<TempFileName> GetTempFileName(unsigned char drive, std::string_view prefix,
                                                              unsigned unique) const;

private:
    // The host directory whose volume the drive queries answer for.
    [[nodiscard]] std::optional<std::filesystem::path> VolumeDirectory(char letter) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
