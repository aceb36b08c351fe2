// SPDX-License-Identifier: LicenseRef-Quantavo
// Many files removed together, as one by one: every file goes, those gone already count as
// removed, and the failure named is the first of the list that could not go.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "setup/system/FileRemoval.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using quantavo::testing::TempDirectory;
using quantavo::testing::WriteWholeFile;

struct RemovalCase {
    std::string_view name;
    std::size_t files;
    std::vector<std::size_t> absent;   // listed, but gone already
    std::vector<std::size_t> blocked;  // a folder with a file in it, where a file is listed
    int firstBlocked = -1;             // the one the failure names; -1 when none
};

class FileRemoval : public ::testing::TestWithParam<RemovalCase> {
protected:
    TempDirectory folder_{"file removal"};
};

TEST_P(FileRemoval, RemovesAllOrNamesTheFirstThatStayed) {
    const auto& test = GetParam();
    std::vector<platform::FileToRemove> files;
    for (std::size_t index = 0; index < test.files; ++index) {
        const auto host = folder_.path() / ("F " + std::to_string(index) + ".DAT");
        files.push_back({host, "C:\\Q\\F" + std::to_string(index)});
        WriteWholeFile(host, "bytes");
    }
    for (const auto index : test.absent) {
        fs::remove(files[index].host);
    }
    for (const auto index : test.blocked) {
        fs::remove(files[index].host);
        WriteWholeFile(files[index].host / "INSIDE", "kept");
    }

    const auto removed = platform::RemoveFiles(files);

    if (test.firstBlocked < 0) {
        ASSERT_TRUE(removed) << removed.error().Describe();
        EXPECT_TRUE(fs::is_empty(folder_.path()));
        return;
    }
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().subject, files[static_cast<std::size_t>(test.firstBlocked)].subject);
    EXPECT_EQ(removed.error().code, std::errc::is_a_directory);
    for (const auto index : test.blocked) {
        EXPECT_TRUE(fs::exists(files[index].host / "INSIDE"));
    }
    // Every file before the first that stayed was tried, and went.
    for (std::size_t index = 0; index < static_cast<std::size_t>(test.firstBlocked); ++index) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(files[index].host))) << index;
    }
}

constexpr std::size_t kMany = platform::kFewFilesToRemove * 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, FileRemoval,
    ::testing::Values(RemovalCase{"none", 0, {}, {}}, RemovalCase{"a_few", 3, {}, {}},
                      RemovalCase{"many", kMany, {}, {}},
                      RemovalCase{"many_some_gone_already", kMany, {0, 7, kMany - 1}, {}},
                      RemovalCase{"a_few_one_blocked", 5, {}, {2}, 2},
                      RemovalCase{"many_blocked_late_and_early", kMany, {}, {kMany - 3, kMany / 2}, int{kMany / 2}},
                      RemovalCase{"many_the_first_blocked", kMany, {}, {0}, 0}),
    quantavo::testing::CaseName());

}  // namespace
