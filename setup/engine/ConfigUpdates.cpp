// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/ConfigUpdates.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "setup/system/Drives.h"
#include "platform/TextCase.h"
#include "platform/AtomicFile.h"
#include "setup/system/FileFacts.h"
#include "setup/engine/MessageParts.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SetupTexts.h"

namespace setup {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSystemIni = "SYSTEM.INI";
constexpr std::string_view kEnhancedSection = "[386ENH]";
constexpr std::string_view kDevicePrefix = "DEVICE=";
constexpr std::string_view kShareDriver = "VSHARE.386";
constexpr std::string_view kBtrieveSection = "Btrieve";
constexpr std::string_view kBtrieveKey = "OPTIONS";

using platform::text::ContainsIgnoringCase;
using platform::text::StartsWithIgnoringCase;

// One line of the file as read: its text and the line ending that followed it.
struct TextLine {
    std::string_view text;
    std::string_view ending;
};

std::vector<TextLine> SplitLines(std::string_view bytes) {
    std::vector<TextLine> lines;
    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        auto line = bytes.substr(0, newline == std::string_view::npos ? bytes.size() : newline + 1);
        bytes.remove_prefix(line.size());
        const std::size_t endingLength = line.ends_with("\r\n") ? 2 : line.ends_with('\n') ? 1 : 0;
        lines.push_back({line.substr(0, line.size() - endingLength), line.substr(line.size() - endingLength)});
    }
    return lines;
}

// A device line names the share driver only before any ";" comment.
bool NamesShareDriver(std::string_view line) {
    if (!StartsWithIgnoringCase(line, kDevicePrefix)) {
        return false;
    }
    auto value = line.substr(line.find('=') + 1);
    value = value.substr(0, value.find(';'));
    return ContainsIgnoringCase(value, kShareDriver);
}

// Where the driver line goes: after this many lines (the [386Enh] header and the lines of
// its section). Nothing when the section is missing or its header is the file's last line.
struct DriverLineSearch {
    bool sectionFound = false;
    bool alreadyPresent = false;
    std::size_t linesBefore = 0;
};

DriverLineSearch FindDriverLinePlace(const std::vector<TextLine>& lines) {
    DriverLineSearch search;
    const auto header = std::find_if(lines.begin(), lines.end(), [](const TextLine& line) {
        return StartsWithIgnoringCase(line.text, kEnhancedSection);
    });
    if (header == lines.end() || std::next(header) == lines.end()) {
        return search;
    }
    search.sectionFound = true;
    auto line = std::next(header);
    for (; line != lines.end() && !line->text.starts_with('['); ++line) {
        if (NamesShareDriver(line->text)) {
            search.alreadyPresent = true;
            break;
        }
    }
    search.linesBefore = static_cast<std::size_t>(line - lines.begin());
    return search;
}

std::string WithDriverLine(const std::vector<TextLine>& lines, std::size_t linesBefore) {
    const auto newline = lines.front().ending.empty() ? std::string_view("\r\n") : lines.front().ending;
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == linesBefore) {
            bytes += std::string(kDevicePrefix) + std::string(kShareDriver) + std::string(newline);
        }
        bytes += lines[i].text;
        // A last line without an ending gets one when the driver line follows it.
        bytes += (lines[i].ending.empty() && i + 1 == linesBefore) ? newline : lines[i].ending;
    }
    if (linesBefore == lines.size()) {
        bytes += std::string(kDevicePrefix) + std::string(kShareDriver) + std::string(newline);
    }
    return bytes;
}

std::string BackupName(unsigned number) {
    char name[16];
    std::snprintf(name, sizeof name, "SYSTEM.%03u", number);
    return name;
}

}  // namespace

std::optional<std::string> WithoutShareDriverLine(std::string_view bytes) {
    const auto lines = SplitLines(bytes);
    const auto place = FindDriverLinePlace(lines);
    if (!place.alreadyPresent) {
        return std::nullopt;
    }
    const auto& found = lines[place.linesBefore];
    if (!platform::text::EqualsIgnoringCase(found.text, std::string(kDevicePrefix) + std::string(kShareDriver))) {
        return std::nullopt;  // the user's own line naming the driver
    }
    std::string without;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != place.linesBefore) {
            without += lines[i].text;
            without += lines[i].ending;
        }
    }
    return without;
}

bool SyncDirectoryOf(const fs::path& file) {
    const auto directory = file.parent_path();
    return platform::SyncFolder(directory.empty() ? fs::path(".") : directory);
}

bool MoveFileAcrossVolumes(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) {
        return true;
    }
    if (error != std::errc::cross_device_link) {
        return false;
    }
    // A whole, flushed copy beside the target replaces it in one rename.
    const auto bytes = platform::ReadRegularFile(from);
    const auto copy = fs::path(to).concat(".partial");
    if (!bytes || !platform::WriteFileDurably(copy, *bytes)) {
        fs::remove(copy, error);
        return false;
    }
    fs::permissions(copy, fs::status(from, error).permissions(), error);
    fs::rename(copy, to, error);
    if (error) {
        fs::remove(copy, error);
        return false;
    }
    fs::remove(from, error);
    return true;
}

void ConfigUpdates::WriteBtrieveOptions(std::string& btrieveTrnPath, std::string_view destDir) {
    if (btrieveTrnPath.empty()) {
        btrieveTrnPath = std::string(destDir) + std::string(kBtrieveTransactionFile);
    }
    const auto winIni = system_.WindowsFile("WIN.INI");
    // The length that counts is in characters of the file, not UTF-8 bytes.
    const auto current = platform::Utf8ToCp1252(profiles_.ReadString(winIni, "Btrieve", "OPTIONS", "1"));
    if (current.size() > 1) {
        return;
    }
    const auto keys = profiles_.ReadKeys(winIni, kBtrieveSection);
    const bool hadKey = std::any_of(keys.begin(), keys.end(), [](const std::string& key) {
        return platform::text::EqualsIgnoringCase(key, kBtrieveKey);
    });
    RecordedSetting change{"WIN.INI",
                           std::string(kBtrieveSection),
                           std::string(kBtrieveKey),
                           hadKey ? std::optional(platform::Cp1252ToUtf8(current)) : std::nullopt,
                           std::string(kBtrieveOptionsPrefix) + btrieveTrnPath,
                           ""};
    // The file as it was is kept so that undoing the run leaves it byte for byte as it was; a
    // backup name already taken is someone else's, and the value alone is put back then.
    const auto backup = winIni.parent_path() / platform::BackupName(winIni.filename().string());
    std::error_code ignored;
    if (fs::is_regular_file(winIni, ignored) && !fs::exists(fs::symlink_status(backup, ignored))) {
        change.Backup = backup.filename().string();
    }
    if (!Journal(change) || (!change.Backup.empty() && !platform::KeepBackup(winIni))) {
        return;
    }
    if (profiles_.WriteString(winIni, kBtrieveSection, kBtrieveKey, change.NewValue)) {
        changes_.push_back(std::move(change));
    }
}

void ConfigUpdates::EnsureShareDriver(std::string_view setupTitle) {
    if (system_.GetWinPlatform() & (kWinPlatform95 | kWinPlatformNT)) {
        return;
    }
    // The profile service writes through at once, so no cached profile write can be pending
    // for SYSTEM.INI when it is read directly here.
    if (!AddShareDriverLine()) {
        ui_.ShowMessage(LoadText(text::ShareDriverNeeded), message_parts::kExclamationOk, setupTitle,
                        text::ShareDriverNeeded);
    }
}

// True when the line was there already or has been added; false on any failure, with a
// SYSTEM.INI still in place (the old one put back from its backup if need be).
bool ConfigUpdates::AddShareDriverLine() {
    const auto systemIni = system_.WindowsFile(kSystemIni);
    const auto bytes = platform::ReadRegularFile(systemIni);
    if (!bytes) {
        return false;
    }
    const auto lines = SplitLines(*bytes);
    const auto place = FindDriverLinePlace(lines);
    if (place.alreadyPresent) {
        return true;
    }
    if (!place.sectionFound) {
        return false;
    }
    const RecordedSetting change{std::string(kSystemIni),   "386Enh",        "DEVICE", std::nullopt,
                                 std::string(kShareDriver), FreeBackupName()};
    if (!Journal(change)) {
        return false;
    }
    const auto temporary = system_.GetTempFileName();
    if (!temporary) {
        return false;
    }
    const bool replaced =
        platform::WriteFileDurably(*temporary, WithDriverLine(lines, place.linesBefore)).has_value() &&
        ReplaceKeepingBackup(*temporary, systemIni, system_.WindowsFile(change.Backup));
    if (replaced) {
        changes_.push_back(change);
    }
    std::error_code ignored;
    fs::remove(*temporary, ignored);  // already gone when it was moved into place
    return replaced;
}

// The old file gets a second name, the next free SYSTEM.nnn, and only then does the new one
// replace it in a single rename: at any moment a whole SYSTEM.INI is in place.
bool ConfigUpdates::ReplaceKeepingBackup(const fs::path& newFile, const fs::path& systemIni, const fs::path& backup) {
    std::error_code ignored;
    fs::permissions(newFile, fs::status(systemIni, ignored).permissions(), ignored);
    // The backup's name is the one journalled: taken meanwhile, it is no backup of ours.
    if (::link(systemIni.c_str(), backup.c_str()) != 0) {
        // A file system without hard links (a FAT volume) gets a copy.
        std::error_code error;
        if ((errno != EPERM && errno != EOPNOTSUPP) ||
            !fs::copy_file(systemIni, backup, fs::copy_options::none, error)) {
            return false;
        }
    }
    if (!system_.MoveFile(newFile, systemIni)) {
        fs::remove(backup, ignored);  // SYSTEM.INI is as it was
        return false;
    }
    return SyncDirectoryOf(systemIni);
}

std::string ConfigUpdates::FreeBackupName() const {
    for (unsigned number = 0;; ++number) {
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(system_.WindowsFile(BackupName(number)), ignored))) {
            return BackupName(number);
        }
    }
}

bool ConfigUpdates::Journal(const RecordedSetting& change) const { return !journal_ || journal_(change).has_value(); }

std::filesystem::path SystemConfigPlatform::WindowsFile(std::string_view name) const {
    auto path = drives_.WindowsDirectoryPath();
    if (!path.ends_with('\\')) {
        path += '\\';
    }
    return drives_.HostPath(path + std::string(name)).value_or(drives_.WindowsDirectoryHost() / std::string(name));
}

std::optional<std::filesystem::path> SystemConfigPlatform::GetTempFileName() {
    const auto name = drives_.GetTempFileName(0, "", 0);
    if (!name) {
        return std::nullopt;
    }
    const auto host = drives_.HostPath(name->path);
    return host ? std::optional<std::filesystem::path>(*host) : std::nullopt;
}

}  // namespace setup
