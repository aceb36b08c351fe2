// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <filesystem>
#include <string_view>

namespace platform {

// $QUANTAVO_WINDIR when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/quantavo.
std::filesystem::path WindowsDirectory();
// The SYSTEM subdirectory of the Windows directory.
std::filesystem::path SystemDirectory();

// The file of that name in the directory, matched without regard to letter case as Windows
// matches names ("QUANTAVO.INI" copied from a FAT disk is "quantavo.ini"): the name as it is
// on disk, the exact spelling first; the name as given when no such file is there.
std::filesystem::path FileInDirectory(const std::filesystem::path& directory, std::string_view name);

}  // namespace platform
