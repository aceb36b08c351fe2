// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The about box's texts and the formats of its system information: plain C++.
#include <cstdint>
#include <string>
#include <string_view>

namespace quantavo {

inline constexpr std::string_view kAboutCaptionPrefix = "About ";
inline constexpr std::string_view kAboutCaptionSuffix = " ...";
inline constexpr std::string_view kThanksPrefix = "Thank you for using ";
inline constexpr std::string_view kThanksSuffix = " !";
inline constexpr std::string_view kWindowsPrefix = "Microsoft Windows ";
inline constexpr std::string_view kWindowsNtPrefix = "Microsoft Windows NT ";
inline constexpr std::string_view kStandardMode = "Standard";
inline constexpr std::string_view kEnhancedMode = "Enhanced";
inline constexpr std::string_view kCpu286 = "80286";
inline constexpr std::string_view kCpu386 = "80386";
inline constexpr std::string_view kCpu486 = "80486 or higher";
inline constexpr std::string_view kPresent = "Present";
inline constexpr std::string_view kNotPresent = "Not Present";
inline constexpr std::string_view kKilobyteSuffix = "K";
// The values shown until the facts replace them.
inline constexpr std::string_view kVersionDesignText = "Windows Version";
inline constexpr std::string_view kModeDesignText = "Windows Mode";
inline constexpr std::string_view kCpuDesignText = "CPU";

inline constexpr std::string_view kInformationCaptions[] = {
    "Operating System:",    "Operating Mode:",        "CPU Type:", "Math Coprocessor:", "Total Free Memory:",
    "Free User Resources:", "Free System Resources:",
};

// The heap information is queried from this version word on (3.10 and later).
inline constexpr std::int16_t kHeapInfoVersion = 0x0310;

// "Microsoft Windows " (or "Microsoft Windows NT ") + major + "." + the minor with at least two
// digits: 3.10, 3.00, 3.95.
std::string WindowsVersionText(std::uint16_t versionWord, bool nt);

// The pattern "###,###,###": thousands separators, no leading zeros, nothing at all for 0.
std::string GroupedNumber(std::uint64_t value);

// Free bytes as kilobytes in that pattern, then "K": 14,532K; under 1024 bytes "K" alone.
std::string FreeMemoryText(std::uint64_t freeBytes);

}  // namespace quantavo
