#pragma once
// Reading a whole file with plain reads. A file stream throws when a read fails (a failing
// disk, a /proc file of a process that has just ended); here that is an error to report.
#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace platform {

// The file's bytes, or why they could not be read (the failure's subject is the file).
[[nodiscard]] Result<std::string> ReadFileBytes(const std::filesystem::path& file);

}  // namespace platform
