// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tests/support/TestFiles.h"
#include "setup/engine/ConfigUpdates.h"

#include <sys/stat.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <gmock/gmock.h>

#include "setup/engine/SetupTexts.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "tests/support/CaseName.h"

namespace {

namespace fs = std::filesystem;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// Runs the updates of SYSTEM.INI and WIN.INI on real files in a temporary folder, with the
// platform calls and the message boxes under the test's control. A case plants an INI file, sets
// the switches of the fixture's platform object, makes one update call, then compares the bytes on
// disk, the folder listings, the boxes shown and the number of temporary names asked for. The
// switches have to be set before the call, because the update reads them through that shared
// object. Two tests at the end of the SYSTEM.INI part call the file move directly, without the
// fixture.
const std::string kTitle = "Quantavo Setup";

// The Windows directory and a temporary directory under one fresh folder; moves can be made
// to fail on request.
class FakeConfigPlatform : public setup::IConfigPlatform {
public:
    [[nodiscard]] std::int32_t GetWinPlatform() const override { return winPlatform; }
    [[nodiscard]] fs::path WindowsFile(std::string_view name) const override { return windowsDir / std::string(name); }
    // Counts the request before looking at tempAvailable, so refused requests count too. A count
    // of 0 therefore shows that the update never got as far as asking for a temporary file.
    std::optional<fs::path> GetTempFileName() override {
        ++tempNamesTaken;
        if (!tempAvailable) {
            return std::nullopt;
        }
        const auto name = tempDir / ("~" + std::to_string(tempNamesTaken) + ".TMP");
        // Leaves an empty file under the new name, so a temporary file that is never moved or
        // removed shows up in the listing of tempDir.
        std::ofstream(name).flush();
        return name;
    }
    // The kill is tested first, then failMove cuts the expression short, so a failing move touches
    // neither path and the caller still has its source file to deal with.
    bool MoveFile(const fs::path& from, const fs::path& to) override {
        // _exit runs no destructors and no exit handlers, so the code under test gets no chance to
        // tidy up. Status 0 is what the death test waits for.
        if (killOnMove) {
            ::_exit(0);  // a power cut just before the new file is put in place
        }
        return !failMove && setup::MoveFileAcrossVolumes(from, to);
    }

    fs::path windowsDir;
    fs::path tempDir;
    std::int32_t winPlatform = 0;  // Windows 3.x
    bool tempAvailable = true;
    bool failMove = false;
    bool killOnMove = false;
    int tempNamesTaken = 0;
};

class ConfigUpdatesTest : public ::testing::Test {
protected:
    // updates_ has already been built with system_ when the paths are filled in here. The tests
    // likewise change system_ later and count on updates_ seeing it.
    void SetUp() override {
        system_.windowsDir = root_ / "windows";
        system_.tempDir = root_ / "temp";
        fs::create_directories(system_.windowsDir);
        fs::create_directories(system_.tempDir);
    }

    // Binary mode keeps \r\n and \n as given. The stream is a temporary that closes at the end of
    // the statement, so the bytes are in the file before the next call reads it.
    static void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    // A file that is missing reads as an empty string, the same as an empty file, so only a
    // comparison with non-empty text proves that the file is there.
    static std::string Get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    [[nodiscard]] std::vector<std::string> WindowsDirFiles() const { return Files(system_.windowsDir); }
    // directory_iterator gives no fixed order, which is why callers compare the names with
    // unordered matchers.
    static std::vector<std::string> Files(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // The ASSERT leaves only this helper, before Last() could look into an empty list; the calling
    // test goes on with its own checks.
    void ExpectShareDriverMessage() {
        ASSERT_EQ(ui_.boxes.shown.size(), 1u);
        const auto& box = ui_.boxes.Last();
        EXPECT_EQ(box.text, setup::LoadText(448));
        EXPECT_EQ(box.title, kTitle);
        EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(box.buttons, platform::MessageButtons::OK);
    }

    [[nodiscard]] fs::path SystemIni() const { return system_.windowsDir / "SYSTEM.INI"; }

    // Members are built in the order they are declared: root_ needs scratch_, and updates_ needs
    // the three objects above it. Keep scratch_ first, so that the folder also outlives everything
    // that uses it.
    quantavo::testing::TempDirectory scratch_{"quantavo-config"};
    fs::path root_ = scratch_.path();
    FakeConfigPlatform system_;
    platform::ProfileService profiles_;
    quantavo::testing::ScriptedSetupUi ui_;
    setup::ConfigUpdates updates_{profiles_, system_, ui_};
};

struct AddedCase {
    const char* name;
    std::string before;
    std::string after;
};

class ShareDriverAdded : public ConfigUpdatesTest, public ::testing::WithParamInterface<AddedCase> {};

// Besides the new text, the old bytes must stand unchanged in SYSTEM.000, and the temporary folder
// must be empty again, so no working file stays behind.
TEST_P(ShareDriverAdded, LineGoesAtTheEndOfTheSectionAndTheOldFileIsKept) {
    Put(SystemIni(), GetParam().before);
    updates_.EnsureShareDriver(kTitle);
    EXPECT_EQ(Get(SystemIni()), GetParam().after);
    EXPECT_EQ(Get(system_.windowsDir / "SYSTEM.000"), GetParam().before);
    EXPECT_TRUE(ui_.boxes.shown.empty());
    EXPECT_TRUE(Files(system_.tempDir).empty());
}

// The section name matches in any case, and the new line goes directly before the next header,
// after a blank line if there is one. It takes the file's own line ending: "x=1\n" is followed by
// "DEVICE=VSHARE.386\n". A last line without an ending is given one first, or the two lines would
// run together. Only a device entry in this section counts, not a comment, another section or a
// longer key such as mydevice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareDriverAdded,
    ::testing::Values(
        AddedCase{"BeforeTheNextSection",
                  "[boot]\r\nshell=progman.exe\r\n[386Enh]\r\ndevice=*vpicd\r\n\r\n[drivers]\r\nwave=x.drv\r\n",
                  "[boot]\r\nshell=progman.exe\r\n[386Enh]\r\ndevice=*vpicd\r\n\r\nDEVICE=VSHARE.386\r\n"
                  "[drivers]\r\nwave=x.drv\r\n"},
        AddedCase{"SectionLastInTheFile", "[boot]\r\nshell=progman.exe\r\n[386ENH]\r\ndevice=*vpicd\r\n",
                  "[boot]\r\nshell=progman.exe\r\n[386ENH]\r\ndevice=*vpicd\r\nDEVICE=VSHARE.386\r\n"},
        AddedCase{"LastLineWithoutEnding", "[386enh]\r\ndevice=*vpicd",
                  "[386enh]\r\ndevice=*vpicd\r\nDEVICE=VSHARE.386\r\n"},
        AddedCase{"OnlyCommentMentionsTheDriver", "[386Enh]\r\ndevice=*vpicd ; vshare.386 later\r\n",
                  "[386Enh]\r\ndevice=*vpicd ; vshare.386 later\r\nDEVICE=VSHARE.386\r\n"},
        AddedCase{"DriverNamedInAnotherSectionOnly", "[386Enh]\r\nx=1\r\n[boot]\r\ndevice=vshare.386\r\n",
                  "[386Enh]\r\nx=1\r\nDEVICE=VSHARE.386\r\n[boot]\r\ndevice=vshare.386\r\n"},
        AddedCase{"NotADeviceLine", "[386Enh]\r\nmydevice=vshare.386\r\n",
                  "[386Enh]\r\nmydevice=vshare.386\r\nDEVICE=VSHARE.386\r\n"},
        AddedCase{"EmptySectionBody", "[386Enh]\r\n[boot]\r\n", "[386Enh]\r\nDEVICE=VSHARE.386\r\n[boot]\r\n"},
        AddedCase{"LineFeedFileStaysLineFeed", "[386Enh]\nx=1\n", "[386Enh]\nx=1\nDEVICE=VSHARE.386\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PresentCase {
    const char* name;
    std::string file;
};

class ShareDriverPresent : public ConfigUpdatesTest, public ::testing::WithParamInterface<PresentCase> {};

// The listing holds SYSTEM.INI alone, so no backup was made, and the count of 0 shows that the
// rewrite was not even begun.
TEST_P(ShareDriverPresent, NothingIsWrittenOrBackedUp) {
    Put(SystemIni(), GetParam().file);
    updates_.EnsureShareDriver(kTitle);
    EXPECT_EQ(Get(SystemIni()), GetParam().file);
    EXPECT_THAT(WindowsDirFiles(), UnorderedElementsAre("SYSTEM.INI"));
    EXPECT_TRUE(ui_.boxes.shown.empty());
    EXPECT_EQ(system_.tempNamesTaken, 0);
}

// The driver is recognised in any case, with a path before it, with a comment after it, and on a
// last line that has no ending.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareDriverPresent,
    ::testing::Values(PresentCase{"LowerCase", "[386Enh]\r\ndevice=*vpicd\r\ndevice=vshare.386\r\n[boot]\r\n"},
                      PresentCase{"WithPathAndComment", "[386Enh]\r\nDevice=C:\\WIN\\VShare.386 ; share\r\n"},
                      PresentCase{"LastLineWithoutEnding", "[386Enh]\r\nx=1\r\nDEVICE=VSHARE.386"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::string file;  // "" for no SYSTEM.INI at all
};

class ShareDriverUnplaceable : public ConfigUpdatesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ShareDriverUnplaceable, Message448AndTheFileAsItWas) {
    // Without Put there is no SYSTEM.INI at all, which is a different case from an empty one.
    if (!GetParam().file.empty()) {
        Put(SystemIni(), GetParam().file);
    }
    updates_.EnsureShareDriver(kTitle);
    ExpectShareDriverMessage();
    if (!GetParam().file.empty()) {
        EXPECT_EQ(Get(SystemIni()), GetParam().file);
        EXPECT_THAT(WindowsDirFiles(), UnorderedElementsAre("SYSTEM.INI"));
    }
}

// A [386Enh] header with nothing after it is refused, with or without a line ending. The
// EmptySectionBody case above differs in that another header follows, and there the line is added.
INSTANTIATE_TEST_SUITE_P(Cases, ShareDriverUnplaceable,
                         ::testing::Values(FailureCase{"NoSection", "[boot]\r\nshell=progman.exe\r\n"},
                                           FailureCase{"HeaderIsTheLastLine", "[boot]\r\nx=1\r\n[386Enh]\r\n"},
                                           FailureCase{"HeaderWithoutEnding", "[boot]\r\nx=1\r\n[386Enh]"},
                                           FailureCase{"NoFile", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// With 000 and 001 taken, the old text goes to SYSTEM.002, and neither earlier backup is
// overwritten.
TEST_F(ConfigUpdatesTest, BackupTakesTheNextFreeNumber) {
    Put(SystemIni(), "[386Enh]\r\nx=new\r\n");
    Put(system_.windowsDir / "SYSTEM.000", "zero");
    Put(system_.windowsDir / "SYSTEM.001", "one");
    updates_.EnsureShareDriver(kTitle);
    EXPECT_EQ(Get(system_.windowsDir / "SYSTEM.000"), "zero");
    EXPECT_EQ(Get(system_.windowsDir / "SYSTEM.001"), "one");
    EXPECT_EQ(Get(system_.windowsDir / "SYSTEM.002"), "[386Enh]\r\nx=new\r\n");
    EXPECT_EQ(Get(SystemIni()), "[386Enh]\r\nx=new\r\nDEVICE=VSHARE.386\r\n");
}

// By the time the move fails, a temporary file has been made. Both listings must show no trace of
// it, nor of a backup, and the user gets the same message as for a file without the section.
TEST_F(ConfigUpdatesTest, FailedReplacementPutsTheOldFileBack) {
    const std::string old = "[386Enh]\r\ndevice=*vpicd\r\n";
    Put(SystemIni(), old);
    system_.failMove = true;
    updates_.EnsureShareDriver(kTitle);
    ExpectShareDriverMessage();
    EXPECT_EQ(Get(SystemIni()), old);
    EXPECT_THAT(WindowsDirFiles(), UnorderedElementsAre("SYSTEM.INI"));
    EXPECT_TRUE(Files(system_.tempDir).empty());
}

TEST_F(ConfigUpdatesTest, AKillBeforeTheReplacementLeavesTheOldFileAndItsBackup) {
    const std::string old = "[386Enh]\r\ndevice=*vpicd\r\n";
    Put(SystemIni(), old);
    system_.killOnMove = true;
    // The call runs in a child process that ends inside MoveFile. The parent sees none of the
    // child's changes to ui_ or system_, only what it left on disk, so the checks below read
    // files.
    EXPECT_EXIT(updates_.EnsureShareDriver(kTitle), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Get(SystemIni()), old);
    EXPECT_EQ(Get(system_.windowsDir / "SYSTEM.000"), old);
}

struct HostileCase {
    const char* name;
    std::function<void(const fs::path& systemIni)> plant;
};

// Here plant puts something other than a normal file at the path of SYSTEM.INI before the update
// looks at it.
class HostileSystemIni : public ConfigUpdatesTest, public ::testing::WithParamInterface<HostileCase> {};

// Refused without blocking or reading without end: message 448, and nothing written.
TEST_P(HostileSystemIni, IsRefusedAtOnce) {
    GetParam().plant(SystemIni());
    updates_.EnsureShareDriver(kTitle);
    ExpectShareDriverMessage();
    EXPECT_EQ(system_.tempNamesTaken, 0);
}

// Opening a FIFO for reading waits for a writer, and /dev/zero never reaches its end, so a plain
// open and read would hang on the first two.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileSystemIni,
    ::testing::Values(HostileCase{"FifoWithoutWriter", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }},
                      HostileCase{"EndlessDevice", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
                      HostileCase{"Folder", [](const fs::path& file) { fs::create_directory(file); }},
                      HostileCase{"HugeFile",
                                  [](const fs::path& file) {
                                      // The header makes the file begin like an ordinary
                                      // SYSTEM.INI. This stream closes with the statement, before
                                      // resize_file extends the file with zero bytes.
                                      std::ofstream(file) << "[386Enh]\r\n";
                                      fs::resize_file(file, std::uintmax_t{1} << 34);  // sparse: 16 GiB
                                  }}),
    quantavo::testing::CaseName());

TEST_F(ConfigUpdatesTest, NoTemporaryFileMeansMessageAndNoChange) {
    const std::string old = "[386Enh]\r\ndevice=*vpicd\r\n";
    Put(SystemIni(), old);
    // The listing below must show no SYSTEM.000: a backup is not left behind when the rewrite
    // cannot go ahead.
    system_.tempAvailable = false;
    updates_.EnsureShareDriver(kTitle);
    ExpectShareDriverMessage();
    EXPECT_EQ(Get(SystemIni()), old);
    EXPECT_THAT(WindowsDirFiles(), UnorderedElementsAre("SYSTEM.INI"));
}

TEST_F(ConfigUpdatesTest, NewerPlatformsLeaveSystemIniAlone) {
    // Both platforms run against the same empty folder, and the checks after the loop cover the
    // two calls together.
    for (const std::int32_t kind : {setup::kWinPlatform95, setup::kWinPlatformNT}) {
        system_.winPlatform = kind;
        updates_.EnsureShareDriver(kTitle);  // no SYSTEM.INI: reading it would show 448
    }
    EXPECT_TRUE(ui_.boxes.shown.empty());
    EXPECT_TRUE(WindowsDirFiles().empty());
    EXPECT_EQ(system_.tempNamesTaken, 0);
}

TEST(MoveFileAcrossVolumes, CopiesWhenRenameCannot) {
    struct stat tmpInfo {
    }, shmInfo{};
    const fs::path otherVolume = "/dev/shm";
    // The device numbers are compared only after both stat calls have succeeded. On one shared
    // file system a rename would simply work and the copying would not be tested, so the test is
    // skipped there.
    if (::stat(otherVolume.c_str(), &shmInfo) != 0 || ::stat(fs::temp_directory_path().c_str(), &tmpInfo) != 0 ||
        shmInfo.st_dev == tmpInfo.st_dev) {
        GTEST_SKIP() << "needs a second volume at /dev/shm";
    }
    const quantavo::testing::TempDirectory here("quantavo-moved");
    // The source lies directly in /dev/shm, outside the folder that `here` owns, and borrows that
    // folder's name to keep clear of other files.
    const auto from = otherVolume / here.path().filename();
    const auto to = here.path() / "moved";
    std::ofstream(from, std::ios::binary) << "[386Enh]\r\n";
    ASSERT_TRUE(setup::MoveFileAcrossVolumes(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(quantavo::testing::ReadWholeFile(to), "[386Enh]\r\n");
}

// A failed move must not leave an empty or partial target behind.
TEST(MoveFileAcrossVolumes, MissingSourceFails) {
    const quantavo::testing::TempDirectory here("quantavo-never");
    const auto to = here.path() / "never";
    EXPECT_FALSE(setup::MoveFileAcrossVolumes("/nonexistent/quantavo", to));
    EXPECT_FALSE(fs::exists(to));
}

// trnPath is the value passed in, and expectedTrnPath is what the same variable must hold after
// the call.
struct BtrieveCase {
    const char* name;
    std::string winIni;  // "" for no WIN.INI
    std::string trnPath;
    std::string expectedOptions;
    std::string expectedTrnPath;
};

class BtrieveOptions : public ConfigUpdatesTest, public ::testing::WithParamInterface<BtrieveCase> {};

TEST_P(BtrieveOptions, WrittenOnlyOverNothingOrOneCharacter) {
    const auto& c = GetParam();
    const auto winIni = system_.windowsDir / "WIN.INI";
    if (!c.winIni.empty()) {
        Put(winIni, c.winIni);
    }
    // The parameter is const, and the call fills in its argument when that is empty, so it works
    // on a copy.
    std::string trnPath = c.trnPath;
    updates_.WriteBtrieveOptions(trnPath, "C:\\QUANTAVO\\");
    EXPECT_EQ(trnPath, c.expectedTrnPath);
    // A second service took no part in the write, so the value it returns comes from WIN.INI and
    // not from anything profiles_ may hold.
    platform::ProfileService fresh;
    EXPECT_EQ(fresh.ReadString(winIni, "Btrieve", "OPTIONS", "<missing>"), c.expectedOptions);
    // The load entry must come through unchanged where the case has one, and must not appear where
    // it has none.
    EXPECT_EQ(fresh.ReadString(winIni, "windows", "load", "<missing>"),
              c.winIni.find("load=") != std::string::npos ? "nwpopup.exe" : "<missing>");
}

// These cases pass an empty trnPath, so /t: names BTRIEVE.TRN in the directory given to the call.
const std::string kWritten = "/m:64 /p:4096 /b:16 /f:20 /l:40 /n:12 /t:C:\\QUANTAVO\\BTRIEVE.TRN";

// A value of no or one character is replaced, while "/m:32" with five is kept. The kept case still
// expects trnPath to be filled in, so that step does not depend on the options being written. A
// trnPath that is given is left alone and goes into /t: as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, BtrieveOptions,
    ::testing::Values(
        BtrieveCase{"NoWinIni", "", "", kWritten, "C:\\QUANTAVO\\BTRIEVE.TRN"},
        BtrieveCase{"LongValueKept", "[windows]\r\nload=nwpopup.exe\r\n[Btrieve]\r\noptions=/m:32\r\n", "", "/m:32",
                    "C:\\QUANTAVO\\BTRIEVE.TRN"},
        BtrieveCase{"OneCharacterReplaced", "[btrieve]\r\nOPTIONS=x\r\n", "", kWritten, "C:\\QUANTAVO\\BTRIEVE.TRN"},
        BtrieveCase{"OneAccentedCharacterReplaced", "[btrieve]\r\nOPTIONS=\xE9\r\n", "", kWritten,
                    "C:\\QUANTAVO\\BTRIEVE.TRN"},
        BtrieveCase{"EmptyValueReplaced", "[windows]\r\nload=nwpopup.exe\r\n[Btrieve]\r\nOPTIONS=\r\n", "", kWritten,
                    "C:\\QUANTAVO\\BTRIEVE.TRN"},
        BtrieveCase{"CopiedTransactionFileUsed", "", "D:\\DATA\\BTRIEVE.TRN",
                    "/m:64 /p:4096 /b:16 /f:20 /l:40 /n:12 /t:D:\\DATA\\BTRIEVE.TRN", "D:\\DATA\\BTRIEVE.TRN"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
