// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Version resources: the fixed file-version block of Windows executables and libraries
// (32/64-bit PE and 16-bit NE images), and the package-metadata note of ELF files turned
// into the same block.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace platform {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// The fixed file-version block: thirteen little-endian 32-bit words, 52 bytes, in
// the order Windows lays them out, so it can be copied over a 52-byte stamp whole.
struct FixedFileInfo {
    std::uint32_t signature = kFixedFileInfoSignature;
    std::uint32_t structVersion = 0x00010000;
    std::uint32_t fileVersionHigh = 0;  // major << 16 | minor
    std::uint32_t fileVersionLow = 0;   // build << 16 | revision
    std::uint32_t productVersionHigh = 0;
    std::uint32_t productVersionLow = 0;
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOs = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateHigh = 0;
    std::uint32_t fileDateLow = 0;

    bool operator==(const FixedFileInfo&) const = default;
};
static_assert(sizeof(FixedFileInfo) == 52);

// A block with the four 16-bit file-version parts (product version the same).
FixedFileInfo MakeFixedFileInfo(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t revision);

// The version block of a file image: from the version resource of a PE or NE file (the
// first resource of the version type), or from the "version" of an ELF ".note.package"
// note ("a.b.c.d", missing parts 0). nullopt for anything else, including damaged or
// truncated images; never reads out of bounds.
std::optional<FixedFileInfo> ParseFixedFileInfo(std::span<const std::byte> image);

// The same for a host file (what GetFileVersionInfoSize, GetFileVersionInfo and
// VerQueryValue with "\" give together). nullopt when the file cannot be read.
std::optional<FixedFileInfo> ReadFixedFileInfo(const std::filesystem::path& hostFile);
// The same for a file open for reading; its position is neither used nor moved.
std::optional<FixedFileInfo> ReadFixedFileInfo(int fd);

}  // namespace platform
