// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/SupportLibrary.h"

#include <limits>
#include <optional>
#include <utility>

#include "setup/system/Drives.h"
#include "setup/system/SelfRegister.h"

namespace setup {

namespace {

// Saturated rather than wrapped into a negative size.
std::int64_t Signed(std::uint64_t value) {
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(value > kLargest ? kLargest : value);
}

}  // namespace

SupportLibrary::SupportLibrary(platform::DrivePlatform& drives, std::filesystem::path registrar)
    : drives_(drives), registrar_(std::move(registrar)) {}

platform::Result<std::int64_t> SupportLibrary::AllocUnit() const {
    return drives_.AllocationUnit(drives_.CurrentDrive()).map(Signed);
}

platform::Result<std::int64_t> SupportLibrary::DiskSpaceFree() const {
    return drives_.FreeSpace(drives_.CurrentDrive()).map(Signed);
}

std::int32_t SupportLibrary::GetWinPlatform() const {
    switch (drives_.Kind()) {
    case platform::PlatformKind::Windows95: return kWinPlatform95;
    case platform::PlatformKind::WindowsNT: return kWinPlatformNT;
    // Windows 3.x has no constant of its own here and shares the 0 below.
    case platform::PlatformKind::Windows3x: break;
    }
    return 0;
}

std::int16_t SupportLibrary::DLLSelfRegister(std::string_view filePath, const std::function<void()>& letEventsRun,
                                             std::chrono::milliseconds limit) {
    const auto host = drives_.HostPath(filePath);
    if (!host) {
        return kSelfRegisterLoadFailed;
    }
    return static_cast<std::int16_t>(platform::SelfRegisterLibrary(*host, {registrar_, letEventsRun, limit}));
}

}  // namespace setup
