#pragma once
// Small helpers shared by the drive services: letter case, owned file descriptors,
// numbered files.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drive_text {

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

inline bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

inline bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char x, char y) { return AsciiLower(x) == AsciiLower(y); }) != text.end();
}

inline std::string Lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = AsciiLower(c);
    }
    return result;
}

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Closes the descriptor it owns.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    ~OwnedFd() { Reset(); }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

struct NumberedFile {
    int fd = -1;
    unsigned number = 0;
    std::filesystem::path path;
};
// Creates (exclusively) "<stem><4 hex digits><suffix>" in a host directory, trying numbers
// from a time-based start; nullopt when no name is free or the directory refuses (errno set).
std::optional<NumberedFile> CreateNumberedFile(const std::filesystem::path& directory,
                                               std::string_view stem, std::string_view suffix);
std::string HexNumber(unsigned number);

// The directories of PATH in order, empty entries left out.
std::vector<std::filesystem::path> SearchPathDirectories();

}  // namespace platform::drive_text
