// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/about/AboutTexts.h"

namespace quantavo {

// Builds the about box's strings from raw numbers with the standard library alone; FreeMemoryText
// rounds down to whole kilobytes and leaves the digit grouping to GroupedNumber.
std::string WindowsVersionText(std::uint16_t versionWord, bool nt) {
    // The major number sits in the low byte, so 0x5F03 reads as 3.95.
    const unsigned major = versionWord & 0xFFU;
    const unsigned minor = versionWord >> 8U;
    std::string text(nt ? kWindowsNtPrefix : kWindowsPrefix);
    text += std::to_string(major);
    text += '.';
    if (minor < 10) {
        text += '0';
    }
    text += std::to_string(minor);
    return text;
}

std::string GroupedNumber(std::uint64_t value) {
    if (value == 0) {
        return {};
    }
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: 14532 gets one before index 2.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

std::string FreeMemoryText(std::uint64_t freeBytes) {
    constexpr std::uint64_t kKilobyte = 1024;
    return GroupedNumber(freeBytes / kKilobyte) + std::string(kKilobyteSuffix);
}

}  // namespace quantavo
