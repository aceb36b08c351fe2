// SPDX-License-Identifier: LicenseRef-Quantavo
// Removal by the record on a drive map of its own: the drive folder ends as it was before the
// installation, what the user changed stays and is named, the record stays true, and a
// record that reaches outside what the installation owns is refused untouched.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <gmock/gmock.h>

#include "platform/FileBytes.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "setup/engine/RecordInstall.h"
#include "setup/engine/Removal.h"
#include "setup/engine/SetupUi.h"
#include "setup/system/Drives.h"
#include "setup/system/FileFacts.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using quantavo::testing::FolderTree;
using quantavo::testing::WriteWholeFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RemovalTest : public ::testing::Test {
protected:
    RemovalTest() {
        map_.Map('C');
        drive_ = map_.HostDirectory('C');
        WriteWholeFile(drive_ / "KEEP" / "USER.TXT", "the user's own");
        WriteWholeFile(map_.WindowsDirectory() / "WIN.INI", "[Btrieve]\r\nOPTIONS=old\r\n");
        record_.Title = "Quantavo";
        record_.Version = "3.00";
        record_.Destination = "C:\\QUANTAVO\\";
    }

    // The state before the installation, to compare the end with.
    void Snapshot() { before_ = FolderTree(drive_); }

    void MakeFolder(const std::string& windows) {
        fs::create_directory(Host(windows));
        record_.Folders.push_back(windows);
    }
    void Install(const std::string& windows, const std::string& bytes, bool replaced = false) {
        WriteWholeFile(Host(windows), bytes);
        const auto facts = platform::ReadFileFacts(Host(windows));
        record_.Files.push_back({windows, facts->size, facts->modifiedNs, facts->sha256, false, replaced, ""});
    }
    void Commit() { ASSERT_TRUE(setup::WriteInstalledRecord(record_, drives_)); }

    [[nodiscard]] setup::RemovalPlaces Places() {
        return {RecordFile(), map_.WindowsDirectory() / "WIN.INI", [this] { ++menuRefreshes_; }};
    }
    platform::Result<setup::RemovalOutcome> Remove() { return setup::RemoveInstallation(Places(), drives_, profiles_); }
    [[nodiscard]] fs::path RecordFile() const { return drive_ / "QUANTAVO" / "QUANTSET.REC"; }
    [[nodiscard]] fs::path Host(const std::string& windows) const { return *drives_.HostPath(windows); }
    // A fresh installation of two files in two new folders.
    void InstallFresh() {
        Snapshot();
        MakeFolder("C:\\QUANTAVO");
        MakeFolder("C:\\QUANTAVO\\DATA");
        Install("C:\\QUANTAVO\\QUANTAVO.EXE", "program");
        Install("C:\\QUANTAVO\\DATA\\UNITS.DAT", "units");
    }

    quantavo::testing::TempDriveMap map_;
    platform::ProfileService profiles_;
    platform::DrivePlatform drives_{map_.Config(), map_.WindowsDirectory()};
    fs::path drive_;
    setup::InstalledRecord record_;
    std::map<std::string, std::string> before_;
    int menuRefreshes_ = 0;
};

TEST_F(RemovalTest, AFreshInstallationGoesWithoutATrace) {
    InstallFresh();
    const auto menu = map_.WindowsDirectory() / "menu" / "quantavo-quantavo.desktop";
    WriteWholeFile(menu, "[Desktop Entry]\n");
    record_.MenuFiles.push_back(menu.string());
    Commit();

    const auto outcome = Remove();
    ASSERT_TRUE(outcome) << outcome.error().Describe();
    EXPECT_THAT(outcome->keptChanged, IsEmpty());
    EXPECT_EQ(FolderTree(drive_), before_);
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_EQ(menuRefreshes_, 1);
}

TEST_F(RemovalTest, AFileTheUserChangedStaysNamedAndListed) {
    InstallFresh();
    Commit();
    WriteWholeFile(Host("C:\\QUANTAVO\\DATA\\UNITS.DAT"), "my units");

    const auto outcome = Remove();
    ASSERT_TRUE(outcome) << outcome.error().Describe();
    EXPECT_THAT(outcome->keptChanged, ElementsAre("C:\\QUANTAVO\\DATA\\UNITS.DAT"));
    EXPECT_FALSE(fs::exists(Host("C:\\QUANTAVO\\QUANTAVO.EXE")));
    EXPECT_EQ(platform::ReadRegularFile(Host("C:\\QUANTAVO\\DATA\\UNITS.DAT")).value_or(""), "my units");
    const auto left = setup::ReadInstalledRecord(RecordFile());
    ASSERT_TRUE(left);
    ASSERT_EQ(left->Files.size(), 1U);
    EXPECT_EQ(left->Files[0].Path, "C:\\QUANTAVO\\DATA\\UNITS.DAT");
    EXPECT_THAT(left->Folders, ElementsAre("C:\\QUANTAVO", "C:\\QUANTAVO\\DATA"));
}

TEST_F(RemovalTest, AReplacedFileWithoutABackupIsKeptAndNamed) {
    Snapshot();
    MakeFolder("C:\\QUANTAVO");
    Install("C:\\KEEP\\USER.TXT", "newer", true);
    Commit();

    const auto outcome = Remove();
    ASSERT_TRUE(outcome);
    EXPECT_THAT(outcome->keptReplaced, ElementsAre("C:\\KEEP\\USER.TXT"));
    EXPECT_TRUE(fs::exists(Host("C:\\KEEP\\USER.TXT")));
}

// The older file a file replaced is put back from its backup, also after a removal that was
// stopped just after putting it back.
TEST_F(RemovalTest, AReplacedFileIsPutBackFromItsBackup) {
    Snapshot();
    MakeFolder("C:\\QUANTAVO");
    ASSERT_TRUE(platform::KeepBackup(Host("C:\\KEEP\\USER.TXT")));
    fs::remove(Host("C:\\KEEP\\USER.TXT"));  // the installation replaces, never writes in place
    Install("C:\\KEEP\\USER.TXT", "newer", true);
    record_.Files.back().Backup = "C:\\KEEP\\.USER.TXT.qsbak";
    Commit();

    const auto outcome = Remove();
    ASSERT_TRUE(outcome) << outcome.error().Describe();
    EXPECT_THAT(outcome->keptReplaced, IsEmpty());
    EXPECT_EQ(FolderTree(drive_), before_);
}

// A rerun after a removal that stopped midway (some files gone, the record not yet rewritten)
// finishes it.
TEST_F(RemovalTest, ARerunFinishesARemovalThatStoppedMidway) {
    InstallFresh();
    Commit();
    fs::remove(Host("C:\\QUANTAVO\\QUANTAVO.EXE"));
    fs::remove_all(Host("C:\\QUANTAVO\\DATA"));

    ASSERT_TRUE(Remove());
    EXPECT_EQ(FolderTree(drive_), before_);
    const auto again = Remove();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, std::errc::no_such_file_or_directory);
}

TEST_F(RemovalTest, WinIniValuesAreUndoneWhileStillTheInstallations) {
    InstallFresh();
    profiles_.WriteString(map_.WindowsDirectory() / "WIN.INI", "Btrieve", "OPTIONS", "/m:64");
    profiles_.WriteString(map_.WindowsDirectory() / "WIN.INI", "Other", "Added", "1");
    profiles_.WriteString(map_.WindowsDirectory() / "WIN.INI", "Other", "Mine", "2");
    record_.Settings = {{"WIN.INI", "Btrieve", "OPTIONS", "old", "/m:64"},
                        {"WIN.INI", "Other", "Added", std::nullopt, "1"},
                        {"WIN.INI", "Other", "Mine", std::nullopt, "1"}};  // the user made it 2
    Commit();

    ASSERT_TRUE(Remove());
    const auto winIni = map_.WindowsDirectory() / "WIN.INI";
    EXPECT_EQ(profiles_.ReadString(winIni, "Btrieve", "OPTIONS", ""), "old");
    EXPECT_THAT(profiles_.ReadKeys(winIni, "Other"), ElementsAre("Mine"));
}

// One question, in the style of setup's messages, and one final message.
TEST_F(RemovalTest, AsksOnceAndNamesWhatItKept) {
    InstallFresh();
    Commit();
    WriteWholeFile(Host("C:\\QUANTAVO\\DATA\\UNITS.DAT"), "my units");
    quantavo::testing::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageResult::No);
    EXPECT_EQ(setup::RunRemoval(Places(), drives_, profiles_, boxes), setup::kExitUserCancel);
    EXPECT_TRUE(fs::exists(Host("C:\\QUANTAVO\\QUANTAVO.EXE")));
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].title, "Quantavo Setup");
    EXPECT_EQ(boxes.shown[0].text, "Remove Quantavo and all of its components from this computer?");
    EXPECT_EQ(boxes.shown[0].buttons, platform::MessageButtons::YesNo);

    boxes.shown.clear();
    EXPECT_EQ(setup::RunRemoval(Places(), drives_, profiles_, boxes), setup::kExitSuccess);  // the default: Yes
    ASSERT_EQ(boxes.shown.size(), 2U);
    EXPECT_EQ(boxes.shown[1].text,
              "Quantavo was removed.\n\nThese files were changed since Quantavo was installed and were kept:\n"
              "C:\\QUANTAVO\\DATA\\UNITS.DAT");
    EXPECT_FALSE(fs::exists(Host("C:\\QUANTAVO\\QUANTAVO.EXE")));
}

TEST_F(RemovalTest, AnUnreadableRecordIsAFatalEndSayingWhy) {
    quantavo::testing::ScriptedMessageBox boxes;
    EXPECT_EQ(setup::RunRemoval(Places(), drives_, profiles_, boxes), setup::kExitFatal);
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(boxes.shown[0].text.rfind("QUANTSET.REC could not be removed:\n\n", 0), 0U) << boxes.shown[0].text;
}

// Another user's file in the record, as a planted record would name it.
TEST_F(RemovalTest, AFileOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file away";
    }
    InstallFresh();
    Commit();
    ASSERT_EQ(::chown(Host("C:\\QUANTAVO\\QUANTAVO.EXE").c_str(), 65534, 65534), 0);
    const auto outcome = Remove();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().subject, "C:\\QUANTAVO\\QUANTAVO.EXE");
    EXPECT_TRUE(fs::exists(Host("C:\\QUANTAVO\\DATA\\UNITS.DAT")));
}

struct RefusedCase {
    std::string_view name;
    std::string_view path;  // a file the record names
    bool link;              // the file's folder is a link to the user's folder
};

class RefusedRecord : public RemovalTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRecord, TouchesNothing) {
    InstallFresh();
    if (GetParam().link) {
        fs::create_directory_symlink(drive_ / "KEEP", drive_ / "QUANTAVO" / "LINK");
    }
    const auto facts = platform::ReadFileFacts(drive_ / "KEEP" / "USER.TXT");
    record_.Files.push_back(
        {std::string(GetParam().path), facts->size, facts->modifiedNs, facts->sha256, false, false, ""});
    Commit();
    const auto installed = FolderTree(drive_);

    const auto outcome = Remove();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, std::errc::operation_not_permitted);
    EXPECT_EQ(outcome.error().subject, GetParam().path);
    EXPECT_EQ(FolderTree(drive_), installed);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRecord,
                         ::testing::Values(RefusedCase{"unmapped_drive", "Q:\\USER.TXT", false},
                                           RefusedCase{"relative", "KEEP\\USER.TXT", false},
                                           RefusedCase{"network_path", "\\\\HOST\\C\\KEEP\\USER.TXT", false},
                                           RefusedCase{"through_a_link", "C:\\QUANTAVO\\LINK\\USER.TXT", true}),
                         quantavo::testing::CaseName());

TEST_F(RemovalTest, ARecordThatIsALinkIsRefused) {
    InstallFresh();
    Commit();
    fs::rename(RecordFile(), drive_ / "KEEP" / "REC");
    fs::create_symlink(drive_ / "KEEP" / "REC", RecordFile());
    const auto outcome = Remove();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, std::errc::operation_not_permitted);
    EXPECT_TRUE(fs::exists(Host("C:\\QUANTAVO\\QUANTAVO.EXE")));
}

}  // namespace
