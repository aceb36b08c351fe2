// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quantavo::testing {

// Gives tests a scratch directory that lives as long as its object, and whole-file reading and
// writing in binary. FolderTree takes file contents from ReadWholeFile, so an unreadable file
// appears there as empty.
TempDirectory::TempDirectory(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so the pattern must be writable and must
    // end in them.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    // A file system error lands in this variable instead of being thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> FolderTree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto relative = entry.path().lexically_relative(folder).string();
        // The link test comes first because is_directory follows links: a link to a folder would
        // otherwise be recorded as "/".
        tree[relative] = entry.is_symlink()     ? "->" + std::filesystem::read_symlink(entry.path()).string()
                         : entry.is_directory() ? "/"
                                                : ReadWholeFile(entry.path());
    }
    return tree;
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write also leaves the stream failed, so this one check covers them.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace quantavo::testing
