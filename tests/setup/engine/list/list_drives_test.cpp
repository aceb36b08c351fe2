// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include "setup/system/testing/TempDriveMap.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/SetupListDrives.h"

namespace setup {
namespace {

// The text is cut at the first NUL, put in upper case and given a closing backslash unless it has
// one. Empty input stays empty and does not become a lone backslash.
TEST(NormaliseReportedDirectory, UpToTheNulWithSeparatorInUpperCase) {
    EXPECT_EQ(NormaliseReportedDirectory("w:\\windows"), "W:\\WINDOWS\\");
    EXPECT_EQ(NormaliseReportedDirectory("W:\\"), "W:\\");
    // The explicit length of 11 keeps the NUL and the text after it in the view.
    EXPECT_EQ(NormaliseReportedDirectory(std::string_view("c:\\win\0junk", 11)), "C:\\WIN\\");
    EXPECT_EQ(NormaliseReportedDirectory(""), "");
}

TEST(SetupListDrives, WindowsDirectoriesAndDriveTypesComeFromTheDriveMap) {
    quantavo::testing::TempDriveMap map;
    map.Map('D', platform::DriveType::Remote);
    const auto drives = map.MakePlatform();
    InstallGlobals globals;
    DetermineWindowsDirs(*drives, globals);
    EXPECT_EQ(globals.WindowsDir, "W:\\");
    EXPECT_EQ(globals.SystemDir, "W:\\SYSTEM\\");

    PlatformDriveTypes types(*drives);
    // Drives are numbered from 0 for A:, so 3 is the D: mapped as remote above.
    EXPECT_EQ(types.GetDriveType(0), 2);
    EXPECT_EQ(types.GetDriveType(3), 4);
    // A: is removable, B: unmapped: C: is the first fixed drive.
    EXPECT_EQ(FirstFixedDriveRoot(types), "C:\\");
    // $(ProgramFiles) becomes the root of the first fixed drive here, and its backslash is not
    // doubled when the rest is joined on.
    EXPECT_EQ(ExpandPathMacro("$(ProgramFiles)\\QUANTAVO", globals, types), "C:\\QUANTAVO");
}

}  // namespace
}  // namespace setup
