// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Letters compared and folded without regard to case, for the letters Windows-1252 has: the
// character set of every file both programs read and write.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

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

}  // namespace platform::text
