// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/DriveText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform::drive_text {

// Finds unused numbered file names and splits PATH into directories. CreateNumberedFile hands
// TakeNumberedName a callback that opens the candidate exclusively, so testing a name and claiming
// it are one step; the descriptor comes back through the captured fd and is then the caller's to
// close. HexNumber supplies the four digits from the low 16 bits: 0x1234A becomes 234A.
std::string HexNumber(unsigned number) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", number & 0xFFFFu);
    return text;
}

std::optional<NumberedFile> TakeNumberedName(const std::filesystem::path& directory, std::string_view stem,
                                             std::string_view suffix,
                                             const std::function<bool(const std::filesystem::path&)>& take) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The process id is mixed in so that processes starting at the same moment tend to begin at
    // different numbers.
    unsigned number = static_cast<unsigned>(now ^ ::getpid()) & 0xFFFFu;
    // Wraps from FFFF to 0000, so one pass meets each 16-bit value once; zero is passed over.
    for (unsigned attempt = 0; attempt < 0x10000u; ++attempt, number = (number + 1) & 0xFFFFu) {
        if (number == 0) {
            continue;
        }
        std::filesystem::path path = directory / (std::string(stem) + HexNumber(number) + std::string(suffix));
        if (take(path)) {
            return NumberedFile{-1, number, std::move(path)};
        }
        // Another number helps only when the name is in use, so take must set errno whenever it
        // returns false.
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

std::optional<NumberedFile> CreateNumberedFile(const std::filesystem::path& directory, std::string_view stem,
                                               std::string_view suffix) {
    int fd = -1;
    auto taken = TakeNumberedName(directory, stem, suffix, [&fd](const std::filesystem::path& path) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (taken) {
        taken->fd = fd;
    }
    return taken;
}

std::vector<std::filesystem::path> SearchPathDirectories() {
    std::vector<std::filesystem::path> directories;
    const char* path = std::getenv("PATH");
    std::string_view entries = path ? path : "";
    while (!entries.empty()) {
        const std::size_t colon = entries.find(':');
        // A colon at position 0 marks an empty entry: "/bin::/opt" yields /bin and /opt.
        if (colon != 0) {
            directories.emplace_back(std::string(entries.substr(0, colon)));
        }
        entries = colon == std::string_view::npos ? std::string_view() : entries.substr(colon + 1);
    }
    return directories;
}

}  // namespace platform::drive_text
