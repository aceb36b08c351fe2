// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup support library: allocation unit and free space of the current drive,
// the platform kind, and self-registration of libraries.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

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

    // Bytes per allocation unit of the current drive; -1 on failure. 64-bit: today's
    // volumes overflow 32-bit results.
    std::int64_t AllocUnit();
    // Free bytes on the current drive; -1 on failure.
    std::int64_t DiskSpaceFree();
    // kWinPlatform95, kWinPlatformNT or 0, from the [Platform] Kind of platform.ini.
    [[nodiscard]] std::int32_t GetWinPlatform() const;
    // Loads the library (a Windows path) and calls its DllRegisterServer in a child process,
    // letting events run while it works. A path that does not resolve through the drive map,
    // or a child that crashes, counts as a library that failed to load; one still running at
    // the limit is stopped and gives a result that is none of the named ones.
    std::int16_t DLLSelfRegister(std::string_view filePath, const std::function<void()>& letEventsRun = {},
                                 std::chrono::milliseconds limit = platform::kDefaultRunLimit);

    // Why the last AllocUnit or DiskSpaceFree call failed (empty after success).
    [[nodiscard]] const std::error_code& LastError() const;

private:
    platform::DrivePlatform& drives_;
    std::filesystem::path registrar_;
    std::error_code lastError_;
};

}  // namespace setup
