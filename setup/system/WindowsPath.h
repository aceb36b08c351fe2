// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Windows paths taken apart and put together again, as text alone: no disk is looked at.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kDriveLetters = 26;

// A Windows path taken apart: the drive (0 for A:) and the components below its root.
struct WindowsPathParts {
    int drive = 0;
    std::vector<std::string> components;
};

// "C:\APPS\..\X", "\X" (the current drive), "X" (below the drive's current directory):
// "." and ".." resolved without ever climbing above the root, "/" taken as "\". nullopt for
// text that names no path: empty, "\\server\share", a wildcard or other character a name
// cannot hold, a bad drive letter, or longer than any host path can be.
std::optional<WindowsPathParts> ParseWindowsPath(
    std::string_view text, int currentDrive,
    const std::array<std::vector<std::string>, kDriveLetters>& currentDirectories);

// The fully qualified text: "C:\" for a root, else "C:\APPS\SUB".
std::string FormatWindowsPath(const WindowsPathParts& parts);

}  // namespace platform
