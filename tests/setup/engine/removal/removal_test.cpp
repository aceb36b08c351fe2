// SPDX-License-Identifier: LicenseRef-Quantavo
// Removal by the record on a drive map of its own: the drive folder ends as it was before the
// installation, what the user changed stays and is named, the record stays true, and a
// record that reaches outside what the installation owns is refused untouched.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// A file listed twice (two entries of a listing with one target) whose older self was put back
// for the first entry is that older file for the second: it stays, named, and never goes as
// the installed one would.
TEST_F(RemovalTest, AFileListedTwiceKeepsItsOlderSelfOncePutBack) {
    Snapshot();
    MakeFolder("C:\\QUANTAVO");
    ASSERT_TRUE(platform::KeepBackup(Host("C:\\KEEP\\USER.TXT")));
    fs::remove(Host("C:\\KEEP\\USER.TXT"));
    Install("C:\\KEEP\\USER.TXT", "newer", true);
    record_.Files.back().Backup = "C:\\KEEP\\.USER.TXT.qsbak";
    // Known by its change time, so that its status alone shows it unchanged.
    record_.Files.back().ChangedNs = platform::ReadFileStamp(Host("C:\\KEEP\\USER.TXT"))->changedNs;
    record_.Files.push_back(record_.Files.back());
    record_.Files.back().Backup.clear();
    Commit();

    const auto outcome = Remove();
    ASSERT_TRUE(outcome) << outcome.error().Describe();
    EXPECT_THAT(outcome->keptChanged, ElementsAre("C:\\KEEP\\USER.TXT"));
    EXPECT_EQ(platform::ReadRegularFile(Host("C:\\KEEP\\USER.TXT")).value_or(""), "the user's own");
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
    record_.Settings = {{"WIN.INI", "Btrieve", "OPTIONS", "old", "/m:64", ""},
                        {"WIN.INI", "Other", "Added", std::nullopt, "1", ""},
                        {"WIN.INI", "Other", "Mine", std::nullopt, "1", ""}};  // the user made it 2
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

// Answers the question after something else has happened meanwhile.
class WhileAsking : public quantavo::testing::ScriptedMessageBox {
public:
    explicit WhileAsking(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
    platform::MessageResult Show(const platform::MessageRequest& request) override {
        if (request.buttons == platform::MessageButtons::YesNo) {
            meanwhile_();
        }
        return ScriptedMessageBox::Show(request);
    }

private:
    std::function<void()> meanwhile_;
};

// The record read for the question serves the removal only while it is unchanged: one saved
// again while the question was open (by another setup adding a file) is read again.
TEST_F(RemovalTest, ARecordSavedWhileAskingIsReadAgain) {
    InstallFresh();
    Commit();
    WhileAsking boxes([this] {
        Install("C:\\QUANTAVO\\MORE.DAT", "more");
        Commit();
    });

    EXPECT_EQ(setup::RunRemoval(Places(), drives_, profiles_, boxes), setup::kExitSuccess);
    EXPECT_EQ(FolderTree(drive_), before_);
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

// How far a run had come when it was stopped, as its record shows it.
// WinIniSaveCutShort: the WIN.INI writer was killed before its save took the file's place,
// leaving its temporary. WinIniWriterKilled: it was killed after its write, leaving its lock file.
// WinIniUndoKilled: then an undo put the file back and was killed holding the lock.
enum class RunStage {
    FolderMade,
    BackupMade,
    FileReplaced,
    WinIniSaveCutShort,
    WinIniChanged,
    WinIniWriterKilled,
    WinIniUndoKilled
};

struct UnfinishedCase {
    std::string_view name;
    RunStage reached;
    bool earlierInstallation;  // a completed installation of the product is listed too
};

class UnfinishedRunUndo : public RemovalTest, public ::testing::WithParamInterface<UnfinishedCase> {
protected:
    // The run as far as the case has it go; every step is listed before it is taken.
    void RunUpTo(RunStage reached) {
        const auto winIni = map_.WindowsDirectory() / "WIN.INI";
        setup::UnfinishedRun run;
        run.Folders = {"C:\\QUANTAVO", "C:\\QUANTAVO\\DATA"};
        run.Files = {{"C:\\QUANTAVO\\DATA\\NEW.DAT", ""}, {"C:\\KEEP\\USER.TXT", "C:\\KEEP\\.USER.TXT.qsbak"}};
        run.Settings = {{"WIN.INI", "Btrieve", "OPTIONS", "old", "/m:64", platform::BackupName("WIN.INI")}};
        record_.Unfinished = run;
        fs::create_directories(Host("C:\\QUANTAVO\\DATA"));
        Commit();
        if (reached >= RunStage::BackupMade) {
            WriteWholeFile(Host("C:\\QUANTAVO\\DATA\\NEW.DAT"), "new");
            ASSERT_TRUE(platform::KeepBackup(Host("C:\\KEEP\\USER.TXT")));
        }
        if (reached >= RunStage::FileReplaced) {
            fs::remove(Host("C:\\KEEP\\USER.TXT"));
            WriteWholeFile(Host("C:\\KEEP\\USER.TXT"), "the product's");
        }
        if (reached == RunStage::WinIniSaveCutShort) {
            ASSERT_TRUE(platform::KeepBackup(winIni));
            WriteWholeFile(winIni.parent_path() / ".WIN.INI.tmp-k1L2m3", "[Btrieve]\r\nOPTI");
        }
        if (reached >= RunStage::WinIniChanged) {
            ASSERT_TRUE(platform::KeepBackup(winIni));
            ASSERT_TRUE(profiles_.WriteString(winIni, "Btrieve", "OPTIONS", "/m:64"));
        }
        if (reached >= RunStage::WinIniWriterKilled) {
            WriteWholeFile(winIni.parent_path() / ".WIN.INI.lock", "");
        }
        if (reached >= RunStage::WinIniUndoKilled) {
            fs::rename(winIni.parent_path() / platform::BackupName("WIN.INI"), winIni);
        }
    }
    [[nodiscard]] std::map<std::string, std::string> System() const {
        auto tree = FolderTree(drive_);
        tree.merge(FolderTree(map_.WindowsDirectory()));
        return tree;
    }
};

// Undone at any stage, the run leaves every file as it was before it, byte for byte; the record
// then lists only an installation from before the run, or is gone with the folders it made.
TEST_P(UnfinishedRunUndo, LeavesEverythingAsItWas) {
    if (GetParam().earlierInstallation) {
        MakeFolder("C:\\Q1");
        Install("C:\\Q1\\Q1.EXE", "earlier");
    }
    const auto before = System();
    RunUpTo(GetParam().reached);

    const auto undone = setup::UndoUnfinishedRun(Places(), drives_, profiles_);
    ASSERT_TRUE(undone) << undone.error().Describe();

    auto after = System();
    const auto left = setup::ReadInstalledRecord(RecordFile());
    if (GetParam().earlierInstallation) {
        ASSERT_TRUE(left) << left.error().Describe();
        EXPECT_FALSE(left->Unfinished);
        ASSERT_EQ(left->Files.size(), 1U);
        EXPECT_EQ(left->Files[0].Path, "C:\\Q1\\Q1.EXE");
        EXPECT_EQ(after.erase("QUANTAVO/QUANTSET.REC"), 1U);
        EXPECT_EQ(after.erase("QUANTAVO"), 1U);  // the record's folder goes with the installation
    } else {
        EXPECT_FALSE(left);
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedRunUndo,
    ::testing::Values(UnfinishedCase{"folder_made", RunStage::FolderMade, false},
                      UnfinishedCase{"backup_made", RunStage::BackupMade, false},
                      UnfinishedCase{"file_replaced", RunStage::FileReplaced, false},
                      UnfinishedCase{"win_ini_save_cut_short", RunStage::WinIniSaveCutShort, false},
                      UnfinishedCase{"win_ini_changed", RunStage::WinIniChanged, false},
                      UnfinishedCase{"win_ini_writer_killed", RunStage::WinIniWriterKilled, false},
                      UnfinishedCase{"win_ini_undo_killed", RunStage::WinIniUndoKilled, false},
                      UnfinishedCase{"over_an_earlier_installation", RunStage::WinIniChanged, true}),
    quantavo::testing::CaseName());

// A removal of a record that shows an unfinished run takes the run back first, and the
// installation with it.
TEST_F(RemovalTest, ARemovalFinishesAnUnfinishedRunFirst) {
    const auto before = FolderTree(drive_);
    MakeFolder("C:\\QUANTAVO");
    Install("C:\\QUANTAVO\\Q.EXE", "program");
    record_.Unfinished = setup::UnfinishedRun{{{"C:\\QUANTAVO\\MORE.DAT", ""}}, {"C:\\QUANTAVO\\MORE"}, {}, {}};
    WriteWholeFile(Host("C:\\QUANTAVO\\MORE.DAT"), "more");
    fs::create_directory(Host("C:\\QUANTAVO\\MORE"));
    Commit();

    ASSERT_TRUE(Remove());
    EXPECT_EQ(FolderTree(drive_), before);
}

// A run that wrote one file twice lists it twice: replaced (its backup kept) and then written
// over again with no backup of its own. Taken back newest first, the file goes and then the
// older one comes back; it is never the older file that goes.
TEST_F(RemovalTest, AFileTheRunWroteTwiceComesBackAsItWas) {
    const auto before = FolderTree(drive_);
    ASSERT_TRUE(platform::KeepBackup(Host("C:\\KEEP\\USER.TXT")));
    fs::remove(Host("C:\\KEEP\\USER.TXT"));
    WriteWholeFile(Host("C:\\KEEP\\USER.TXT"), "the product's, twice");
    fs::create_directory(Host("C:\\QUANTAVO"));
    record_.Unfinished = setup::UnfinishedRun{
        {{"C:\\KEEP\\USER.TXT", "C:\\KEEP\\.USER.TXT.qsbak"}, {"C:\\KEEP\\USER.TXT", ""}}, {"C:\\QUANTAVO"}, {}, {}};
    Commit();

    ASSERT_TRUE(Remove());
    EXPECT_EQ(FolderTree(drive_), before);
}

// Many files go together (more than are removed one by one): those the user changed stay,
// named in the record's order, and so does the record that lists just them; a replaced file
// among them gets its older self back.
TEST_F(RemovalTest, ManyFilesGoAndTheChangedStayInOrder) {
    Snapshot();
    MakeFolder("C:\\QUANTAVO");
    MakeFolder("C:\\QUANTAVO\\DATA");
    ASSERT_TRUE(platform::KeepBackup(Host("C:\\KEEP\\USER.TXT")));
    fs::remove(Host("C:\\KEEP\\USER.TXT"));
    std::vector<std::string> changed;
    for (int index = 0; index < 300; ++index) {
        const std::string path = (index % 2 == 0 ? "C:\\QUANTAVO\\F" : "C:\\QUANTAVO\\DATA\\D") +
                                 std::to_string(index) + ".DAT";
        Install(path, "file " + std::to_string(index));
        if (index % 97 == 5) {
            changed.push_back(path);
        }
        if (index == 150) {
            Install("C:\\KEEP\\USER.TXT", "newer", true);
            record_.Files.back().Backup = "C:\\KEEP\\.USER.TXT.qsbak";
        }
    }
    Commit();
    for (const auto& path : changed) {
        WriteWholeFile(Host(path), "the user's");
    }

    const auto outcome = Remove();
    ASSERT_TRUE(outcome) << outcome.error().Describe();
    EXPECT_EQ(outcome->keptChanged, changed);
    const auto left = setup::ReadInstalledRecord(RecordFile());
    ASSERT_TRUE(left);
    std::vector<std::string> listed;
    for (const auto& file : left->Files) {
        listed.push_back(file.Path);
    }
    EXPECT_EQ(listed, changed);
    auto after = FolderTree(drive_);
    for (const auto& path : changed) {
        EXPECT_EQ(after.erase(Host(path).lexically_relative(drive_).string()), 1U) << path;
    }
    EXPECT_EQ(after.erase("QUANTAVO/QUANTSET.REC"), 1U);
    EXPECT_EQ(after.erase("QUANTAVO/DATA"), 1U);
    EXPECT_EQ(after.erase("QUANTAVO"), 1U);
    EXPECT_EQ(after, before_);
}

struct ShareLineCase {
    std::string_view name;
    std::string line;  // the [386Enh] line naming the driver when the removal comes
    bool removed;
};

class ShareDriverRemoval : public RemovalTest, public ::testing::WithParamInterface<ShareLineCase> {};

// The line setup added goes with the installation while it is still the one setup wrote, and
// so does the copy of SYSTEM.INI kept when it was added; the record then goes too.
TEST_P(ShareDriverRemoval, TakesAwayOnlyTheLineSetupWrote) {
    const auto systemIni = map_.WindowsDirectory() / "SYSTEM.INI";
    const std::string head = "[boot]\r\nshell=progman.exe\r\n[386Enh]\r\n";
    const std::string tail = "32BitDiskAccess=off\r\n";
    WriteWholeFile(systemIni, head + GetParam().line + "\r\n" + tail);
    WriteWholeFile(map_.WindowsDirectory() / "SYSTEM.000", head + tail);
    InstallFresh();
    record_.Settings = {{"SYSTEM.INI", "386Enh", "DEVICE", std::nullopt, "VSHARE.386", "SYSTEM.000"}};
    Commit();

    ASSERT_TRUE(Remove());
    EXPECT_EQ(platform::ReadRegularFile(systemIni).value_or(""),
              GetParam().removed ? head + tail : head + GetParam().line + "\r\n" + tail);
    EXPECT_FALSE(fs::exists(map_.WindowsDirectory() / "SYSTEM.000"));
    EXPECT_EQ(FolderTree(drive_), before_);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareDriverRemoval,
                         ::testing::Values(ShareLineCase{"as_setup_wrote_it", "DEVICE=VSHARE.386", true},
                                           ShareLineCase{"in_other_letter_case", "device=vshare.386", true},
                                           ShareLineCase{"the_users_own_path", "DEVICE=C:\\WIN\\VSHARE.386", false},
                                           ShareLineCase{"with_the_users_comment", "DEVICE=VSHARE.386 ; net", false}),
                         quantavo::testing::CaseName());

// A removal stopped after its menu files went, before the menu was refreshed, refreshes it
// when it is run again.
TEST_F(RemovalTest, AMenuRefreshStillPendingIsDoneByTheRerun) {
    InstallFresh();
    record_.MenuRefreshPending = true;
    Commit();

    ASSERT_TRUE(Remove());
    EXPECT_EQ(menuRefreshes_, 1);
    EXPECT_EQ(FolderTree(drive_), before_);
}

struct WinIniCase {
    std::string_view name;
    bool userWritesToo;  // the user adds a value of their own after the installation
};

class WinIniRemoval : public RemovalTest, public ::testing::WithParamInterface<WinIniCase> {};

// The copy of WIN.INI kept when setup changed it comes back whole while nothing else in the file
// changed since; otherwise only setup's value is taken back. The copy goes either way.
TEST_P(WinIniRemoval, PutsTheFileBackWhenOnlySetupChangedIt) {
    const auto winIni = map_.WindowsDirectory() / "WIN.INI";
    WriteWholeFile(winIni, "[windows]\r\nload=\r\n");
    const auto before = platform::ReadRegularFile(winIni).value();
    InstallFresh();
    ASSERT_TRUE(platform::KeepBackup(winIni));
    ASSERT_TRUE(profiles_.WriteString(winIni, "Btrieve", "OPTIONS", "/m:64"));
    if (GetParam().userWritesToo) {
        ASSERT_TRUE(profiles_.WriteString(winIni, "windows", "run", "mine.exe"));
    }
    record_.Settings = {{"WIN.INI", "Btrieve", "OPTIONS", std::nullopt, "/m:64", platform::BackupName("WIN.INI")}};
    Commit();

    ASSERT_TRUE(Remove());
    if (GetParam().userWritesToo) {
        EXPECT_EQ(profiles_.ReadString(winIni, "windows", "run", ""), "mine.exe");
        EXPECT_THAT(profiles_.ReadKeys(winIni, "Btrieve"), IsEmpty());
    } else {
        EXPECT_EQ(platform::ReadRegularFile(winIni).value_or(""), before);
    }
    EXPECT_FALSE(fs::exists(map_.WindowsDirectory() / platform::BackupName("WIN.INI")));
}

INSTANTIATE_TEST_SUITE_P(Cases, WinIniRemoval,
                         ::testing::Values(WinIniCase{"unchanged_since", false},
                                           WinIniCase{"the_user_wrote_too", true}),
                         quantavo::testing::CaseName());

// A removal killed after the record went, before its folder did (or a run killed while first
// saving it), is finished by the rerun; a folder that still holds something without a record
// is no installation to remove.
TEST_F(RemovalTest, TheRecordsEmptyFolderGoesOnTheRerun) {
    InstallFresh();
    Commit();
    fs::remove_all(Host("C:\\QUANTAVO\\DATA"));
    fs::remove(Host("C:\\QUANTAVO\\QUANTAVO.EXE"));
    fs::remove(RecordFile());
    WriteWholeFile(RecordFile().parent_path() / ".QUANTSET.REC.tmp-q1W2e3", "[Inst");  // a save cut short
    quantavo::testing::ScriptedMessageBox boxes;

    EXPECT_EQ(setup::RunRemoval(Places(), drives_, profiles_, boxes), setup::kExitSuccess);
    EXPECT_EQ(FolderTree(drive_), before_);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.Last().text, "QUANTAVO was removed.");

    fs::create_directory(Host("C:\\QUANTAVO"));
    WriteWholeFile(Host("C:\\QUANTAVO\\MINE.TXT"), "mine");
    EXPECT_FALSE(Remove());
    EXPECT_TRUE(fs::exists(Host("C:\\QUANTAVO\\MINE.TXT")));
}

// Saves cut short by a kill leave their temporaries beside the record and a menu file; they go
// with what they were saving.
TEST_F(RemovalTest, TemporariesOfKilledSavesGoToo) {
    InstallFresh();
    const auto menu = map_.WindowsDirectory() / "menu" / "quantavo-quantavo.menu";
    WriteWholeFile(menu, "<Menu/>");
    WriteWholeFile(menu.parent_path() / ".quantavo-quantavo.menu.tmp-a1B2c3", "<Me");
    record_.MenuFiles.push_back(menu.string());
    Commit();
    WriteWholeFile(RecordFile().parent_path() / ".QUANTSET.REC.tmp-x9Y8z7", "[Installa");

    ASSERT_TRUE(Remove());
    EXPECT_EQ(FolderTree(drive_), before_);
    EXPECT_TRUE(fs::is_empty(menu.parent_path()));
}

}  // namespace
