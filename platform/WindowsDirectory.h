#pragma once
#include <filesystem>

namespace platform {

// $QUANTAVO_WINDIR when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/quantavo.
std::filesystem::path WindowsDirectory();
// The SYSTEM subdirectory of the Windows directory.
std::filesystem::path SystemDirectory();

}  // namespace platform
