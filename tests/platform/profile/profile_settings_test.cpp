// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/Settings.h"

#include "ProfileFixture.h"

namespace {

// Takes one settings object through writing, reading and deleting on a single file, checking
// results through that object, through the fixture's profile service and in the raw bytes.
TEST_F(ProfileFixture, SettingsGoThroughOneProfileFile) {
    platform::ProfileSettings settings(profiles_, file_);
    EXPECT_EQ(settings.SettingsPath(), file_);
    EXPECT_EQ(settings.ReadSetting("Quantavo", "Top", ""), "");
    ASSERT_TRUE(settings.WriteSetting("Quantavo", "Top", "1200"));
    ASSERT_TRUE(settings.WriteSetting("UserDefConv1", "UnitCount", "2"));
    EXPECT_EQ(profiles_.ReadString(file_, "quantavo", "top", ""), "1200");
    ASSERT_TRUE(settings.DeleteSettingKey("UserDefConv1", "UnitCount"));
    EXPECT_EQ(settings.ReadSetting("UserDefConv1", "UnitCount", "1"), "1");
    // Deleting the only key of a section leaves its header behind, and a blank line parts the two
    // sections.
    EXPECT_EQ(Get(file_), "[Quantavo]\r\nTop=1200\r\n\r\n[UserDefConv1]\r\n");
    ASSERT_TRUE(settings.DeleteSettingsFile());
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(settings.ReadSetting("Quantavo", "Top", "gone"), "gone");
}

}  // namespace
