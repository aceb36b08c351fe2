// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// setuplst-check --installed: what an installation record holds, and which of its files
// have changed since the installation.
#include <filesystem>
#include <ostream>

namespace platform {
class DrivePlatform;
}

namespace setuplst_check {

inline constexpr int kInstalledUnchanged = 0;
inline constexpr int kInstalledChanged = 1;  // or the record could not be read

// One tab-separated line per thing the record holds; errors go to messages.
int CheckInstalled(const std::filesystem::path& recordFile, const platform::DrivePlatform& drives, std::ostream& out,
                   std::ostream& messages);

}  // namespace setuplst_check
