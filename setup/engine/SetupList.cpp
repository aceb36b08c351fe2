// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/Trim.h"
#include "setup/engine/SetupList.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "setup/system/DriveText.h"
#include "platform/ProfileDocument.h"
#include "platform/TextCase.h"

namespace setup {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr std::string_view kInvalidLine = "Invalid line in setup information file!";
constexpr std::string_view kSectionLabel = "Section:  ";
constexpr std::string_view kSharedMarker = "$(Shared)";
// Searched for inside the unexpanded destination field; it also stands in the macro table, where
// it gives the same directory as $(WinSysPath). An entry that carries it may not carry the shared
// mark too.
constexpr std::string_view kSystemFileMacro = "$(WinSysPathSysFile)";

using platform::drive_text::IsSeparator;
using platform::text::ContainsIgnoringCase;
using platform::text::EqualsIgnoringCase;

// Counts tabs as well as spaces, unlike TrimTrailingBlanks below, which removes spaces only.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

using platform::text::TrimBlanks;

// Returns a view into the caller's text, so it is valid only as long as that text is neither
// changed nor freed.
std::string_view TrimTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Rounds half to even, as the list's integer fields are read; empty when out of range.
template <typename Int>
std::optional<Int> RoundTo(double value) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // For a 16-bit Int the limit is 2^15 = 32768, so 32767.4 passes as 32767 and 32767.5, rounded
    // to 32768, is refused. Comparing as double before the cast matters because casting an
    // out-of-range double is undefined.
    const double limit = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    // Written as a negated "in range" test so that a NaN, for which each comparison is false, is
    // refused together with infinity.
    if (!(rounded >= -limit && rounded < limit)) {
        return std::nullopt;
    }
    return static_cast<Int>(rounded);
}

// The text of the next comma-separated field from the 1-based position; moves the position
// past the comma. False when no comma follows.
bool TakeCommaField(std::string_view line, std::size_t& position, std::string_view& field) {
    // Positions are 1-based and may lie past the end; clamping keeps substr from throwing and
    // makes the search find no comma.
    const std::size_t start = std::min(position - 1, line.size());
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
        return false;
    }
    field = line.substr(start, comma - start);
    // The comma's index is 0-based: in "a,b" it is 1, and the next field starts at 1-based
    // position 3. After a comma that ends the line the position is one past the end.
    position = comma + 2;
    return true;
}

// Reads digits at the index; false when there are fewer than minDigits or more than maxDigits.
bool SkipDigits(std::string_view text, std::size_t& index, std::size_t minDigits, std::size_t maxDigits) {
    // Takes the whole run of digits before judging its length, so "123" with a maximum of 2 fails
    // instead of stopping after "12". The index has moved even when the result is false.
    std::size_t count = 0;
    while (index < text.size() && IsDigit(text[index])) {
        ++index;
        ++count;
    }
    return count >= minDigits && count <= maxDigits;
}

// Callers pass one or two digits already checked by SkipDigits, so the value cannot overflow.
int DigitsValue(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "h:mm", "h:mm:ss", either optionally followed by AM or PM.
bool IsListTime(std::string_view text) {
    std::size_t index = 0;
    std::size_t start = index;
    if (!SkipDigits(text, index, 1, 2)) {
        return false;
    }
    const int hour = DigitsValue(text.substr(start, index - start));
    int parts = 1;
    // Stops after seconds. A third colon stays in the suffix, which is then neither AM nor PM, so
    // "1:02:03:04" is refused.
    while (index < text.size() && text[index] == ':' && parts < 3) {
        start = ++index;
        if (!SkipDigits(text, index, 1, 2) || DigitsValue(text.substr(start, index - start)) > 59) {
            return false;
        }
        ++parts;
    }
    // An hour alone is no time: "5 PM" fails here, "5:00 PM" goes on.
    if (parts < 2) {
        return false;
    }
    const std::string_view suffix = TrimBlanks(text.substr(index));
    if (suffix.empty()) {
        return hour <= 23;
    }
    // With AM or PM the hour may be 0 to 12, so "0:30 AM" passes and "13:00 PM" does not.
    return (EqualsIgnoringCase(suffix, "AM") || EqualsIgnoringCase(suffix, "PM")) && hour <= 12;
}

enum class Macro { AppPath, WinPath, WinSysPath, ProgramFiles, MsDaoPath };

struct MacroName {
    std::string_view name;
    Macro macro;
};

// Names are compared whole, closing parenthesis included, so $(WinSysPath) never matches the start
// of $(WinSysPathSysFile), and the order of the rows does not matter. Several names share a value:
// $(CommonFiles) gives the Windows directory and $(CommonFilesSys) the system directory.
constexpr std::array<MacroName, 8> kMacros{{
    {"$(AppPath)", Macro::AppPath},
    {"$(WinPath)", Macro::WinPath},
    {"$(WinSysPath)", Macro::WinSysPath},
    {"$(WinSysPathSysFile)", Macro::WinSysPath},
    {"$(ProgramFiles)", Macro::ProgramFiles},
    {"$(CommonFiles)", Macro::WinPath},
    {"$(CommonFilesSys)", Macro::WinSysPath},
    {"$(MSDAOPath)", Macro::MsDaoPath},
}};

// The value may lack its trailing separator; ExpandPathMacro adds it. An unknown name gives
// nullopt, and the caller then treats the text as an ordinary path.
std::optional<std::string> MacroValue(std::string_view name, const InstallGlobals& globals, IDriveTypes& drives) {
    const auto found = std::ranges::find_if(
        kMacros, [name](const MacroName& known) { return EqualsIgnoringCase(known.name, name); });
    if (found == kMacros.end()) {
        return std::nullopt;
    }
    switch (found->macro) {
    // Before a destination is known the macro still expands, to "?" and so to "?\" in the finished
    // path, instead of giving a path relative to nothing.
    case Macro::AppPath: return globals.DestDir.empty() ? std::string("?") : globals.DestDir;
    case Macro::WinPath: return globals.WindowsDir;
    case Macro::WinSysPath: return globals.SystemDir;
    case Macro::ProgramFiles: return FirstFixedDriveRoot(drives);
    // Joined without a separator, so WindowsDir has to end in one already.
    case Macro::MsDaoPath: return globals.WindowsDir + "MSAPPS\\DAO";
    }
    return std::nullopt;
}

// Reads the first two fields. "1,,A.EXE" gives disk 1, not split, with the position at 4, the "A".
bool ParseDiskAndSplit(std::string_view line, std::size_t& position, FileEntry& entry) {
    const std::size_t firstComma = line.find(',');
    if (firstComma == std::string_view::npos) {
        return false;
    }
    // Text without a leading number reads as 0 and is refused below, since disks count from 1.
    const auto disk = RoundTo<std::int16_t>(LeadingValue(line.substr(0, firstComma)));
    const std::size_t secondComma = line.find(',', firstComma + 1);
    if (!disk || *disk < 1 || secondComma == std::string_view::npos) {
        return false;
    }
    entry.DiskNumber = *disk;
    // Whatever stands between the two commas marks the file as split, even a single blank; only an
    // empty field means a whole file.
    entry.IsSplit = secondComma > firstComma + 1;
    position = secondComma + 2;
    return true;
}

// A destination name names a file of its directory: no separator, not "." or "..". Anything
// else would have the version decision, the copy and registration look elsewhere.
bool IsPlainName(std::string_view name) {
    return name != "." && name != ".." && name.find_first_of("\\/") == std::string_view::npos;
}

// Leaves the position on the comma after DestName, or one past the end when the line stops there.
// ParseFileLine tells the short form of an entry from the full one by this.
bool ParseNames(std::string_view line, std::size_t& position, FileEntry& entry) {
    bool failed = false;
    entry.SourceName = TakeNameField(line, position, failed);
    // A source name starting with two separators would be a network path rather than a name below
    // the source directory.
    if (failed || StartsWithDoubleSeparator(entry.SourceName)) {
        return false;
    }
    // TakeNameField stops on the comma, not after it, so the step over it is made here.
    ++position;
    entry.DestName = TakeNameField(line, position, failed);
    return !failed && IsPlainName(entry.DestName);
}

// Needs IsSystemFile, which ParseDestination sets, so the destination has to be parsed first. An
// empty field means not shared; other text than the marker makes the line invalid.
bool ParseSharedField(std::string_view field, FileEntry& entry) {
    if (field.empty()) {
        return true;
    }
    entry.IsShared = true;
    return EqualsIgnoringCase(field, kSharedMarker) && !entry.IsSystemFile;
}

// RegisterAs, the shared mark, the date, the size and the optional version.
bool ParseFileData(std::string_view line, std::size_t& position, FileEntry& entry) {
    std::string_view registerAs;
    std::string_view shared;
    std::string_view date;
    if (!TakeCommaField(line, position, registerAs) || !TakeCommaField(line, position, shared) ||
        !TakeCommaField(line, position, date)) {
        return false;
    }
    entry.RegisterAs = registerAs;
    // IsListDate has to pass first: ParseListDate reads only the leading number of each part and
    // would accept trailing text. A time of day is checked for form but not kept.
    const auto fileDate = IsListDate(date) ? ParseListDate(date) : std::nullopt;
    if (!ParseSharedField(shared, entry) || !fileDate) {
        return false;
    }
    entry.FileDate = *fileDate;

    // The size may be the last field, so it is not read with TakeCommaField, which demands a comma
    // after the field.
    const std::string_view rest = line.substr(std::min(position - 1, line.size()));
    const std::size_t versionComma = rest.find(',');
    const auto size = RoundTo<std::int64_t>(LeadingValue(rest.substr(0, versionComma)));
    if (!size || *size < 0 || *size > kLargestListedSize) {
        return false;
    }
    entry.FileSize = *size;
    // Without a version field the stamp keeps the value a fresh FileEntry has.
    if (versionComma != std::string_view::npos) {
        ParseVersionText(rest.substr(versionComma + 1), entry.Version);
    }
    return true;
}

}  // namespace

void VersionStamp::SetFileVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                  std::uint16_t revision) {
    words[kFileVersionHigh] = (std::uint32_t{major} << 16) | minor;
    words[kFileVersionLow] = (std::uint32_t{build} << 16) | revision;
}

void VersionStamp::SetMajor(std::uint16_t major) { words[kFileVersionHigh] = (std::uint32_t{major} << 16) | Minor(); }

std::string RemoteKey(int index) { return "Remote" + std::to_string(index); }

// Reads the number a text starts with and ignores what follows: "12abc" gives 12, " -3.5,x" gives
// -3.5, and text without a number gives 0. Exponents are not read, so "1e3" is 1.
double LeadingValue(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size() && IsBlank(text[index])) {
        ++index;
    }
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        ++index;
    }
    // The sign is handled apart because from_chars does not accept a leading "+".
    const std::size_t start = index;
    // These limits cannot fail, so the result is not needed; the call only moves the index past
    // the digits.
    SkipDigits(text, index, 0, std::string_view::npos);
    if (index < text.size() && text[index] == '.') {
        ++index;
        SkipDigits(text, index, 0, std::string_view::npos);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + index, value,
                                              std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // On this error from_chars leaves the value untouched, and a huge number would read as 0.
        // Infinity makes RoundTo refuse it instead.
        value = std::numeric_limits<double>::infinity();
    } else if (error != std::errc{} || end == text.data() + start) {
        value = 0.0;
    }
    return negative ? -value : value;
}

// Reads a name that may be quoted, so that it can hold commas: from position 1 of "a,b",c with its
// quotes it returns a,b and sets the position to 6, the comma. An empty name counts as failed,
// also between quotes.
std::string TakeNameField(std::string_view line, std::size_t& position, bool& failed) {
    failed = false;
    std::size_t index = std::min(position == 0 ? 0 : position - 1, line.size());
    while (index < line.size() && IsBlank(line[index])) {
        ++index;
    }
    std::string_view name;
    if (index < line.size() && line[index] == '"') {
        const std::size_t close = line.find('"', index + 1);
        if (close == std::string_view::npos) {
            failed = true;
            // One past the end, so that a caller going on regardless finds nothing more to read.
            position = line.size() + 1;
            return {};
        }
        name = line.substr(index + 1, close - index - 1);
        index = close + 1;
        while (index < line.size() && IsBlank(line[index])) {
            ++index;
        }
        // After the closing quote only blanks may come before the comma or the end of the line.
        failed = index < line.size() && line[index] != ',';
    } else {
        const std::size_t end = std::min(line.find(',', index), line.size());
        name = line.substr(index, end - index);
        index = end;
    }
    position = index + 1;
    name = TrimBlanks(name);
    failed = failed || name.empty();
    return failed ? std::string() : std::string(name);
}

bool IsListDate(std::string_view text) {
    text = TrimBlanks(text);
    std::size_t index = 0;
    // Each slash is consumed inside the condition, and the size test before it keeps the index
    // within the text; the order of these terms has to stay.
    if (!SkipDigits(text, index, 1, 2) || index >= text.size() || text[index++] != '/' ||
        !SkipDigits(text, index, 1, 2) || index >= text.size() || text[index++] != '/' ||
        !SkipDigits(text, index, 1, 4)) {
        return false;
    }
    const std::string_view rest = text.substr(index);
    // A time must be set off from the year by a blank, so "1/2/95x" and "1/2/9510:00" are refused.
    if (!rest.empty() && (!IsBlank(rest.front()) || !IsListTime(TrimBlanks(rest)))) {
        return false;
    }
    // The form alone would let 2/30/1995 through; building the date checks it against the
    // calendar.
    return ParseListDate(text.substr(0, index)).has_value();
}

// The order is month, day, year. Callers wanting strict syntax ask IsListDate first.
std::optional<year_month_day> ParseListDate(std::string_view text) {
    const std::size_t first = text.find('/');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto monthValue = RoundTo<std::int16_t>(LeadingValue(text.substr(0, first)));
    const auto dayValue = RoundTo<std::int16_t>(LeadingValue(text.substr(first + 1, second - first - 1)));
    auto yearValue = RoundTo<std::int16_t>(LeadingValue(text.substr(second + 1)));
    if (!monthValue || !dayValue || !yearValue || *monthValue < 1 || *dayValue < 1) {
        return std::nullopt;
    }
    // Years below 100 belong to the 1900s: 95 is 1995 and 5 is 1905. From 100 on the year is taken
    // as written.
    const int fullYear = *yearValue < 100 ? *yearValue + 1900 : *yearValue;
    const year_month_day date{year{fullYear}, month{static_cast<unsigned>(*monthValue)},
                              day{static_cast<unsigned>(*dayValue)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

void ParseVersionText(std::string_view text, VersionStamp& stamp) {
    std::array<std::uint16_t, 4> pieces{};
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
        const std::size_t dot = text.find('.');
        const auto value = RoundTo<std::int16_t>(LeadingValue(text.substr(0, dot)));
        // A negative piece is no version part: stored as 16 bits it would count as the newest.
        if (!value || *value < 0) {
            stamp.SetFileVersion(0, 0, 0, 0);
            return;
        }
        pieces[piece] = static_cast<std::uint16_t>(*value);
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    stamp.SetFileVersion(pieces[0], pieces[1], pieces[2], pieces[3]);
}

// "C:\APP  " becomes "C:\APP\" and an empty path becomes "\". Only a backslash counts as the
// separator here.
void AppendSeparator(std::string& path) {
    const std::string_view trimmed = TrimTrailingBlanks(path);
    if (!trimmed.empty() && trimmed.back() == '\\') {
        return;
    }
    path.resize(trimmed.size());
    path += '\\';
}

bool StartsWithDoubleSeparator(std::string_view text) {
    return text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]);
}

// Drive 0 is A. The first fixed drive in letter order wins, and C: stands in when none is
// reported.
std::string FirstFixedDriveRoot(IDriveTypes& drives) {
    for (int drive = 0; drive < 26; ++drive) {
        if (drives.GetDriveType(drive) == kDriveFixed) {
            return std::string(1, static_cast<char>('A' + drive)) + ":\\";
        }
    }
    return "C:\\";
}

std::string InvalidLineMessage(std::string_view listPath, std::string_view section, std::string_view rawValue) {
    std::string message(listPath);
    message += "\n\n";
    message += kInvalidLine;
    message += "\n\n";
    message += kSectionLabel;
    message += section;
    message += '\n';
    message += rawValue;
    return message;
}

namespace {

// A value as the list's reader hands it over: up to a NUL, without trailing blanks.
std::string ListValue(std::string_view value) {
    // Without a NUL, find gives npos and substr keeps the whole value.
    return std::string(TrimTrailingBlanks(value.substr(0, value.find('\0'))));
}

}  // namespace

platform::ProfileSnapshot ReadList(platform::ProfileService& profiles, const std::filesystem::path& file) {
    return profiles.Snapshot(file, platform::ProfileLineEnds::AlsoLoneCr);
}

// Takes a new snapshot of the file on each call, unlike SetupList::ReadListValue, which keeps
// reading from a single one.
std::string ReadListValue(platform::ProfileService& profiles, const std::filesystem::path& file,
                          std::string_view section, std::string_view key) {
    return ListValue(ReadList(profiles, file).ReadString(section, key, ""));
}

bool LoadProtocolList(platform::ProfileService& profiles, const std::filesystem::path& file, std::string_view section,
                      std::vector<ProtocolEntry>& list) {
    return ParseProtocols([&](const std::string& key) { return ReadListValue(profiles, file, section, key); }, list);
}

// Reads Protocol1, Protocol2 and so on up to the first empty value, so a gap in the numbers ends
// the list. No entries at all is still success. On false the list holds the entries before the bad
// one.
bool ParseProtocols(const std::function<std::string(const std::string&)>& read, std::vector<ProtocolEntry>& list) {
    list.clear();
    for (int n = 1;; ++n) {
        const std::string value = read("Protocol" + std::to_string(n));
        if (value.empty()) {
            return true;
        }
        const std::size_t comma = value.find(',');
        // Both halves must have text. The split is at the first comma, so later commas belong to
        // the second half.
        if (comma == std::string::npos || comma == 0 || comma + 1 == value.size()) {
            return false;
        }
        list.push_back({value.substr(0, comma), value.substr(comma + 1)});
    }
}

// Address and protocol may be empty, the level may not: ",,2" gives two empty names and level 2.
bool ParseRemoteLine(std::string_view line, RemoteDetails& details) {
    details = RemoteDetails{};
    std::size_t position = 1;
    bool failed = false;
    const auto takeOptionalName = [&](std::string& field) {
        // An empty field leaves the position on its comma, just where TakeNameField stops after a
        // name, so the step that follows fits both cases.
        if (position <= line.size() && line[position - 1] == ',') {
            field.clear();
            return true;
        }
        field = TakeNameField(line, position, failed);
        return !failed;
    };
    if (!takeOptionalName(details.NetworkAddress)) {
        return false;
    }
    ++position;
    if (!takeOptionalName(details.NetworkProtocol)) {
        return false;
    }
    ++position;
    const std::string_view rest = position <= line.size() ? line.substr(position - 1) : std::string_view{};
    // The level is exactly one digit from 0 to 6; "10" or a level followed by other text is
    // invalid.
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '6') {
        return false;
    }
    details.AuthLevel = rest[0] - '0';
    return true;
}

// A macro counts only at the start of the text. With WindowsDir "C:\WINDOWS\", "$(WinPath)\HELP"
// becomes "C:\WINDOWS\HELP".
std::string ExpandPathMacro(std::string_view text, const InstallGlobals& globals, IDriveTypes& drives) {
    if (text.starts_with("$(")) {
        const std::size_t close = text.find(')');
        if (close != std::string_view::npos) {
            if (auto value = MacroValue(text.substr(0, close + 1), globals, drives)) {
                AppendSeparator(*value);
                std::string_view rest = text.substr(close + 1);
                // The value already ends in a separator, so the one after the macro is dropped to
                // avoid a doubled one.
                if (rest.starts_with('\\')) {
                    rest.remove_prefix(1);
                }
                return *value + std::string(rest);
            }
        }
    }
    const bool hasDrive = text.size() >= 2 && text[1] == ':';
    const bool fromRoot = text.starts_with('\\');
    if (hasDrive || fromRoot) {
        return std::string(text);
    }
    // A relative path, or one with an unknown macro, goes below DestDir. Nothing is put between
    // them, so DestDir has to end in a separator.
    return globals.DestDir + std::string(text);
}

SetupList::SetupList(platform::ProfileService& profiles, std::filesystem::path listFile, const InstallGlobals& globals,
                     IDriveTypes& drives, IDirectoryQualifier& qualifier, ISetupUi& ui)
    : profiles_(profiles),
      listFile_(std::move(listFile)),
      globals_(globals),
      drives_(drives),
      qualifier_(qualifier),
      ui_(ui) {}

// The list is read on first use and that snapshot kept, so entries parsed over the run agree with
// each other even if the file changes meanwhile.
const platform::ProfileSnapshot& SetupList::Reading() {
    if (!listSnapshot_) {
        listSnapshot_ = ReadList(profiles_, listFile_);
    }
    return *listSnapshot_;
}

std::string SetupList::ReadListValue(std::string_view section, std::string_view key) {
    return ListValue(Reading().ReadString(section, key, ""));
}

std::string SetupList::ExpandPathMacro(std::string_view text) const {
    return setup::ExpandPathMacro(text, globals_, drives_);
}

bool SetupList::LoadProtocolList(std::string_view section, std::vector<ProtocolEntry>& list) {
    return ParseProtocols([&](const std::string& key) { return ReadListValue(section, key); }, list);
}

// True means the entry was filled, false that no such entry exists, which is how a caller finds
// the end of the list; an invalid line gives the end of the run. Entries have to be read in
// ascending order, because the pieces of a split file are matched through state kept from one call
// to the next.
Flow<bool> SetupList::ParseFileEntry(std::string_view section, int index, FileEntry& entry) {
    if (index == 1) {
        // A reading of the entries from their start checks their destinations afresh.
        qualifiedText_.clear();
        qualifiedDirectory_.clear();
    }
    return ParseEntry(section, ListValue(Reading().ReadString(section, "File" + std::to_string(index), "")),
                      [&](std::string_view raw) { return ParseFileLine(raw, entry); });
}

Flow<bool> SetupList::ParseRemoteEntry(std::string_view section, int index, RemoteDetails& details) {
    return ParseEntry(section, ReadListValue(section, RemoteKey(index)),
                      [&](std::string_view raw) { return ParseRemoteLine(raw, details); });
}

// The parser runs before this returns, so the callers' lambdas may capture their arguments by
// reference.
Flow<bool> SetupList::ParseEntry(std::string_view section, const std::string& raw,
                                 const std::function<bool(std::string_view)>& parse) {
    if (raw.empty()) {
        return false;
    }
    if (!parse(raw)) {
        return ReportInvalidLine(section, raw);
    }
    return true;
}

// The message, with the line as read, is shown before the run is ended, and the returned end has
// to be passed up by the caller.
tl::unexpected<RunEnd> SetupList::ReportInvalidLine(std::string_view section, std::string_view rawValue) {
    ui_.ShowMessage(InvalidLineMessage(globals_.ListPath, section, rawValue),
                    {platform::MessageButtons::OK, platform::MessageIcon::Stop, 1}, globals_.SetupTitle,
                    0);  // not a numbered text
    return EndSetupFatally(ui_);
}

bool SetupList::ParseFileLine(std::string_view line, FileEntry& entry) {
    // Clears what an earlier line left in the caller's entry, since the short form fills only some
    // of the fields.
    entry = FileEntry{};
    std::size_t position = 1;
    if (!ParseDiskAndSplit(line, position, entry) || !ParseNames(line, position, entry)) {
        return false;
    }
    // An entry after one marked as continuing is a piece of that file, whatever fields it
    // carries: the file's destination is its first piece's.
    entry.IsContinuation = !splitName_.empty();
    const bool stopsAfterNames = position > line.size();
    // Comes after IsContinuation is set, because TrackSplit replaces splitName_ with the state for
    // the next line.
    if (!TrackSplit(entry, stopsAfterNames)) {
        return false;
    }
    if (stopsAfterNames) {
        // A short continuation carries no directory, date or size; DestDir stays empty.
        return true;
    }
    ++position;
    if (!ParseDestination(line, position, entry) || !ParseFileData(line, position, entry)) {
        return false;
    }
    if (entry.IsContinuation) {
        // A continuation with all its fields must repeat the first piece's directory. DestDir is
        // then cleared, so that both forms of a continuation look alike to users of the entry.
        if (!EqualsIgnoringCase(entry.DestDir, splitDirectory_)) {
            return false;
        }
        entry.DestDir.clear();
    } else if (entry.IsSplit) {
        splitDirectory_ = entry.DestDir;
    }
    return true;
}

// Only a continuation of a split file may stop after its names, and every piece of a split
// file carries the same DestName.
bool SetupList::TrackSplit(const FileEntry& entry, bool stopsAfterNames) {
    if (stopsAfterNames && splitName_.empty()) {
        return false;
    }
    if (!splitName_.empty() && !EqualsIgnoringCase(splitName_, entry.DestName)) {
        return false;
    }
    // A piece marked split expects another; the first unmarked one ends the file. For three pieces
    // of APP.EXE marked split, split and unmarked, the name is kept after the first two and
    // emptied after the third.
    splitName_ = entry.IsSplit ? entry.DestName : std::string();
    return true;
}

bool SetupList::ParseDestination(std::string_view line, std::size_t& position, FileEntry& entry) {
    std::string_view field;
    if (!TakeCommaField(line, position, field)) {
        return false;
    }
    // Tested on the raw field, since expansion replaces the macro with the directory.
    entry.IsSystemFile = ContainsIgnoringCase(field, kSystemFileMacro);
    std::string expanded = ExpandPathMacro(field);
    // No file of the host has a longer path: the line cannot name a place to install to.
    if (expanded.size() + 1 + entry.DestName.size() >= PATH_MAX) {
        return false;
    }
    // Entries that share a directory follow one another: its checks (a file of that name,
    // the drive readable) are made once for the run of them. What happens to the directory
    // afterwards is met by the copy itself, with its own messages.
    if (expanded != qualifiedText_ || qualifiedDirectory_.empty()) {
        // The text is handed over before it is moved into the cache below. An empty result means
        // the directory was refused; it also makes the next entry ask again instead of reusing the
        // refusal.
        qualifiedDirectory_ = qualifier_.QualifyDirectory(expanded, false, false);
        qualifiedText_ = std::move(expanded);
    }
    entry.DestDir = qualifiedDirectory_;
    return !entry.DestDir.empty() && !StartsWithDoubleSeparator(entry.DestDir);
}

}  // namespace setup
