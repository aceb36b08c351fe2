#include "setup/engine/ConfigUpdates.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/Cp1252.h"
#include "setup/system/Drives.h"
#include "platform/TextCase.h"
#include "platform/ProfileFiles.h"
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

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return in.bad() ? std::nullopt : std::optional(std::move(bytes));
}

std::string BackupName(unsigned number) {
    char name[16];
    std::snprintf(name, sizeof name, "SYSTEM.%03u", number);
    return name;
}

}  // namespace

bool MoveFileAcrossVolumes(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) {
        return true;
    }
    if (error != std::errc::cross_device_link) {
        return false;
    }
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) {
        fs::remove(to, error);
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
    if (current.size() <= 1) {
        profiles_.WriteString(winIni, "Btrieve", "OPTIONS", std::string(kBtrieveOptionsPrefix) + btrieveTrnPath);
    }
}

void ConfigUpdates::EnsureShareDriver(std::string_view setupTitle) {
    if (system_.GetWinPlatform() & (kWinPlatform95 | kWinPlatformNT)) {
        return;
    }
    // The profile service writes through at once, so no cached profile write can be pending
    // for SYSTEM.INI when it is read directly here.
    if (!AddShareDriverLine()) {
        ui_.ShowMessage(LoadText(text::ShareDriverNeeded), message_parts::kExclamationOk, setupTitle);
    }
}

// True when the line was there already or has been added; false on any failure, with a
// SYSTEM.INI still in place (the old one put back from its backup if need be).
bool ConfigUpdates::AddShareDriverLine() {
    const auto systemIni = system_.WindowsFile(kSystemIni);
    const auto bytes = ReadWholeFile(systemIni);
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
    const auto temporary = system_.GetTempFileName();
    if (!temporary) {
        return false;
    }
    const bool replaced = platform::WriteFileDurably(*temporary, WithDriverLine(lines, place.linesBefore)) &&
                          ReplaceKeepingBackup(*temporary, systemIni);
    std::error_code ignored;
    fs::remove(*temporary, ignored);  // already gone when it was moved into place
    return replaced;
}

// The old file becomes the next free SYSTEM.nnn and the new one takes its place; when the
// new one cannot be put there, the old one goes back, so a SYSTEM.INI always remains.
bool ConfigUpdates::ReplaceKeepingBackup(const fs::path& newFile, const fs::path& systemIni) {
    std::error_code ignored;
    fs::permissions(newFile, fs::status(systemIni, ignored).permissions(), ignored);
    unsigned number = 0;
    while (fs::exists(system_.WindowsFile(BackupName(number)), ignored)) {
        ++number;
    }
    const auto backup = system_.WindowsFile(BackupName(number));
    std::error_code error;
    fs::rename(systemIni, backup, error);
    if (error) {
        return false;
    }
    if (system_.MoveFile(newFile, systemIni)) {
        return true;
    }
    fs::remove(systemIni, ignored);
    fs::rename(backup, systemIni, ignored);
    return false;
}

std::filesystem::path SystemConfigPlatform::WindowsFile(std::string_view name) const {
    auto path = drives_.WindowsDirectoryPath();
    if (!path.ends_with('\\')) {
        path += '\\';
    }
    return drives_.HostPath(path + std::string(name)).value_or(drives_.WindowsDirectoryHost() / std::string(name));
}

std::optional<std::filesystem::path> SystemConfigPlatform::GetTempFileName() {
    const auto name = drives_.GetTempFileName(0, "", 0);
    return name ? drives_.HostPath(name->path) : std::nullopt;
}

}  // namespace setup
