#pragma once
// What a file's identity is for an installation record: its size, its last-write time and a
// SHA-256 of its bytes, read through one descriptor so the three describe the same file.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace platform {

struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since the epoch
    std::string sha256;           // 64 lower-case hexadecimal digits
    bool operator==(const FileFacts&) const = default;
};

// The facts of a regular file; a symbolic link or anything but a regular file fails
// (ELOOP, EINVAL) without being followed or read.
[[nodiscard]] Result<FileFacts> ReadFileFacts(const std::filesystem::path& file);

}  // namespace platform
