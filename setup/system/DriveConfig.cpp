// SPDX-License-Identifier: LicenseRef-Quantavo
// The drive configuration: the default letters and what platform.ini adds to them.
#include "setup/system/Drives.h"

#include <cstdlib>
#include <string>

#include "setup/system/DriveLetters.h"
#include "platform/Profile.h"
#include "platform/TextCase.h"

namespace platform {

namespace fs = std::filesystem;

namespace drive_map {

// Builds the table that says which host folder stands behind each drive letter, along with the
// Windows kind to present. ReadDriveConfig starts from DefaultDriveConfig, lays the entries of the
// ini file over it, then applies the drive types and finally the platform kind. Types must come
// after roots, since a type is stored inside a mapping and is dropped for a letter that has none.
// Letters turn into indexes 0 to 25 through DriveIndex, which yields nothing for other characters.
std::optional<int> DriveIndex(char letter) {
    const char upper = text::AsciiUpper(letter);
    if (upper < 'A' || upper > 'Z') {
        return std::nullopt;
    }
    return upper - 'A';
}

// The inverse of DriveIndex, without a range check: 2 gives 'C', and the caller must keep index
// within 0 to 25.
char LetterOf(int index) { return static_cast<char>('A' + index); }

namespace {
// A variable set to the empty string counts as unset, so callers need to test just for an empty
// path.
fs::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? fs::path(value) : fs::path();
}
}  // namespace

fs::path DefaultDriveC() {
    fs::path data = EnvPath("XDG_DATA_HOME");
    if (data.empty()) {
        const fs::path home = EnvPath("HOME");
        if (home.empty()) {
            return {};
        }
        data = home / ".local" / "share";
    }
    return data / "quantavo" / "drive_c";
}

}  // namespace drive_map

namespace {

using drive_map::DefaultDriveC;
using drive_map::DriveIndex;
using drive_map::LetterOf;
using text::EqualsIgnoringCase;

constexpr const char* kConfigFile = "platform.ini";

struct NamedDriveType {
    std::string_view name;
    DriveType type;
};
constexpr NamedDriveType kDriveTypeNames[] = {{"fixed", DriveType::Fixed},
                                              {"removable", DriveType::Removable},
                                              {"remote", DriveType::Remote},
                                              {"cdrom", DriveType::CdRom}};

std::optional<DriveType> DriveTypeNamed(std::string_view name) {
    for (const auto& named : kDriveTypeNames) {
        if (EqualsIgnoringCase(named.name, name)) {
            return named.type;
        }
    }
    return std::nullopt;
}

// A name that matches nothing, the empty one included, means NT. For the 3.x family the first
// character decides, so the minor version has no effect.
PlatformKind PlatformKindNamed(std::string_view name) {
    if (EqualsIgnoringCase(name, PlatformKindName(PlatformKind::Windows95))) {
        return PlatformKind::Windows95;
    }
    if (!name.empty() && name.front() == '3') {  // "3.1", "3.11", ...
        return PlatformKind::Windows3x;
    }
    return PlatformKind::WindowsNT;
}

}  // namespace

std::string_view DriveTypeName(DriveType type) {
    for (const auto& named : kDriveTypeNames) {
        if (named.type == type) {
            return named.name;
        }
    }
    return kDriveTypeNames[0].name;
}

std::string_view PlatformKindName(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::Windows3x: return "3.1";
    case PlatformKind::Windows95: return "95";
    case PlatformKind::WindowsNT: break;
    }
    return "NT";
}

DriveConfig DefaultDriveConfig(const fs::path& windowsDirectory) {
    DriveConfig config;
    config.drives['W' - 'A'] = DriveMapping{windowsDirectory, DriveType::Fixed};
    // With neither XDG_DATA_HOME nor HOME there is no folder to offer, and C: stays unmapped.
    if (fs::path driveC = DefaultDriveC(); !driveC.empty()) {
        config.drives['C' - 'A'] = DriveMapping{driveC, DriveType::Fixed};
    }
    config.drives['Z' - 'A'] = DriveMapping{"/", DriveType::Fixed};
    return config;
}

DriveConfig ReadDriveConfig(ProfileService& profiles, const fs::path& windowsDirectory) {
    DriveConfig config = DefaultDriveConfig(windowsDirectory);
    const fs::path file = windowsDirectory / kConfigFile;
    for (const std::string& key : profiles.ReadKeys(file, "Drives")) {
        // A key that is not a single letter is skipped. So is an empty value, which therefore
        // cannot unmap a default drive.
        const auto index = key.size() == 1 ? DriveIndex(key[0]) : std::nullopt;
        const std::string root = profiles.ReadString(file, "Drives", key, "");
        if (index && !root.empty()) {
            fs::path host(root);
            // Replaces the whole mapping, the default one included. A relative root is taken from
            // the Windows directory: "c" under /opt/win becomes /opt/win/c.
            config.drives[*index] = DriveMapping{host.is_relative() ? windowsDirectory / host : host};
        }
    }
    for (int index = 0; index < 26; ++index) {
        auto& mapping = config.drives[index];
        const std::string typeName = profiles.ReadString(file, "DriveTypes", std::string(1, LetterOf(index)), "");
        if (mapping && !typeName.empty()) {
            // An unknown type name gives Fixed instead of failing the whole configuration.
            mapping->type = DriveTypeNamed(typeName).value_or(DriveType::Fixed);
        }
    }
    config.kind = PlatformKindNamed(
        profiles.ReadString(file, "Platform", "Kind", PlatformKindName(PlatformKind::WindowsNT)));
    return config;
}

}  // namespace platform
