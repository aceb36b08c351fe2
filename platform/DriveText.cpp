/*
 * Claims an unused numbered name by creating the file itself, so that finding a free name and
 * taking it are a single step.
 */
#include "platform/DriveText.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace platform::drive_text {

std::string HexNumber(unsigned number) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", number & 0xFFFFu);
    return text;
}

std::optional<NumberedFile> CreateNumberedFile(const std::filesystem::path& directory, std::string_view stem,
                                               std::string_view suffix) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    unsigned number = static_cast<unsigned>(now ^ ::getpid()) & 0xFFFFu;
    // The number wraps from FFFF to 0, so the attempts visit each value once wherever they start;
    // 0 is passed over, which leaves 65535 names.
    for (unsigned attempt = 0; attempt < 0x10000u; ++attempt, number = (number + 1) & 0xFFFFu) {
        if (number == 0) {
            continue;
        }
        std::filesystem::path path = directory / (std::string(stem) + HexNumber(number) + std::string(suffix));
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            return NumberedFile{fd, number, std::move(path)};
        }
        // Only a taken name is worth trying another number; an error such as a missing directory
        // would meet the next name too.
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

}  // namespace platform::drive_text
