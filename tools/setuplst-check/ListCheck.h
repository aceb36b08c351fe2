// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// One check of a SETUP.LST: the setup keys, then one line per file entry and per remote
// entry, as the setup program would read them.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace platform {
class DrivePlatform;
class ProfileService;
}  // namespace platform

namespace setuplst_check {

struct CheckOptions {
    std::filesystem::path listFile;
    // Host directories, or Windows paths with a drive letter.
    std::optional<std::string> sourceDir;
    std::optional<std::string> destDir;
    // Set: an installation record to list instead of a list.
    std::optional<std::filesystem::path> installedRecord;
};

inline constexpr int kListOk = 0;
inline constexpr int kListRejected = 1;

// Writes the listing to out and the setup program's messages to messages; returns
// kListOk or kListRejected.
int CheckList(const CheckOptions& options, platform::ProfileService& profiles, platform::DrivePlatform& drives,
              std::ostream& out, std::ostream& messages);

}  // namespace setuplst_check
