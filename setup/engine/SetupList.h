// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// SETUP.LST: the keys the setup program reads, the grammar of its file and remote lines,
// and the path macros that turn a destination field into a directory.
//
// All comparisons ignore letter case. Paths are in their Windows form ("C:\APPS\").
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Profile.h"
#include "setup/engine/SetupUi.h"

namespace setup {

// Laid out like the platform's fixed file-version block (thirteen 32-bit words), so that
// a version resource's root block can be copied over it whole. Only the file-version words
// are set or compared.
struct VersionStamp {
    static constexpr std::size_t kWordCount = 13;
    static constexpr std::size_t kFileVersionHigh = 2;  // Major << 16 | Minor
    static constexpr std::size_t kFileVersionLow = 3;   // Build << 16 | Revision
    static constexpr std::uint16_t kAbsentMajor = 32767;

    std::array<std::uint32_t, kWordCount> words{};

    [[nodiscard]] std::uint16_t Major() const { return static_cast<std::uint16_t>(words[kFileVersionHigh] >> 16); }
    [[nodiscard]] std::uint16_t Minor() const { return static_cast<std::uint16_t>(words[kFileVersionHigh]); }
    [[nodiscard]] std::uint16_t Build() const { return static_cast<std::uint16_t>(words[kFileVersionLow] >> 16); }
    [[nodiscard]] std::uint16_t Revision() const { return static_cast<std::uint16_t>(words[kFileVersionLow]); }

    void SetFileVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t revision);
    void SetMajor(std::uint16_t major);
    // No version is marked by Major = 32767.
    [[nodiscard]] bool HasVersion() const { return Major() != kAbsentMajor; }
};
static_assert(sizeof(VersionStamp) == 52);

// The sections of the list, and the registration requests that name no registration file.
inline constexpr std::string_view kSetupSection = "Setup";
inline constexpr std::string_view kFilesSection = "Files";
inline constexpr std::string_view kRegisterDll = "$(DLLSELFREGISTER)";
inline constexpr std::string_view kRegisterExe = "$(EXESELFREGISTER)";
inline constexpr std::string_view kRegisterRemote = "$(REMOTE)";

// The key that holds the network details of the remote component of file entry <index>.
std::string RemoteKey(int index);

// The largest size a file line may give: beyond it no real file goes, and sizes of this
// order still add up without overflow.
inline constexpr std::int64_t kLargestListedSize = std::int64_t{1} << 53;

// One entry of a file section.
struct FileEntry {
    FileEntry() { Version.SetMajor(VersionStamp::kAbsentMajor); }

    int DiskNumber = 0;           // 1 or more
    bool IsSplit = false;         // the file continues in the next entry
    bool IsContinuation = false;  // a later piece of the split file of the entries before it
    std::string SourceName;
    std::string DestName;
    std::string DestDir;     // resolved, trailing "\"; empty in a split continuation, whatever it carried
    std::string RegisterAs;  // "", "$(DLLSELFREGISTER)", "$(EXESELFREGISTER)", "$(REMOTE)" or a .REG file
    bool IsShared = false;
    bool IsSystemFile = false;
    std::chrono::year_month_day FileDate{};
    std::int64_t FileSize = 0;  // bytes, never negative; 64-bit so large files count in full
    VersionStamp Version;       // Major 32767 when the line has none
};

struct RemoteDetails {
    std::string NetworkAddress;
    std::string NetworkProtocol;
    int AuthLevel = 0;  // 0-6
};

struct ProtocolEntry {
    std::string Sequence;
    std::string FriendlyName;
};

// The installation globals the list is read against, filled by the setup driver in this
// order before the list is read. Directories end in "\".
struct InstallGlobals {
    std::string WindowsDir;
    std::string SystemDir;
    std::string SourceDir;
    std::string ListPath;    // WindowsDir followed by "SETUP.LST"
    std::string DestDir;     // empty until the default has been read
    std::string SetupTitle;  // "|1 Setup"; empty until "Title" has been read
};

// What the list needs of the drives: GetDriveType by drive number (0 = A:), answering
// with the Windows numbers (3 = fixed disk).
class IDriveTypes {
public:
    virtual ~IDriveTypes() = default;
    virtual int GetDriveType(int driveNumber) = 0;
};
inline constexpr int kDriveFixed = 3;
inline constexpr int kDriveRemote = 4;

// Directory qualification of the destination checks (QualifyDirectory): the fully
// qualified directory with a trailing "\", or "" when the text is not acceptable.
class IDirectoryQualifier {
public:
    virtual ~IDirectoryQualifier() = default;
    virtual std::string QualifyDirectory(const std::string& text, bool mustExist, bool showMessage) = 0;
};

// ---- Field converters and small text helpers ----

// The number at the start of a text: optional blanks, optional sign, digits and an optional
// decimal part; 0 when there is none.
double LeadingValue(std::string_view text);

// Reads one name field from the 1-based position, leaving the position on the comma after
// it (or one past the end of the line). Sets failed for an unclosed quote, text after a
// closing quote, or an empty name.
std::string TakeNameField(std::string_view line, std::size_t& position, bool& failed);

// The date test applied to a line's date field: month/day/year (a year below 100 is 19xx),
// optionally followed by a blank and a time.
bool IsListDate(std::string_view text);
// Month, day and year of a date field; a time after a blank is ignored. Empty when the
// text has fewer than two "/" or names no calendar date.
std::optional<std::chrono::year_month_day> ParseListDate(std::string_view text);

// Major.Minor.Build.Revision; missing pieces are 0, pieces after the fourth are ignored;
// a piece beyond the 16-bit range sets all four to 0.
void ParseVersionText(std::string_view text, VersionStamp& stamp);

// Adds a "\" to a path (trailing blanks removed first) that does not end in one.
void AppendSeparator(std::string& path);
// True when the text starts with two of "\" and "/" in any combination.
bool StartsWithDoubleSeparator(std::string_view text);

// The letter of the first fixed drive, A to Z, followed by ":\"; "C:\" when there is none.
std::string FirstFixedDriveRoot(IDriveTypes& drives);

// The text shown for an invalid file or remote line (line feeds as "\n").
std::string InvalidLineMessage(std::string_view listPath, std::string_view section, std::string_view rawValue);

// A list the setup program reads (SETUP.LST, the answer file) as it is now. Lists are only
// read, never written, so a lone CR ends a line there as CR LF and LF do.
platform::ProfileSnapshot ReadList(platform::ProfileService& profiles, const std::filesystem::path& file);

// One value of a list; "" when missing. Trailing blanks removed.
std::string ReadListValue(platform::ProfileService& profiles, const std::filesystem::path& file,
                          std::string_view section, std::string_view key);

// Clears the list, then reads "Protocol1", "Protocol2", ... until a value is empty (true).
// A value without a comma, or with an empty part, stops the reading with false; the
// entries read before it stay in the list.
bool LoadProtocolList(platform::ProfileService& profiles, const std::filesystem::path& file, std::string_view section,
                      std::vector<ProtocolEntry>& list);

// LoadProtocolList over values read by key.
bool ParseProtocols(const std::function<std::string(const std::string&)>& read, std::vector<ProtocolEntry>& list);

// Address, protocol sequence and authentication level of a "Remote" value; false when the
// value is invalid.
bool ParseRemoteLine(std::string_view line, RemoteDetails& details);

// The path macros: "$(AppPath)", "$(WinPath)", "$(WinSysPath)", "$(WinSysPathSysFile)",
// "$(ProgramFiles)", "$(CommonFiles)", "$(CommonFilesSys)", "$(MSDAOPath)". A text without
// a known macro is put after DestDir when it is relative (no drive, no leading "\").
std::string ExpandPathMacro(std::string_view text, const InstallGlobals& globals, IDriveTypes& drives);

// ---- The list of one run ----

// Reads the list named by the host path listFile (ListPath in the globals is the name the
// user sees) once, at the first value asked for: every later value comes from that reading,
// so a run never mixes two states of the file. Holds the split bookkeeping, which lives for
// the whole run.
class SetupList {
public:
    SetupList(platform::ProfileService& profiles, std::filesystem::path listFile, const InstallGlobals& globals,
              IDriveTypes& drives, IDirectoryQualifier& qualifier, ISetupUi& ui);

    [[nodiscard]] const std::filesystem::path& ListFile() const { return listFile_; }

    std::string ReadListValue(std::string_view section, std::string_view key);
    [[nodiscard]] std::string ExpandPathMacro(std::string_view text) const;

    // Fills the entry from "File<index>" of the section; false when the key is missing or
    // empty (end of the list). An invalid line shows the invalid-line message and ends
    // setup fatally (ISetupUi::EndSetup(5)): the end is given back.
    [[nodiscard]] Flow<bool> ParseFileEntry(std::string_view section, int index, FileEntry& entry);

    // The same for "Remote<index>": false when the key is missing or empty.
    [[nodiscard]] Flow<bool> ParseRemoteEntry(std::string_view section, int index, RemoteDetails& details);

    bool LoadProtocolList(std::string_view section, std::vector<ProtocolEntry>& list);

    // One file line without the message: false when it is invalid. Updates the split
    // bookkeeping like ParseFileEntry.
    bool ParseFileLine(std::string_view line, FileEntry& entry);

    // DestName of the split file in progress; "" when none.
    [[nodiscard]] const std::string& SplitInProgress() const { return splitName_; }

private:
    // False when the value is empty; an invalid value is reported and ends setup.
    Flow<bool> ParseEntry(std::string_view section, const std::string& raw,
                          const std::function<bool(std::string_view)>& parse);
    tl::unexpected<RunEnd> ReportInvalidLine(std::string_view section, std::string_view rawValue);
    const platform::ProfileSnapshot& Reading();
    bool TrackSplit(const FileEntry& entry, bool stopsAfterNames);
    bool ParseDestination(std::string_view line, std::size_t& position, FileEntry& entry);

    platform::ProfileService& profiles_;
    std::filesystem::path listFile_;
    const InstallGlobals& globals_;
    IDriveTypes& drives_;
    IDirectoryQualifier& qualifier_;
    ISetupUi& ui_;
    std::string splitName_;
    std::string splitDirectory_;  // DestDir of the first piece of the split file in progress
    // The one reading of the list.
    std::optional<platform::ProfileSnapshot> listSnapshot_;
    // The last destination text qualified in this reading of the list, and its result.
    std::string qualifiedText_;
    std::string qualifiedDirectory_;
};

}  // namespace setup
