// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/DirectoryNameCache.h"

#include <dirent.h>

namespace platform::drive_map {

// Probes and lists host directories, turning a listing into a table keyed by lower-case name; the
// lstat here does not follow links, so a dangling link still counts as an existing name.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void AppendChild(std::string& path, std::string_view name) {
    // An empty path gets no slash, so the result stays relative; "/" with "usr" gives "/usr", not
    // "//usr".
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
}

std::string Child(const std::string& directory, std::string_view name) {
    std::string path;
    // The extra one is for the slash, so the appends below need no further allocation.
    path.reserve(directory.size() + 1 + name.size());
    path = directory;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::optional<DirectoryNames> ScanDirectory(const std::string& directory, const struct stat& info) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        return std::nullopt;
    }
    DirectoryNames names;
    // The caller took this status before the listing, so a change made during the read normally
    // leaves a stamp that no longer matches, and the next lookup scans again.
    names.Stamp(info);
    while (const dirent* entry = ::readdir(dir)) {
        names.Add(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace platform::drive_map
