// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup support library: allocation unit and free space of the current drive,
// the platform kind, and self-registration of libraries.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include "platform/Result.h"
#include "setup/system/SelfRegister.h"

namespace platform {
class DrivePlatform;
}

namespace setup {

// GetWinPlatform flags; neither bit set means Windows 3.x.
inline constexpr std::int32_t kWinPlatform95 = 1;
inline constexpr std::int32_t kWinPlatformNT = 2;

// DLLSelfRegister results beside 0 (success); any other value is a general failure.
inline constexpr std::int16_t kSelfRegisterOk = 0;
inline constexpr std::int16_t kSelfRegisterOleFailed = 2;
inline constexpr std::int16_t kSelfRegisterLoadFailed = 3;
inline constexpr std::int16_t kSelfRegisterNoEntryPoint = 4;
inline constexpr std::int16_t kSelfRegisterEntryFailed = 5;

class SupportLibrary {
public:
    // registrar: the program started to load and register a library (setup itself, in its
    // registering mode).
    explicit SupportLibrary(platform::DrivePlatform& drives,
                            std::filesystem::path registrar = platform::RunningProgram());

    // Bytes per allocation unit of the current drive, or why it could not be had. 64-bit:
    // today's volumes overflow 32-bit results.
    [[nodiscard]] platform::Result<std::int64_t> AllocUnit() const;
    // Free bytes on the current drive, or why they could not be had.
    [[nodiscard]] platform::Result<std::int64_t> DiskSpaceFree() const;
    // kWinPlatform95, kWinPlatformNT or 0, from the [Platform] Kind of platform.ini.
    [[nodiscard]] std::int32_t GetWinPlatform() const;
    // Loads the library (a Windows path) and calls its DllRegisterServer in a child process,
    // letting events run while it works. A path that does not resolve through the drive map,
    // or a child that crashes, counts as a library that failed to load; one still running at
    // the limit is stopped and gives a result that is none of the named ones.
    std::int16_t DLLSelfRegister(std::string_view filePath, const std::function<void()>& letEventsRun = {},
                                 std::chrono::milliseconds limit = platform::kDefaultRunLimit);

private:
    platform::DrivePlatform& drives_;
    std::filesystem::path registrar_;
};

}  // namespace setup
