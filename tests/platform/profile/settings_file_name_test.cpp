// SPDX-License-Identifier: LicenseRef-Quantavo
// The settings file is found in the Windows directory whatever the letter case of its name,
// and written back under the name found.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "ProfileFixture.h"
#include "platform/WindowsDirectory.h"

namespace {

// Checks which path FileInDirectory picks for a lower-case name when the directory holds other
// spellings, and that reads and writes then stay on that file. Each case lists what to create and
// the name expected back; the parameterized test creates it in the fixture's directory and
// compares paths. Two plain tests cover the round trip and an absent directory.
struct NameCase {
    // Becomes the test's name suffix, so it must be unique and without spaces.
    const char* name;
    std::vector<std::string> files;  // present before the lookup
    std::vector<std::string> directories;
    std::string found;
};

class SettingsFileName : public ProfileFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SettingsFileName, IsTheNameOnDisk) {
    // Spellings that differ only in case must stay separate files here, so the cases need a
    // case-sensitive file system.
    for (const auto& file : GetParam().files) {
        Put(dir_ / file, "[Quantavo]\r\nTop=1200\r\n");
    }
    for (const auto& directory : GetParam().directories) {
        std::filesystem::create_directory(dir_ / directory);
    }
    EXPECT_EQ(platform::FileInDirectory(dir_, "quantavo.ini"), dir_ / GetParam().found);
}

// Capitals sort before small letters, so QUANTAVO.INI beats Quantavo.ini although the latter is
// created first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileName,
    ::testing::Values(NameCase{"NoFileKeepsTheNameGiven", {"other.ini"}, {}, "quantavo.ini"},
                      NameCase{"Capitals", {"QUANTAVO.INI"}, {}, "QUANTAVO.INI"},
                      NameCase{"MixedCase", {"Quantavo.Ini", "notes.txt"}, {}, "Quantavo.Ini"},
                      NameCase{
                          "ExactSpellingFirst", {"QUANTAVO.INI", "quantavo.ini", "Quantavo.ini"}, {}, "quantavo.ini"},
                      NameCase{"OfOtherSpellingsTheFirstInOrder", {"Quantavo.ini", "QUANTAVO.INI"}, {}, "QUANTAVO.INI"},
                      NameCase{"ADirectoryIsNoSettingsFile", {}, {"QUANTAVO.INI"}, "quantavo.ini"},
                      NameCase{"OnlyTheWholeName", {"QUANTAVO.INI.BAK", "XQUANTAVO.INI"}, {}, "quantavo.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFixture, TheFileFoundIsReadAndWrittenBack) {
    Put(dir_ / "QUANTAVO.INI", "[Quantavo]\r\nTop=1200\r\n");
    const auto file = platform::FileInDirectory(dir_, "quantavo.ini");
    EXPECT_EQ(profiles_.ReadString(file, "Quantavo", "Top", ""), "1200");
    ASSERT_TRUE(profiles_.WriteString(file, "Quantavo", "Left", "30"));
    EXPECT_EQ(Get(dir_ / "QUANTAVO.INI"), "[Quantavo]\r\nTop=1200\r\nLeft=30\r\n");
    // A single entry proves that the write made no second, lower-case file.
    EXPECT_THAT(DirectoryEntries(), ::testing::ElementsAre("QUANTAVO.INI"));
}

TEST_F(ProfileFixture, AMissingDirectoryHasNoSettingsFileYet) {
    EXPECT_EQ(platform::FileInDirectory(dir_ / "absent", "quantavo.ini"), dir_ / "absent" / "quantavo.ini");
}

}  // namespace
