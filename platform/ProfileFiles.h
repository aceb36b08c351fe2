#pragma once
// Writes that reach the disk before they count, shared by the profile service and the
// setup program's configuration updates.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

// Creates or truncates the file, writes the bytes and flushes them to the disk.
bool WriteFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Replaces (or creates) the file by renaming a complete, flushed copy written beside it, so
// the file is always either the old one or the new one; missing directories are made, the
// old file's permissions kept, and a symbolic link stays a link to the replaced file.
// False when the file could not be replaced; it is then untouched and reason says why.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::error_code& reason);

}  // namespace platform
