// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Removing many files at once. Where the file system hands a removed file's blocks back to the
// device as it removes it (ext4 without a journal, mounted with discard, say), every removal
// waits for the device; removals running side by side wait together instead of one after the
// other. The folder's lock is held only while the name goes, so removals in one folder overlap
// too.
#include <filesystem>
#include <span>
#include <string>

#include "platform/Result.h"

namespace platform {

struct FileToRemove {
    std::filesystem::path host;
    std::string subject;  // what a failure names
};

// Below this many files they go one by one: starting helpers would cost more than it saves.
inline constexpr std::size_t kFewFilesToRemove = 8;

// Unlinks every file; one that is gone already counts as removed. On a failure no further file
// is started, and the failure named is the first in the list's order of those tried; files
// after it may be gone.
// Nothing is synced: the caller syncs the folders.
[[nodiscard]] Result<> RemoveFiles(std::span<const FileToRemove> files);

}  // namespace platform
