// SPDX-License-Identifier: LicenseRef-Quantavo
// Windows paths as text alone: no disk is needed to take them apart.
#include <gtest/gtest.h>

#include "setup/system/WindowsPath.h"

namespace {

// One row: a text as typed, and the full path it has to turn into.
struct PathCase {
    const char* name;
    const char* text;
    const char* qualified;  // nullptr: no path
};

class WindowsPathParse : public ::testing::TestWithParam<PathCase> {
protected:
    // Current drive C:, whose current directory is C:\APPS; D: is at its root.
    std::array<std::vector<std::string>, platform::kDriveLetters> current_{};
    // Drives are counted from A as 0, so index 2 is C. The lists left empty stand for drives at
    // their root.
    WindowsPathParse() { current_[2] = {"APPS"}; }
};

// Parsing is checked through FormatWindowsPath, so a row fails if either of the two functions goes
// wrong.
TEST_P(WindowsPathParse, QualifiesAsTheDriveMapWould) {
    const auto parts = platform::ParseWindowsPath(GetParam().text, 2, current_);
    if (GetParam().qualified == nullptr) {
        EXPECT_FALSE(parts.has_value());
    } else {
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(platform::FormatWindowsPath(*parts), GetParam().qualified);
    }
}

// Only the drive letter changes case; names keep theirs, as "d:\x" shows. In the row
// dots_resolved, "." adds nothing and ".." takes B away again, which leaves A and C. At the root
// ".." has nothing to take away and is passed over, not refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, WindowsPathParse,
    ::testing::Values(PathCase{"full_path", "D:\\DATA\\SUB", "D:\\DATA\\SUB"},
                      PathCase{"lower_case_drive", "d:\\x", "D:\\x"}, PathCase{"forward_slashes", "D:/a/b", "D:\\a\\b"},
                      PathCase{"drive_root", "D:\\", "D:\\"},
                      PathCase{"drive_alone_is_its_current_directory", "C:", "C:\\APPS"},
                      PathCase{"relative_below_current_directory", "SUB\\X", "C:\\APPS\\SUB\\X"},
                      PathCase{"rooted_on_current_drive", "\\TOP", "C:\\TOP"},
                      PathCase{"dots_resolved", "D:\\A\\.\\B\\..\\C", "D:\\A\\C"},
                      PathCase{"never_above_the_root", "D:\\..\\..\\ETC", "D:\\ETC"},
                      PathCase{"doubled_separators_collapse", "D:\\A\\\\B\\", "D:\\A\\B"},
                      PathCase{"empty", "", nullptr}, PathCase{"network_share", "\\\\server\\share", nullptr},
                      PathCase{"wildcard", "D:\\*.TXT", nullptr}, PathCase{"colon_inside", "D:\\A:B", nullptr},
                      PathCase{"control_character", "D:\\A\tB", nullptr},
                      PathCase{"bad_drive_letter", "1:\\X", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsPathTest, TextLongerThanAnyHostPathNamesNothing) {
    const std::array<std::vector<std::string>, platform::kDriveLetters> current{};
    // 5003 characters are refused while the 203 below are accepted, which shows that the length
    // decides and not the form of the path.
    EXPECT_FALSE(platform::ParseWindowsPath("C:\\" + std::string(5000, 'A'), 2, current));
    EXPECT_TRUE(platform::ParseWindowsPath("C:\\" + std::string(200, 'A'), 2, current));
}

}  // namespace
