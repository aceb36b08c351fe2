// A distribution laid out as the build lays it out, installed through its first disk's
// launcher as a user would, then the installed converter run from where it landed.
#include <filesystem>

#include <gmock/gmock.h>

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
fs::path MakeDistribution(const fs::path& scratch, const char* disks) {
    const auto out = scratch / "dist";
    const auto made = RunProgram(MAKE_DISTRIBUTION_PATH,
                                 {out.string(), disks, "3.0.0.0", QUANTSET_PATH, LAUNCHER_PATH, "--",
                                  QUANTAVO_CONVERT_PATH, "--", kDocuments + "/README.TXT", kDocuments + "/LICENSE.TXT"},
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
    EXPECT_THAT(list, HasSubstr(",3.0.0.0\r\n"));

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

INSTANTIATE_TEST_SUITE_P(Layouts, DistributionTest,
                         ::testing::Values(DisksCase{"one_disk", "1"}, DisksCase{"two_disks", "2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
