// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/Drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>
#include <ctime>
#include <set>

#include "setup/system/testing/TempDriveMap.h"
#include "tests/setup/system/drives/ImageFixtures.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using platform::DriveType;
using platform::PlatformKind;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::TempDriveMap;
using quantavo::testing::WriteWholeFile;

// Checks the drive layer against real files in temporary host folders that stand for drive
// letters. The fixture fills C: and A: and builds a platform over them; its tests pass Windows
// paths in and compare the answers with host paths, error codes or files left on disk. Drive
// types, the platform kind and volume sizes have plain tests of their own, the last with made-up
// figures in place of the real volume query. The current drive and directories live in the
// platform object, so the order of calls within a test matters, and a test that changes the map
// builds a new platform afterwards.
void Touch(const fs::path& path, std::string_view text = "x") { WriteWholeFile(path, text); }

// Starts each test with two files whose folders are in mixed case on disk, so a path in another
// case has to be matched against the entries and cannot just be copied.
class DrivePaths : public testing::Test {
protected:
    DrivePaths() {
        Touch(map.HostDirectory('C') / "Apps" / "Quantavo" / "QUANTAVO.EXE");
        Touch(map.HostDirectory('A') / "Disk1" / "SETUP.LST");
        drives = map.MakePlatform();
    }
    // Joins text only and does not look at the disk, so it also serves for files that are expected
    // to be missing. The argument must be relative: an absolute one would replace C:'s folder
    // altogether.
    [[nodiscard]] fs::path C(const fs::path& relative) const { return map.HostDirectory('C') / relative; }

    // Declared before the platform, so it is destroyed after it and the folders outlast the object
    // that works on them.
    TempDriveMap map;
    std::unique_ptr<platform::DrivePlatform> drives;
};

// One path to resolve, with the directory it starts from, since the answer for a relative path
// depends on both.
struct ResolveCase {
    const char* windowsPath;
    const char* currentDirectoryOfC;  // made current on C: first
    const char* hostBelowC;           // expected host path below C:'s folder
};

TEST_F(DrivePaths, ResolvesComponentsWithoutRegardToCase) {
    // Components that exist take the spelling on disk and a missing one keeps the spelling asked
    // for: C:\Apps\quantavo\NEW.EXE gives Apps/Quantavo/NEW.EXE. A ".." at the root stays there,
    // so from C:\APPS\QUANTAVO the path ..\..\..\Apps climbs two levels, ignores the third ".."
    // and ends at Apps.
    const ResolveCase cases[] = {
        {"C:\\APPS\\QUANTAVO\\quantavo.exe", "C:\\", "Apps/Quantavo/QUANTAVO.EXE"},
        {"C:\\Apps\\Quantavo\\Quantavo.Exe", "C:\\", "Apps/Quantavo/QUANTAVO.EXE"},  // only the name differs
        {"C:\\Apps\\Quantavo\\QUANTAVO.EXE", "C:\\", "Apps/Quantavo/QUANTAVO.EXE"},  // exactly as on disk
        {"C:\\Apps\\quantavo\\NEW.EXE", "C:\\", "Apps/Quantavo/NEW.EXE"},
        {"c:/apps/QUANTAVO/New Dir\\File.TXT", "C:\\", "Apps/Quantavo/New Dir/File.TXT"},
        {"C:\\..\\..\\apps", "C:\\", "Apps"},
        {"C:\\APPS\\.\\QUANTAVO\\..\\..\\..\\APPS\\QUANTAVO", "C:\\", "Apps/Quantavo"},
        {"QUANTAVO\\QUANTAVO.EXE", "C:\\APPS", "Apps/Quantavo/QUANTAVO.EXE"},
        {"C:quantavo.exe", "C:\\apps\\quantavo", "Apps/Quantavo/QUANTAVO.EXE"},
        {"..\\..\\..\\Apps", "C:\\APPS\\QUANTAVO", "Apps"},
        {"\\apps", "C:\\APPS\\QUANTAVO", "Apps"},
        {"C:\\apps\\quantavo\\", "C:\\", "Apps/Quantavo"},
    };
    // Rows without a drive letter, such as \apps, are taken on the current drive, which would
    // otherwise be W:.
    ASSERT_TRUE(drives->SetCurrentDrive('c'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowsPath);
        // Set again for every row, because the directory stays with the platform and the last
        // row's would carry over.
        ASSERT_TRUE(drives->ChangeDirectory(c.currentDirectoryOfC));
        const auto host = drives->HostPath(c.windowsPath);
        ASSERT_TRUE(host.has_value());
        // Both sides are normalised as text, so a different way of writing the same path does not
        // count as a difference.
        EXPECT_EQ(host->lexically_normal(), C(c.hostBelowC).lexically_normal());
    }
}

// Z: is the host's root: its first level is matched like any other.
TEST_F(DrivePaths, ResolvesBelowTheHostRootWithoutRegardToCase) {
    // With a real /TMP beside /tmp, Z:\TMP could rightly name the upper-case entry and the
    // expectations below would not hold.
    if (fs::exists("/TMP") || fs::exists("/USR")) {
        GTEST_SKIP() << "the host has upper-case names at its root";
    }
    // The lower-case answers rely on /tmp, /usr and /usr/bin being there: a missing component
    // would come back as asked for.
    EXPECT_EQ(*drives->HostPath("Z:\\TMP"), fs::path("/tmp"));
    EXPECT_EQ(*drives->HostPath("z:\\Usr\\Bin"), fs::path("/usr/bin"));
    EXPECT_TRUE(drives->DirectoryExists("Z:\\TMP"));
}

// A path as long as the host allows still resolves; a longer one names nothing.
TEST_F(DrivePaths, PathsUpToTheHostsLimit) {
    // Seven characters grow by four until they reach 2000, which ends at 7 + 499 * 4 = 2003.
    std::string deep = "C:\\APPS";
    while (deep.size() < 2000) {
        deep += "\\NEW";
    }
    const auto host = drives->HostPath(deep);
    ASSERT_TRUE(host.has_value());
    // rfind with position 0 can match only at the start, so this is a prefix test. Apps has the
    // spelling on disk, and the missing NEW levels follow as written.
    EXPECT_EQ(host->native().rfind(C("Apps/NEW/NEW").native(), 0), 0u) << "the existing part keeps its case";
    // The two characters of "C:" give way to the host folder, and each backslash becomes one
    // slash, so 2003 characters add 2001 to the folder's length.
    EXPECT_EQ(host->native().size(), map.HostDirectory('C').native().size() + deep.size() - 2);
    // The loop stops at or just above the length. Dropping "C:" saves two characters but the host
    // folder's own path adds more, so even the shorter text goes past PATH_MAX. The 5 MiB one
    // shows that sheer size ends in an error too.
    for (const std::size_t length : {std::size_t{PATH_MAX}, std::size_t{5} << 20}) {
        std::string tooLong = "C:";
        while (tooLong.size() < length) {
            tooLong += "\\SUB";
        }
        EXPECT_FALSE(drives->HostPath(tooLong).has_value()) << length;
    }
}

// One platform object is asked before and after each change, so an answer kept from an earlier
// lookup must not outlive a change to the folder.
TEST_F(DrivePaths, SeesEntriesMadeBehindItsBack) {
    // A name looked up while missing, then created, renamed and removed by someone else.
    // Each change gets a distinct directory time, as it would a clock tick later.
    auto stampTime = fs::last_write_time(C("Apps"));
    // Call it after the file operation: creating, renaming or removing an entry sets the
    // directory's time itself and would overwrite the stamp. Counting on from the first time read
    // keeps the stamps one second apart, however fast the test runs.
    const auto changed = [&] {
        stampTime += std::chrono::seconds(1);
        fs::last_write_time(C("Apps"), stampTime);
    };
    EXPECT_EQ(*drives->HostPath("C:\\APPS\\README.TXT"), C("Apps/README.TXT"));
    Touch(C("Apps/ReadMe.txt"));
    changed();
    EXPECT_EQ(*drives->HostPath("C:\\APPS\\README.TXT"), C("Apps/ReadMe.txt"));
    fs::rename(C("Apps/ReadMe.txt"), C("Apps/readme.TXT"));
    changed();
    EXPECT_EQ(*drives->HostPath("c:\\apps\\Readme.Txt"), C("Apps/readme.TXT"));
    fs::remove(C("Apps/readme.TXT"));
    changed();
    // With the entry gone the answer returns to the spelling asked for, not to the last name seen
    // on disk.
    EXPECT_EQ(*drives->HostPath("C:\\APPS\\README.TXT"), C("Apps/README.TXT"));
}

TEST_F(DrivePaths, RejectsPathsThatAreNoWindowsPaths) {
    // Covers the empty text, server paths with either slash, wildcards, a digit as drive, a second
    // colon, and characters that Windows names cannot hold.
    for (const char* bad : {"", "\\\\server\\share\\x", "//server/share", "C:\\APPS\\*.*", "C:\\a?b", "1:\\x",
                            "C:\\a:b", "C:\\a|b", "C:\\a\"b"}) {
        SCOPED_TRACE(bad);
        const auto host = drives->HostPath(bad);
        ASSERT_FALSE(host);
        EXPECT_FALSE(drives->QualifyPath(bad));
        EXPECT_TRUE(host.error().code);
        // The error carries the text exactly as passed in, not a cleaned-up form of it.
        EXPECT_EQ(host.error().subject, bad);
    }
    // This path is well formed and only its drive is absent, so it has an error code of its own.
    // QualifyPath accepts such a path, as the next test shows.
    const auto unmapped = drives->HostPath("Q:\\X");
    ASSERT_FALSE(unmapped);
    EXPECT_EQ(unmapped.error().code, std::errc::no_such_device);
    EXPECT_EQ(platform::ErrorDescription(unmapped.error().code), "Device unavailable");
    EXPECT_EQ(unmapped.error().subject, "Q:\\X") << "a message can name the path";
}

// Qualifying works on the text alone: slashes and dots are tidied and the drive letter is raised,
// but names keep the spelling given and the drive need not be mapped.
TEST_F(DrivePaths, QualifiesWithoutOpening) {
    struct Case {
        const char* text;
        const char* qualified;
    };
    // Gives C: a current directory for the bare "C:" row, which comes back as C:\APPS in the
    // spelling used here, not as Apps on disk. The current drive stays W:, which the "sub" row
    // depends on.
    ASSERT_TRUE(drives->ChangeDirectory("C:\\APPS"));
    const Case cases[] = {
        {"c:\\apps\\..\\x\\", "C:\\x"},
        {"C:", "C:\\APPS"},
        {"C:\\", "C:\\"},
        {"a:/Disk1/./setup.lst", "A:\\Disk1\\setup.lst"},
        {"C:\\..", "C:\\"},
        {"q:\\not\\mapped", "Q:\\not\\mapped"},
        {"sub", "W:\\sub"},  // no drive: the current drive, which starts as the Windows directory's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drives->QualifyPath(c.text).value_or("<none>"), c.qualified) << c.text;
    }
}

TEST_F(DrivePaths, HostPathsTurnIntoDrivePathsLongestRootFirst) {
    // D: now lies inside C:'s folder, and both lie below Z:, the host's root. A host path under D:
    // therefore has three possible drive paths, and the longest root must win: Apps/Quantavo/sub/
    // is D:\sub, not C:\Apps\Quantavo\sub.
    map.MapTo('D', C("Apps/Quantavo"));
    drives = map.MakePlatform();
    struct Case {
        fs::path host;
        const char* expected;
    };
    // Dots are folded before the roots are compared, and a closing slash is dropped. What lies
    // under no other root falls to Z:.
    const Case cases[] = {
        {map.WindowsDirectory() / "SETUP.LST", "W:\\SETUP.LST"},
        {map.WindowsDirectory(), "W:\\"},
        {C("Apps"), "C:\\Apps"},
        {C("Apps/Quantavo/sub/"), "D:\\sub"},
        {C("Apps/./Quantavo/../Quantavo/QUANTAVO.EXE"), "D:\\QUANTAVO.EXE"},
        {"/usr/bin", "Z:\\usr\\bin"},
        {"/", "Z:\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drives->DrivePath(c.host), c.expected) << c.host;
    }
    EXPECT_EQ(drives->WindowsDirectoryPath(), "W:\\");
    EXPECT_EQ(drives->SystemDirectoryPath(), "W:\\SYSTEM");
}

TEST_F(DrivePaths, RelativeHostPathsAreTakenAgainstTheWorkingDirectory) {
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const fs::path previous = fs::current_path();
    fs::current_path(C("Apps"));
    // A check that does not end the test on failure, so the line that restores the directory is
    // still reached.
    EXPECT_EQ(drives->DrivePath("Quantavo/QUANTAVO.EXE"), "C:\\Apps\\Quantavo\\QUANTAVO.EXE");
    fs::current_path(previous);
}

TEST_F(DrivePaths, CurrentDriveAndDirectoriesAreStateOfTheObject) {
    // Kept to show at the end that no change of drive or directory reached the process itself.
    const fs::path processDirectory = fs::current_path();
    EXPECT_EQ(drives->CurrentDrive(), 'W');
    EXPECT_EQ(drives->CurrentDirectory(), "W:\\");
    // The directory is remembered as spelled here, in lower case, and not as it stands on disk.
    ASSERT_TRUE(drives->ChangeDirectory("c:\\apps\\quantavo"));
    EXPECT_EQ(drives->CurrentDrive(), 'W') << "ChDir leaves the current drive";
    EXPECT_EQ(drives->CurrentDirectory('C'), "C:\\apps\\quantavo");
    ASSERT_TRUE(drives->SetCurrentDrive('C'));
    EXPECT_EQ(drives->CurrentDirectory(), "C:\\apps\\quantavo");

    // A missing folder and a path that names a file are both refused, and a refused change leaves
    // the earlier directory in force.
    const auto nowhere = drives->ChangeDirectory("C:\\NOWHERE");
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(platform::ErrorDescription(nowhere.error().code), "Path not found");
    EXPECT_FALSE(drives->ChangeDirectory("C:\\APPS\\QUANTAVO\\QUANTAVO.EXE"));
    EXPECT_EQ(drives->CurrentDirectory(), "C:\\apps\\quantavo");
    EXPECT_FALSE(drives->SetCurrentDrive('Q'));
    // R: is mapped but its folder does not exist, so it cannot be selected. The new platform
    // begins on W: again, and the failed call leaves it there.
    map.MapTo('R', map.Root() / "unplugged", DriveType::Removable);
    drives = map.MakePlatform();
    EXPECT_FALSE(drives->SetCurrentDrive('R'));
    EXPECT_EQ(drives->CurrentDrive(), 'W');
    EXPECT_EQ(fs::current_path(), processDirectory);
}

TEST_F(DrivePaths, MakesDirectoriesOneLevelAtATime) {
    EXPECT_TRUE(drives->MakeDirectory("C:\\APPS\\NEW"));
    EXPECT_TRUE(fs::is_directory(C("Apps/NEW")));
    EXPECT_FALSE(drives->MakeDirectory("C:\\apps\\new")) << "exists already, in another case";
    // Must run before MISSING is made: the call is refused because the parent is absent, and
    // succeeds two lines on once the parent exists.
    EXPECT_FALSE(drives->MakeDirectory("C:\\APPS\\MISSING\\CHILD"));
    EXPECT_TRUE(drives->MakeDirectory("C:\\APPS\\MISSING"));
    EXPECT_TRUE(drives->MakeDirectory("C:\\APPS\\MISSING\\CHILD"));
    EXPECT_TRUE(fs::is_directory(C("Apps/MISSING/CHILD")));
}

TEST(DriveMapFile, DriveTypesAndPlatformKindComeFromPlatformIni) {
    TempDriveMap map;
    map.Map('N', DriveType::Remote);
    map.Map('K', DriveType::CdRom);
    // Declared removable, yet reported as having no root because its folder is absent, the same
    // answer as for the unmapped Q:.
    map.MapTo('R', map.Root() / "not-there", DriveType::Removable);
    const auto drives = map.MakePlatform();
    struct Case {
        char letter;
        DriveType type;
    };
    const Case cases[] = {{'A', DriveType::Removable}, {'C', DriveType::Fixed},    {'N', DriveType::Remote},
                          {'K', DriveType::CdRom},     {'W', DriveType::Fixed},    {'Z', DriveType::Fixed},
                          {'Q', DriveType::NoRootDir}, {'R', DriveType::NoRootDir}};
    for (const auto& c : cases) {
        // Drives are counted from zero, A being 0 and Z being 25, so -1 and 26 below are the
        // nearest values out of range.
        EXPECT_EQ(drives->GetDriveType(c.letter - 'A'), c.type) << c.letter;
    }
    EXPECT_EQ(drives->GetDriveType(-1), DriveType::NoRootDir);
    EXPECT_EQ(drives->GetDriveType(26), DriveType::NoRootDir);
    // The kind a fresh map yields when none has been set.
    EXPECT_EQ(drives->Kind(), PlatformKind::WindowsNT);
    for (PlatformKind kind : {PlatformKind::Windows3x, PlatformKind::Windows95, PlatformKind::WindowsNT}) {
        map.SetKind(kind);
        EXPECT_EQ(map.MakePlatform()->Kind(), kind);
    }
}

TEST(DriveMapFile, HandWrittenEntriesOverrideDefaultsAndUnknownTypesAreFixed) {
    TempDriveMap map;
    const fs::path elsewhere = map.Root() / "elsewhere";
    fs::create_directories(elsewhere);
    // Section names and drive letters are given in mixed case and still have to match. A relative
    // root is taken from the Windows directory, an unknown type such as floppy counts as fixed,
    // and Z: gets a type although no root is written for it.
    WriteWholeFile(map.WindowsDirectory() / "platform.ini",
                   "; hand-written\r\n[drives]\r\nw = " + elsewhere.string() + "\r\nx=relative\r\nLONG=/tmp\r\n" +
                       "[DRIVETYPES]\r\nW=Removable\r\nX=floppy\r\nZ=remote\r\n[Platform]\r\nKind=3.1\r\n");
    // Without this folder X: would be reported as having no root, and the fallback to fixed would
    // not be seen.
    fs::create_directories(map.WindowsDirectory() / "relative");
    const auto drives = map.MakePlatform();
    // Stops the test here on a null mapping, since the next line dereferences it.
    ASSERT_NE(drives->Mapping('W'), nullptr);
    EXPECT_EQ(drives->Mapping('W')->root, elsewhere);
    EXPECT_EQ(drives->Mapping('x')->root, map.WindowsDirectory() / "relative");
    EXPECT_EQ(drives->GetDriveType('W' - 'A'), DriveType::Removable);
    EXPECT_EQ(drives->GetDriveType('X' - 'A'), DriveType::Fixed);
    EXPECT_EQ(drives->GetDriveType('Z' - 'A'), DriveType::Remote);
    EXPECT_EQ(drives->Kind(), PlatformKind::Windows3x);
}

// Answers every directory with the same figures. They are captured by value, so the returned
// function stays valid after this call has ended. The available count is in units of the fragment
// size, or of the block size when the fragment size is zero.
platform::VolumeQuery FixedVolume(std::uint64_t fragment, std::uint64_t block, std::uint64_t available) {
    return [=](const fs::path&) -> platform::Result<platform::VolumeStats> {
        return platform::VolumeStats{fragment, block, available};
    };
}

TEST(DriveVolumes, FreeSpaceAndAllocationUnitAre64Bit) {
    struct Case {
        std::uint64_t fragment, block, available;
        std::uint64_t freeBytes, unit;
    };
    // The first row is 4096 * 2^20 = 2^32 bytes, one more than 32 bits can hold. In the fourth,
    // 2^16 * (2^56 - 1) exceeds 64 bits, so the largest 64-bit value is expected. The last row is
    // a full volume, where zero is a valid answer and not an error.
    const Case cases[] = {
        {4096, 4096, 1u << 20, std::uint64_t{4} << 30, 4096},                            // 4 GiB: past 32 bits
        {4096, 1 << 20, (std::uint64_t{3} << 40) / 4096, std::uint64_t{3} << 40, 4096},  // 3 TiB, f_frsize wins
        {0, 512, 1000, 512000, 512},                                                     // no f_frsize: f_bsize
        {1 << 16, 1 << 16, ~std::uint64_t{0} >> 8, ~std::uint64_t{0}, 1 << 16},          // saturates, never wraps
        {2048, 2048, 0, 0, 2048},
    };
    TempDriveMap map;
    for (const auto& c : cases) {
        platform::DrivePlatform drives(map.Config(), map.WindowsDirectory(),
                                       FixedVolume(c.fragment, c.block, c.available));
        // No row expects 1, so a failed call cannot pass for a right answer, not even on the full
        // volume.
        EXPECT_EQ(drives.FreeSpace('C').value_or(1), c.freeBytes);
        EXPECT_EQ(drives.AllocationUnit('c').value_or(1), c.unit);
    }
}

TEST(DriveVolumes, FailuresCarryTheirError) {
    TempDriveMap map;
    // The query names the host directory in its error, but the caller must see "C:" as the
    // subject, with the error code passed on unchanged.
    platform::DrivePlatform failing(
        map.Config(), map.WindowsDirectory(), [](const fs::path& directory) -> platform::Result<platform::VolumeStats> {
            return platform::Fail(std::make_error_code(std::errc::io_error), directory.string());
        });
    const auto failed = failing.FreeSpace('C');
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, std::errc::io_error);
    EXPECT_EQ(failed.error().subject, "C:");
    // With both sizes zero there is no unit to report, and the call must fail instead of returning
    // 0.
    platform::DrivePlatform noUnit(map.Config(), map.WindowsDirectory(), FixedVolume(0, 0, 10));
    EXPECT_FALSE(noUnit.AllocationUnit('C'));
    // Built without a query of its own, it asks the real volume, whose figures differ between
    // machines. Only a non-zero unit and the presence of an answer can be checked.
    platform::DrivePlatform real(map.Config(), map.WindowsDirectory());
    const auto unmapped = real.FreeSpace('Q');
    ASSERT_FALSE(unmapped);
    EXPECT_EQ(unmapped.error().code, std::errc::no_such_device);
    EXPECT_GT(real.AllocationUnit('C').value_or(0), 0u);
    EXPECT_TRUE(real.FreeSpace('C').has_value());
}

TEST_F(DrivePaths, PathTests) {
    // An empty folder must still count as listable, so having no entries is not mistaken for a
    // failure.
    fs::create_directories(C("Apps/Empty"));
    EXPECT_TRUE(drives->PathOpensAsFile("C:\\APPS\\QUANTAVO\\QUANTAVO.EXE"));
    // A closing backslash does not stop a file from being opened.
    EXPECT_TRUE(drives->PathOpensAsFile("C:\\APPS\\QUANTAVO\\QUANTAVO.EXE\\"));
    EXPECT_FALSE(drives->PathOpensAsFile("C:\\APPS\\QUANTAVO"));
    EXPECT_FALSE(drives->PathOpensAsFile("C:\\APPS\\QUANTAVO\\MISSING.EXE"));
    EXPECT_FALSE(drives->PathOpensAsFile("Q:\\X"));

    EXPECT_TRUE(drives->DirectoryListable("C:\\APPS\\EMPTY"));
    EXPECT_TRUE(drives->DirectoryListable("A:\\"));
    const auto missing = drives->DirectoryListable("C:\\MISSING\\");
    ASSERT_FALSE(missing);
    EXPECT_EQ(platform::ErrorDescription(missing.error().code), "Path not found");
    EXPECT_EQ(missing.error().subject, "C:\\MISSING\\");
    EXPECT_FALSE(drives->DirectoryListable("C:\\APPS\\QUANTAVO\\QUANTAVO.EXE"));
}

TEST_F(DrivePaths, WritableProbeLeavesNothingAndSparesAnExistingProbeFile) {
    EXPECT_TRUE(drives->DirectoryWritable("C:\\APPS", "QSJNTEMP.CCT"));
    EXPECT_FALSE(fs::exists(C("Apps/QSJNTEMP.CCT")));
    // The existing file differs from the probe name in case only, so it has to be recognised as
    // the same name and neither emptied nor deleted.
    Touch(C("Apps/qsjntemp.cct"), "join in progress");
    EXPECT_TRUE(drives->DirectoryWritable("C:\\APPS\\", "QSJNTEMP.CCT"));
    EXPECT_EQ(ReadWholeFile(C("Apps/qsjntemp.cct")), "join in progress");
    // The two entries are the Quantavo folder and the existing file; an upper-case probe left
    // beside it would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(C("Apps")), fs::directory_iterator()), 2);
    EXPECT_FALSE(drives->DirectoryWritable("C:\\MISSING", "QSJNTEMP.CCT"));
}

TEST_F(DrivePaths, SearchLooksInCurrentWindowsSystemAndPathDirectories) {
    Touch(map.WindowsDirectory() / "SYSTEM" / "VSHARE.386");
    Touch(map.WindowsDirectory() / "protocol.ini");
    Touch(C("Apps/protocol.ini"));
    const fs::path onPath = map.Root() / "bin";
    Touch(onPath / "clireg16.exe");
    // Copied into a string because the pointer from getenv may not survive the change of PATH
    // below.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nonexistent:" + onPath.string()).c_str(), 1);

    // The file lies in SYSTEM, and the answer keeps the name as it was asked for.
    EXPECT_EQ(drives->SearchFile("vshare.386").value_or(""), "W:\\SYSTEM\\vshare.386");
    EXPECT_EQ(drives->SearchFile("PROTOCOL.INI").value_or(""), "W:\\PROTOCOL.INI");
    ASSERT_TRUE(drives->SetCurrentDrive('C'));
    ASSERT_TRUE(drives->ChangeDirectory("C:\\APPS"));
    // Both C:\APPS and the Windows directory now hold this name. Before the change of drive and
    // directory the same call found the copy on W:.
    EXPECT_EQ(drives->SearchFile("PROTOCOL.INI").value_or(""), "C:\\APPS\\PROTOCOL.INI") << "current first";
    // The absent first PATH entry is passed over. This answer has the name as on disk, in lower
    // case, unlike the ones above.
    EXPECT_EQ(drives->SearchFile("CLIREG16.EXE").value_or(""), drives->DrivePath(onPath / "clireg16.exe"));
    EXPECT_FALSE(drives->SearchFile("RPCREG.DAT"));
    EXPECT_EQ(drives->SearchFile("C:\\apps\\quantavo\\quantavo.exe").value_or(""), "C:\\apps\\quantavo\\quantavo.exe");
    // The file does exist in W:\SYSTEM, but a name with a directory is looked up in that place
    // alone.
    EXPECT_FALSE(drives->SearchFile("W:\\VSHARE.386")) << "a directory part is not searched";
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(DrivePaths, FileLengthIs64BitAndDatesAreLocalTime) {
    const fs::path big = C("Apps/BIG.DAT");
    WriteWholeFile(big, "");
    // 5 GiB is 5,368,709,120 bytes, more than 32 bits can count, so a shortened length would show.
    fs::resize_file(big, std::uint64_t{5} << 30);  // sparse
    EXPECT_EQ(drives->FileLength("C:\\APPS\\big.dat").value_or(0), std::uint64_t{5} << 30);
    EXPECT_FALSE(drives->FileLength("C:\\APPS"));
    EXPECT_FALSE(drives->FileLength("C:\\APPS\\NONE.DAT"));

    std::tm local{};
    // Years count from 1900 and months from zero, so 97 and 0 mean January 1997.
    local.tm_year = 97;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 30;
    // Leaves it to mktime to work out whether summer time applies, so the test holds in whatever
    // zone the host uses.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // The first entry is the access time and the second the modification time.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, big.c_str(), times, 0), 0);
    const auto date = drives->FileDateTime("c:\\apps\\BIG.DAT");
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, (platform::LocalDateTime{1997, 1, 2, 13, 45, 30}));
    // The day outweighs the time of day: 13:45:30 on the 2nd comes before midnight on the 3rd.
    EXPECT_LT(*date, (platform::LocalDateTime{1997, 1, 3, 0, 0, 0}));
    EXPECT_FALSE(drives->FileDateTime("C:\\APPS\\NONE.DAT"));
}

TEST_F(DrivePaths, TempFileNamesAreUniqueAndTaken) {
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        // Number 0 asks for a free name, and the file is created to reserve it; the number chosen
        // comes back and is never 0 itself.
        const auto temp = drives->GetTempFileName(0, "QSTX", 0);
        ASSERT_TRUE(temp);
        EXPECT_NE(temp->number, 0u);
        EXPECT_TRUE(names.insert(temp->path).second) << temp->path;
        EXPECT_TRUE(drives->PathOpensAsFile(temp->path)) << "created so the name stays taken";
        const std::string name = temp->path.substr(temp->path.rfind('\\') + 1);
        // Twelve characters are the tilde, three letters of the prefix, four for the number and
        // ".TMP". The fourth letter of QSTX is cut off.
        EXPECT_EQ(name.size(), 12u);
        EXPECT_EQ(name.substr(0, 4), "~QST");
        EXPECT_EQ(name.substr(8), ".TMP");
    }
    // The files stay until the caller removes them, and HostPath leads from the returned drive
    // path back to the host's file.
    for (const auto& name : names) {
        fs::remove(*drives->HostPath(name));
    }
    const auto formed = drives->GetTempFileName(0, "", 0x1A2B);
    ASSERT_TRUE(formed);
    EXPECT_EQ(formed->number, 0x1A2Bu);
    EXPECT_EQ(formed->path.substr(formed->path.rfind('\\') + 1), "~1A2B.TMP");
    EXPECT_FALSE(drives->PathOpensAsFile(formed->path)) << "a given number only forms the name";

    // The letter and the flag share one argument, and the flag ties the file to that drive. A
    // forced drive that is not mapped, as Q: below, is an error and does not fall back to another.
    const auto onA = drives->GetTempFileName('A' | platform::kTempForceDrive, "Q", 0);
    ASSERT_TRUE(onA);
    EXPECT_EQ(onA->path.substr(0, 5), "A:\\~Q");
    // Skips the three characters "A:\" to get the name inside the host folder.
    EXPECT_TRUE(fs::exists(map.HostDirectory('A') / onA->path.substr(3)));
    EXPECT_FALSE(drives->GetTempFileName('Q' | platform::kTempForceDrive, "Q", 0));
}

}  // namespace
