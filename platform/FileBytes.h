// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Reading a whole file with plain reads. A file stream throws when a read fails (a failing
// disk, a /proc file of a process that has just ended); here that is an error to report.
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace platform {

// The file's bytes, or why they could not be read (the failure's subject is the file).
[[nodiscard]] Result<std::string> ReadFileBytes(const std::filesystem::path& file);

// The largest configuration or answer file read: far beyond any real one.
inline constexpr std::size_t kLargestConfigFile = std::size_t{16} << 20;

// A configuration or answer file another user may have planted: opened without blocking (a
// FIFO with no writer, a device), refused unless it is a regular file of at most mostBytes
// (EFBIG; a folder is EISDIR, anything else ENODEV), then read whole. info, when
// given, receives the file's status as opened.
[[nodiscard]] Result<std::string> ReadRegularFile(const std::filesystem::path& file,
                                                  std::size_t mostBytes = kLargestConfigFile,
                                                  struct stat* info = nullptr);

}  // namespace platform
