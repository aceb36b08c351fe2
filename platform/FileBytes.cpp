#include "platform/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OwnedFd.h"

namespace platform {

Result<std::string> ReadFileBytes(const std::filesystem::path& file) {
    OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return FailFromErrno(errno, file.string());
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return bytes;
        } else if (errno != EINTR) {
            return FailFromErrno(errno, file.string());
        }
    }
}

}  // namespace platform
