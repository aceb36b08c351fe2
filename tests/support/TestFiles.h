// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Files for tests: a temporary directory that removes itself, whole files read and written
// as bytes, and a folder's whole tree.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace quantavo::testing {

class TempDirectory {
public:
    // A new, empty directory named after prefix in the system's temporary folder.
    explicit TempDirectory(std::string_view prefix);
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Every path below the folder, relative to it, with the bytes of its file ("/" for a folder,
// "->" and the target for a link): a folder's whole state, to compare before and after.
std::map<std::string, std::string> FolderTree(const std::filesystem::path& folder);
// Creates or truncates the file (and its missing directories) and writes the bytes; throws on failure.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quantavo::testing
