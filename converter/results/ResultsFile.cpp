#include "converter/results/ResultsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "converter/results/ResultsLog.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"

namespace quantavo {

namespace {

namespace fs = std::filesystem;

// Windows-1252 has one byte per character.
constexpr std::uintmax_t kLargestFile = kResultsCapacity + kLineEnd.size();

std::string WithCrLfBreaks(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
            text.append(kLineEnd);
            ++at;
        } else if (c == '\r' || c == '\n') {
            text.append(kLineEnd);
        } else {
            text += c;
        }
    }
    return text;
}

std::string SystemReason(int error) { return std::generic_category().message(error); }

// The file a save must replace: a symbolic link's final target, so the link stays as it was.
fs::path ReplacedFile(const fs::path& file) {
    std::error_code error;
    fs::path target = file;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, error)); ++hops) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Permissions for the new file: those of the file it replaces, else what the user's umask
// gives a new file.
mode_t NewFileMode(const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        return old.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

ResultsFileRead ReadResultsFile(const fs::path& file) {
    ResultsFileRead read;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        read.status = ResultsFileRead::Status::Missing;
        return read;
    }
    if (size > kLargestFile) {
        read.status = ResultsFileRead::Status::TooLarge;
        return read;
    }
    platform::Result<std::string> content = platform::ReadFileBytes(file);
    if (!content) {
        read.status = ResultsFileRead::Status::Unreadable;
        read.error = SystemReason(content.error().code.value());
        return read;
    }
    std::string bytes = std::move(*content);
    // Every save ends the text with one CR LF; it is not part of the text.
    if (bytes.ends_with(kLineEnd)) {
        bytes.resize(bytes.size() - kLineEnd.size());
    }
    if (bytes.size() > kResultsCapacity) {
        read.status = ResultsFileRead::Status::TooLarge;
        return read;
    }
    read.text = WithCrLfBreaks(platform::Cp1252ToUtf8(bytes));
    if (CharacterCount(read.text) > kResultsCapacity) {  // bare breaks grew into CR LF
        read.text.clear();
        read.status = ResultsFileRead::Status::TooLarge;
        return read;
    }
    read.status = ResultsFileRead::Status::Read;
    return read;
}

bool WriteResultsFile(const fs::path& file, const std::string& text, std::string& error) {
    const fs::path target = ReplacedFile(file);
    // A short name: a temporary named after a long file name could pass the name length limit.
    std::string temporary = (target.parent_path() / ".qvo-save-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = SystemReason(errno);
        return false;
    }
    const std::string bytes = platform::Utf8ToCp1252(text) + std::string(kLineEnd);
    int failure = 0;
    if (::fchmod(fd, NewFileMode(target)) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        failure = errno;
    }
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.c_str());
        error = SystemReason(failure);
        return false;
    }
    SyncDirectory(target.parent_path());
    error.clear();
    return true;
}

}  // namespace quantavo
