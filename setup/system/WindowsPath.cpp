// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/WindowsPath.h"

#include <climits>

#include "setup/system/DriveLetters.h"
#include "setup/system/DriveText.h"

namespace platform {

namespace {

using drive_text::IsSeparator;

bool IsInvalidPathCharacter(char c) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and count as control characters. A colon is refused here because the one after a
    // drive letter is removed before the components are checked.
    return static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '|' || c == '"' || c == '*' ||
           c == '?' || c == ':';
}

}  // namespace

// currentDrive is used as an index without a check, so it must be a valid drive index.
std::optional<WindowsPathParts> ParseWindowsPath(
    std::string_view text, int currentDrive,
    const std::array<std::vector<std::string>, kDriveLetters>& currentDirectories) {
    // No path of the host is longer than PATH_MAX: a longer text names nothing.
    if (text.empty() || text.size() >= PATH_MAX || (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]))) {
        return std::nullopt;
    }
    WindowsPathParts parts;
    parts.drive = currentDrive;
    if (text.size() >= 2 && text[1] == ':') {
        const auto index = drive_map::DriveIndex(text[0]);
        if (!index) {
            return std::nullopt;
        }
        parts.drive = *index;
        text.remove_prefix(2);
    }
    // Without a leading separator the path continues from the current directory of its own drive:
    // "D:x" with D in a\b gives a, b, x.
    if (text.empty() || !IsSeparator(text.front())) {
        parts.components = currentDirectories[parts.drive];
    }
    std::size_t start = 0;
    // Repeated or trailing separators produce empty components, which are dropped below.
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        const std::string_view component = text.substr(start, end - start);
        for (char c : component) {
            if (IsInvalidPathCharacter(c)) {
                return std::nullopt;
            }
        }
        if (component == "..") {
            if (!parts.components.empty()) {
                parts.components.pop_back();  // never above the root
            }
        } else if (!component.empty() && component != ".") {
            parts.components.emplace_back(component);
        }
        start = end + 1;
    }
    return parts;
}

std::string FormatWindowsPath(const WindowsPathParts& parts) {
    std::string text{drive_map::LetterOf(parts.drive), ':'};
    // A bare "C:" would mean the drive's current directory, so the root gets its separator here.
    if (parts.components.empty()) {
        text += '\\';
    }
    for (const std::string& component : parts.components) {
        text += '\\';
        text += component;
    }
    return text;
}

}  // namespace platform
