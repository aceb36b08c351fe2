#pragma once
// Small helpers shared by the drive services: letter case, owned file descriptors,
// numbered files.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drive_text {

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The lower-case form of the byte at i of a UTF-8 text, for the letters Windows-1252 has:
// ASCII, and the capitals of U+00C0-U+00DE (not U+00D7), U+0152, U+0160, U+0178 and U+017D.
// Each of those has a small letter of the same UTF-8 length, so a text and its lower-case
// form line up byte for byte.
inline char LowerByteAt(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
        return AsciiLower(text[i]);
    }
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (byte == 0xC5 && next == 0xB8) {
        return static_cast<char>(0xC3);  // U+0178 becomes U+00FF
    }
    const auto lead = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0u;
    if (lead == 0xC3 && byte >= 0x80 && byte <= 0x9E && byte != 0x97) {
        return static_cast<char>(byte + 0x20);
    }
    if (lead == 0xC5 && (byte == 0x92 || byte == 0xA0 || byte == 0xBD || byte == 0xB8)) {
        return static_cast<char>(byte == 0xB8 ? 0xBF : byte + 1);
    }
    return text[i];
}

inline std::string Lowered(std::string_view text) {
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        result[i] = LowerByteAt(text, i);
    }
    return result;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerByteAt(a, i) != LowerByteAt(b, i)) {
            return false;
        }
    }
    return true;
}

inline bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

inline bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return Lowered(text).find(Lowered(part)) != std::string::npos;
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
// The same search for any way of taking a name: take returns false with errno EEXIST when
// the name is in use. The number and path taken, or nullopt (errno set).
std::optional<NumberedFile> TakeNumberedName(const std::filesystem::path& directory, std::string_view stem,
                                             std::string_view suffix,
                                             const std::function<bool(const std::filesystem::path&)>& take);
std::string HexNumber(unsigned number);

// The directories of PATH in order, empty entries left out.
std::vector<std::filesystem::path> SearchPathDirectories();

}  // namespace platform::drive_text
