// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Files for tests: a temporary directory that removes itself, and whole files read and
// written as bytes.
#include <filesystem>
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
// Creates or truncates the file (and its missing directories) and writes the bytes; throws on failure.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quantavo::testing
