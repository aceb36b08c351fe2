// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The system facts the about box shows: the Windows-shaped queries (version word, mode flags,
// free memory, heap information) and this machine's own names for what they stand for.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The mode flags.
enum WinFlag : std::uint32_t {
    WF_CPU286 = 2,
    WF_CPU386 = 4,
    WF_CPU486 = 8,
    WF_STANDARD = 16,
    WF_ENHANCED = 32,
    WF_80x87 = 1024,
    WF_WINNT = 16384,
};

struct SystemHeapInfo {
    std::uint32_t dwSize = 0;  // set to 12 before the query
    std::uint16_t wUserFreePercent = 0;
    std::uint16_t wGDIFreePercent = 0;
    std::uint16_t hUserSegment = 0;
    std::uint16_t hGDISegment = 0;
};

class ISystemFacts {
public:
    virtual ~ISystemFacts() = default;
    // Low byte the major version, high byte the minor version (3.1 is major 3, minor 10).
    virtual std::uint16_t GetVersion() = 0;
    virtual std::uint32_t GetWinFlags() = 0;
    // Free bytes; 64 bits, as today's memory overflows 32.
    virtual std::uint64_t GetFreeSpace() = 0;
    // False when the query fails; `info` is then unchanged.
    virtual bool QuerySystemHeapInfo(SystemHeapInfo& info) = 0;
    // This machine's name of its system and release, and of its processor; empty when unknown.
    virtual std::string SystemName() = 0;
    virtual std::string ProcessorName() = 0;
};

// The facts of this Linux machine. The version word is the 3.10 level, the NT-class platform
// of the rest of the platform layer; free memory is what /proc/meminfo calls available; the free
// user resources are the free share of the kernel's open-file table (/proc/sys/fs/file-nr), the
// free system resources that of its thread table (threads-max against the threads running).
// `root` stands for "/" (tests give a directory of their own).
class LinuxSystemFacts : public ISystemFacts {
public:
    explicit LinuxSystemFacts(std::filesystem::path root = "/");

    std::uint16_t GetVersion() override;
    std::uint32_t GetWinFlags() override;
    std::uint64_t GetFreeSpace() override;
    bool QuerySystemHeapInfo(SystemHeapInfo& info) override;
    std::string SystemName() override;
    std::string ProcessorName() override;

private:
    [[nodiscard]] std::string ReadText(const std::filesystem::path& relative) const;
    std::filesystem::path root_;
};

// The free share of a table as a whole percentage (0 to 100); nothing when `size` is 0.
std::optional<std::uint16_t> FreePercent(std::uint64_t used, std::uint64_t size);

}  // namespace platform
