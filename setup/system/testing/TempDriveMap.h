// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A throw-away drive map for tests: a temporary folder holding a Windows directory
// with a platform.ini and one folder per mapped drive. Removed again on destruction.
#include <filesystem>
#include <memory>
#include <string>

#include "setup/system/Drives.h"

namespace quantavo::testing {

class TempDriveMap {
public:
    // A: is mapped to a removable folder and C: to a fixed one; W: is the Windows directory.
    TempDriveMap();
    ~TempDriveMap();
    TempDriveMap(const TempDriveMap&) = delete;
    TempDriveMap& operator=(const TempDriveMap&) = delete;

    // Maps a letter to a new empty folder (or re-types it) and rewrites platform.ini;
    // returns the folder.
    std::filesystem::path Map(char letter, platform::DriveType type = platform::DriveType::Fixed);
    // Maps a letter to an existing host directory.
    void MapTo(char letter, const std::filesystem::path& hostDirectory,
               platform::DriveType type = platform::DriveType::Fixed);
    void SetKind(platform::PlatformKind kind);

    [[nodiscard]] const std::filesystem::path& Root() const;
    [[nodiscard]] const std::filesystem::path& WindowsDirectory() const;
    // The folder a letter is mapped to here (empty when unmapped).
    [[nodiscard]] std::filesystem::path HostDirectory(char letter) const;

    // The drive configuration as written, for a DrivePlatform built without a profile.
    [[nodiscard]] platform::DriveConfig Config() const;
    // A platform over this map (reads platform.ini through a profile service of its own).
    [[nodiscard]] std::unique_ptr<platform::DrivePlatform> MakePlatform() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quantavo::testing
