// A distribution laid out as the build lays it out, installed through its first disk's
// launcher as a user would, then the installed converter run from where it landed.
#include <filesystem>

#include <gmock/gmock.h>

#include "setup/system/VersionResource.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::RunProgram;
using quantavo::testing::WriteWholeFile;
using ::testing::HasSubstr;

namespace {

struct DisksCase {
    const char* name;
    const char* disks;
};

class DistributionTest : public ::testing::TestWithParam<DisksCase> {};

const std::string kDocuments = DOCUMENTS_DIR;

// The distribution of the converter and two documents over the given number of disks.
fs::path MakeDistribution(const fs::path& scratch, const char* disks,
                          const std::string& version = QUANTAVO_FILE_VERSION,
                          const fs::path& converter = QUANTAVO_CONVERT_PATH, const std::string& folder = "dist") {
    const auto out = scratch / folder;
    const auto made = RunProgram(MAKE_DISTRIBUTION_PATH,
                                 {out.string(), disks, version, QUANTSET_PATH, LAUNCHER_PATH, "--", converter.string(),
                                  "--", kDocuments + "/README.TXT", kDocuments + "/LICENSE.TXT"},
                                 {}, "", scratch);
    EXPECT_EQ(made.status, 0) << made.err;
    return out;
}

// The first disk's launcher, unattended, on the machine of that Windows directory.
quantavo::testing::ProgramOutputs Install(const fs::path& out, const fs::path& windows, const fs::path& scratch) {
    WriteWholeFile(scratch / "answers.ini", "[Answers]\r\n");
    return RunProgram(
        out / "disk1" / "setup", {},
        {"QUANTAVO_WINDIR=" + windows.string(), "QUANTSET_ANSWERS=" + (scratch / "answers.ini").string(),
         "XDG_DATA_HOME=" + (scratch / "data").string(), "XDG_CONFIG_HOME=" + (scratch / "config").string(),
         "XDG_CONFIG_DIRS=" + (scratch / "none").string(), "TMP=", "TEMP="},
        "", scratch);
}

// With two disks the largest file, the converter here, is split over both and joined again.
TEST_P(DistributionTest, InstallsThroughItsLauncherAndTheConverterRunsFromItsNewHome) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), GetParam().disks);
    const auto list = ReadWholeFile(out / "disk1" / "SETUP.LST");
    EXPECT_THAT(list, HasSubstr(",quantavo-convert,$(AppPath),,,"));
    EXPECT_THAT(list, HasSubstr(std::string(",") + QUANTAVO_FILE_VERSION + "\r\n"));

    const auto windows = scratch.path() / "windows";
    fs::create_directories(scratch.path() / "c");
    WriteWholeFile(windows / "platform.ini", "[Drives]\nC=" + (scratch.path() / "c").string() + "\n");
    const auto run = Install(out, windows, scratch.path());
    ASSERT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(ReadWholeFile(windows / "SETUP.LST"), list);
    const auto installed = scratch.path() / "c" / "QUANTAVO";
    EXPECT_EQ(ReadWholeFile(installed / "LICENSE.TXT"), ReadWholeFile(kDocuments + "/LICENSE.TXT"));
    const auto converted = RunProgram(installed / "quantavo-convert", {"1", "foot", "meter"},
                                      {"QUANTAVO_WINDIR=" + windows.string()}, "", scratch.path());
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, "0.3048\n");
}

// A user who never ran either program has no Windows directory yet: the launcher makes it.
TEST(FreshMachineTest, InstallsWhereNoWindowsDirectoryIsYet) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), "1");
    const auto windows = scratch.path() / "config" / "quantavo";
    const auto run = Install(out, windows, scratch.path());
    ASSERT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(ReadWholeFile(windows / "SETUP.LST"), ReadWholeFile(out / "disk1" / "SETUP.LST"));
    EXPECT_TRUE(fs::exists(scratch.path() / "data" / "quantavo" / "drive_c" / "QUANTAVO" / "LICENSE.TXT"));
}

// The version setup compares is the one the build wrote into the program: the project's.
TEST(ProgramVersionTest, EveryProgramCarriesTheProjectsVersion) {
    for (const char* program : {QUANTAVO_CONVERT_PATH, QUANTSET_PATH, LAUNCHER_PATH}) {
        const auto info = platform::ReadFixedFileInfo(program);
        ASSERT_TRUE(info.has_value()) << program;
        const auto version = std::to_string(info->fileVersionHigh >> 16) + "." +
                             std::to_string(info->fileVersionHigh & 0xffff) + "." +
                             std::to_string(info->fileVersionLow >> 16) + "." +
                             std::to_string(info->fileVersionLow & 0xffff);
        EXPECT_EQ(version, QUANTAVO_FILE_VERSION) << program;
    }
}

// The same program with an older version in its note: other bytes, a newer date.
fs::path OlderCopyOfTheConverter(const fs::path& scratch) {
    auto bytes = ReadWholeFile(QUANTAVO_CONVERT_PATH);
    const std::string note = std::string("\"version\":\"") + QUANTAVO_FILE_VERSION + "\"";
    const auto at = bytes.find(note);
    EXPECT_NE(at, std::string::npos);
    bytes.replace(at, note.size(), "\"version\":\"0.9.0.0\"");
    const auto older = scratch / "older" / "quantavo-convert";
    WriteWholeFile(older, bytes);
    fs::permissions(older, fs::perms::owner_all);
    return older;
}

// An administrator who runs an old distribution over a newer install keeps the newer program.
TEST(ProgramVersionTest, AnOlderDistributionLeavesTheNewerProgramInstalled) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto newer = MakeDistribution(scratch.path(), "1");
    const auto older = MakeDistribution(scratch.path(), "1", "0.9.0.0", OlderCopyOfTheConverter(scratch.path()), "old");
    const auto windows = scratch.path() / "windows";
    fs::create_directories(scratch.path() / "c");
    WriteWholeFile(windows / "platform.ini", "[Drives]\nC=" + (scratch.path() / "c").string() + "\n");
    const auto installed = scratch.path() / "c" / "QUANTAVO" / "quantavo-convert";

    const auto first = Install(newer, windows, scratch.path());
    ASSERT_EQ(first.status, 6) << first.err;
    ASSERT_EQ(ReadWholeFile(installed), ReadWholeFile(QUANTAVO_CONVERT_PATH));
    const auto second = Install(older, windows, scratch.path());
    EXPECT_EQ(second.status, 6) << second.err;
    EXPECT_EQ(ReadWholeFile(installed), ReadWholeFile(QUANTAVO_CONVERT_PATH));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DistributionTest,
                         ::testing::Values(DisksCase{"one_disk", "1"}, DisksCase{"two_disks", "2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
