// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/SupportLibrary.h"

#include <gtest/gtest.h>

#include <map>

#include "setup/system/Drives.h"
#include "setup/system/testing/TempDriveMap.h"

namespace {

namespace fs = std::filesystem;
using platform::DriveType;
using platform::PlatformKind;
using quantavo::testing::TempDriveMap;

// Volumes by host folder: C: holds 3 TiB free in 4 KiB units, A: a 1.44 MB floppy with
// 512-byte units; any other folder fails as a drive that is not ready would.
platform::VolumeQuery Volumes(const TempDriveMap& map) {
    // The third number counts free units: 2880 units of 512 bytes are 1474560 bytes, and 3 TiB in
    // units of 4096 bytes are 805306368 units.
    std::map<fs::path, platform::VolumeStats> volumes{
        {map.HostDirectory('C'), {4096, 4096, (std::uint64_t{3} << 40) / 4096}},
        {map.HostDirectory('A'), {512, 512, 2880}},
    };
    // The map is captured by value because the returned query runs after this function's local is
    // gone.
    return [volumes](const fs::path& root) -> platform::Result<platform::VolumeStats> {
        const auto found = volumes.find(root);
        if (found == volumes.end()) {
            return platform::Fail(std::make_error_code(std::errc::no_such_device_or_address), root.string());
        }
        return found->second;
    };
}

TEST(SupportLibrary, DriveQueriesFollowTheCurrentDriveIn64Bits) {
    TempDriveMap map;
    // D: is mapped before the configuration is taken, so it can become the current drive, but
    // Volumes has no entry for its folder and both queries fail.
    map.Map('D');
    platform::DrivePlatform drives(map.Config(), map.WindowsDirectory(), Volumes(map));
    setup::SupportLibrary library(drives);
    struct Case {
        char drive;
        std::int64_t allocUnit, freeSpace;  // -1: the query fails
    };
    const Case cases[] = {
        {'C', 4096, std::int64_t{3} << 40},
        {'A', 512, 1474560},
        {'D', -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        // One library serves all the cases: it looks up the current drive at each query, so
        // switching here is enough to change its answers.
        ASSERT_TRUE(drives.SetCurrentDrive(c.drive));
        EXPECT_EQ(library.AllocUnit().value_or(-1), c.allocUnit);
        const auto free = library.DiskSpaceFree();
        EXPECT_EQ(free.value_or(-1), c.freeSpace);
        if (!free) {
            EXPECT_EQ(free.error().code, std::errc::no_such_device_or_address);
            // The volume query failed with the host folder as its subject; the library's error
            // names the Windows drive instead.
            EXPECT_EQ(free.error().subject, (std::string{c.drive, ':'})) << "a failure names the drive";
        }
    }
}

TEST(SupportLibrary, HugeVolumesStayPositive) {
    TempDriveMap map;
    platform::DrivePlatform drives(map.Config(), map.WindowsDirectory(),
                                   [](const fs::path&) -> platform::Result<platform::VolumeStats> {
                                       // These are 2^60 - 1 free units of 2^20 bytes, far more
                                       // than 64 bits hold. The low 64 bits alone would read as
                                       // -2^20, so the total is expected to stop at the largest
                                       // signed value.
                                       return platform::VolumeStats{1u << 20, 1u << 20, ~std::uint64_t{0} >> 4};
                                   });
    ASSERT_TRUE(drives.SetCurrentDrive('C'));
    setup::SupportLibrary library(drives);
    EXPECT_EQ(library.DiskSpaceFree().value_or(-1), std::numeric_limits<std::int64_t>::max());
}

TEST(SupportLibrary, PlatformFlagsComeFromThePlatformKind) {
    struct Case {
        PlatformKind kind;
        std::int32_t flags;
    };
    for (const Case c : {Case{PlatformKind::Windows3x, 0}, Case{PlatformKind::Windows95, setup::kWinPlatform95},
                         Case{PlatformKind::WindowsNT, setup::kWinPlatformNT}}) {
        TempDriveMap map;
        // The kind has to be set before MakePlatform, which makes the platform from the map.
        map.SetKind(c.kind);
        const auto drives = map.MakePlatform();
        EXPECT_EQ(setup::SupportLibrary(*drives).GetWinPlatform(), c.flags);
    }
}

TEST(SupportLibrary, SelfRegistersLibrariesByWindowsPath) {
    TempDriveMap map;
    // With L: on the libraries' host folder, the cases below need just the file name of each host
    // path.
    map.MapTo('L', QV_SELFREG_DIR);
    const auto drives = map.MakePlatform();
    setup::SupportLibrary library(*drives, QV_SELFREG_REGISTRAR);
    const fs::path ok = QV_SELFREG_OK;
    const fs::path crashes = QV_SELFREG_CRASH_REGISTER;
    const fs::path fails = QV_SELFREG_FAILS;
    const fs::path noEntry = QV_SELFREG_NO_ENTRY;
    struct Case {
        std::string path;
        std::int16_t expected;
    };
    // A lower-case drive letter and a forward slash reach the same folder. The library in crashes
    // gets the same code as a missing file, an unmapped drive or a network path, and the loop goes
    // on to the next case.
    const Case cases[] = {
        {"L:\\" + ok.filename().string(), setup::kSelfRegisterOk},
        {"l:/" + fails.filename().string(), setup::kSelfRegisterEntryFailed},
        {"L:\\" + noEntry.filename().string(), setup::kSelfRegisterNoEntryPoint},
        {"L:\\" + crashes.filename().string(), setup::kSelfRegisterLoadFailed},
        {"L:\\MISSING.DLL", setup::kSelfRegisterLoadFailed},
        {"Q:\\UNMAPPED.DLL", setup::kSelfRegisterLoadFailed},
        {"\\\\SERVER\\SHARE\\X.DLL", setup::kSelfRegisterLoadFailed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(library.DLLSelfRegister(c.path), c.expected) << c.path;
    }
}

}  // namespace
