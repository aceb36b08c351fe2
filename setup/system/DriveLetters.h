// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Drive letters and the drive this layer owns, shared by the drive map's pieces.
#include <filesystem>
#include <optional>

namespace platform::drive_map {

// 0 for A: ... 25 for Z:, in either letter case; nullopt for any other character.
std::optional<int> DriveIndex(char letter);
char LetterOf(int index);
// ${XDG_DATA_HOME:-$HOME/.local/share}/quantavo/drive_c; empty without a home.
std::filesystem::path DefaultDriveC();

}  // namespace platform::drive_map
