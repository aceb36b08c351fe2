#pragma once
// Reading a whole file with plain reads. A file stream throws when a read fails (a failing
// disk, a /proc file of a process that has just ended); here that is an error to report.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

// The file's bytes, or nullopt with the reason in error.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file, std::error_code& error);

}  // namespace platform
