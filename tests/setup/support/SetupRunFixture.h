// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A setup run on a temporary drive map: A: removable, C: fixed, W: the Windows directory
// holding SETUP.LST. Volumes answer from a table so sizes and units can be chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "setup/system/Drives.h"
#include "platform/Profile.h"
#include "setup/system/testing/TempDriveMap.h"
#include "setup/engine/testing/StandardGlobals.h"
#include "setup/engine/Destination.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/SetupListDrives.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SupportLibrary.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "tests/support/TestFiles.h"

namespace quantavo::testing {

using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;

inline constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;

class ScriptedDiskSpaceDialog : public setup::IDiskSpaceDialog {
public:
    setup::Flow<int> ShowDiskSpace(const std::vector<setup::DiskSpaceRow>& rows) override {
        shown.push_back(rows);
        return answer;
    }
    int answer = 2;  // Change Drive
    std::vector<std::vector<setup::DiskSpaceRow>> shown;
};

class SetupRunFixture : public ::testing::Test {
protected:
    SetupRunFixture() {
        quantavo::testing::UseStandardGlobals(run.Globals);
        Rebuild();
    }

    // Drives, support library, checks and list over the map as it stands now.
    void Rebuild() {
        list.reset();
        destination.reset();
        support.reset();
        driveTypes.reset();
        drives = std::make_unique<platform::DrivePlatform>(
            map.Config(), map.WindowsDirectory(),
            [this](const std::filesystem::path& directory) -> platform::Result<platform::VolumeStats> {
                // A folder is on the volume of its nearest folder that has one, as mounts are.
                platform::VolumeStats stats{4096, 4096, 1ULL << 28};
                for (std::filesystem::path at = directory;; at = at.parent_path()) {
                    if (const auto found = volumes.find(at); found != volumes.end()) {
                        stats = found->second;
                        break;
                    }
                    if (at == at.parent_path()) {
                        break;
                    }
                }
                return stats;
            });
        support = std::make_unique<setup::SupportLibrary>(*drives);
        driveTypes = std::make_unique<setup::PlatformDriveTypes>(*drives);
        destination = std::make_unique<setup::Destination>(run, *drives, *support, ui, spaceDialog,
                                                           [this](const char* name) -> std::optional<std::string> {
                                                               const auto found = environment.find(name);
                                                               if (found == environment.end()) {
                                                                   return std::nullopt;
                                                               }
                                                               return found->second;
                                                           });
        list = std::make_unique<setup::SetupList>(profiles, map.WindowsDirectory() / "SETUP.LST", run.Globals,
                                                  *driveTypes, *destination, ui);
    }

    // A drive whose volume has the given unit and free bytes.
    void SetVolume(char letter, std::uint64_t unit, std::uint64_t freeBytes) {
        if (map.HostDirectory(letter).empty()) {
            map.Map(letter);
        }
        volumes[map.HostDirectory(letter)] = platform::VolumeStats{unit, unit, freeBytes / unit};
        Rebuild();
    }

    // SETUP.LST with a [Files] section of File1, File2, ... and extra "key=value" lines.
    void WriteList(const std::vector<std::string>& fileLines, const std::vector<std::string>& extraLines = {}) {
        std::ofstream out(map.WindowsDirectory() / "SETUP.LST", std::ios::trunc);
        out << "[Setup]\r\nTitle=Quantavo\r\n\r\n[Files]\r\n";
        for (std::size_t i = 0; i < fileLines.size(); ++i) {
            out << "File" << (i + 1) << '=' << fileLines[i] << "\r\n";
        }
        for (const std::string& line : extraLines) {
            out << line << "\r\n";
        }
    }

    // The host file behind a drive letter and a relative name.
    [[nodiscard]] std::filesystem::path HostFile(char letter, const std::string& relative) const {
        return map.HostDirectory(letter) / relative;
    }

    [[nodiscard]] const platform::MessageRequest& Box(std::size_t index) const { return ui.boxes.shown.at(index); }

    quantavo::testing::TempDriveMap map;
    std::map<std::filesystem::path, platform::VolumeStats> volumes;
    std::map<std::string, std::string> environment;
    quantavo::testing::ScriptedSetupUi ui;
    ScriptedDiskSpaceDialog spaceDialog;
    platform::ProfileService profiles;
    setup::SetupRun run;
    std::unique_ptr<platform::DrivePlatform> drives;
    std::unique_ptr<setup::SupportLibrary> support;
    std::unique_ptr<setup::PlatformDriveTypes> driveTypes;
    std::unique_ptr<setup::Destination> destination;
    std::unique_ptr<setup::SetupList> list;
};

}  // namespace quantavo::testing
