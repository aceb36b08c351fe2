// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Small helpers shared by the drive services: path separators, numbered files and the
// directories of PATH.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drive_text {

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct NumberedFile {
    int fd = -1;
    unsigned number = 0;
    std::filesystem::path path;
};
// Creates (exclusively) "<stem><4 hex digits><suffix>" in a host directory, trying numbers
// from a time-based start; nullopt when no name is free or the directory refuses (errno set).
std::optional<NumberedFile> CreateNumberedFile(const std::filesystem::path& directory, std::string_view stem,
                                               std::string_view suffix);
// The same search for any way of taking a name: take returns false with errno EEXIST when
// the name is in use. The number and path taken, or nullopt (errno set).
std::optional<NumberedFile> TakeNumberedName(const std::filesystem::path& directory, std::string_view stem,
                                             std::string_view suffix,
                                             const std::function<bool(const std::filesystem::path&)>& take);
std::string HexNumber(unsigned number);

// The directories of PATH in order, empty entries left out.
std::vector<std::filesystem::path> SearchPathDirectories();

}  // namespace platform::drive_text
