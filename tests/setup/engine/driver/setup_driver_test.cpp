// SPDX-License-Identifier: LicenseRef-Quantavo
// The whole run through the driver with windows that act as a user would, on a drive map
// whose volumes answer from a table.
#include <cstdlib>
#include <deque>
#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "setup/system/Drives.h"
#include "platform/ProgramInfo.h"
#include "platform/Profile.h"
#include "setup/system/FileFacts.h"
#include "setup/system/RunLock.h"
#include "setup/system/VersionInstall.h"
#include "setup/system/testing/RecordingShellLink.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "setup/system/testing/TempDriveMap.h"
#include "setup/engine/Destination.h"
#include "setup/engine/RecordInstall.h"
#include "setup/engine/Removal.h"
#include "setup/engine/SetupDriver.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SilentWindows.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using quantavo::testing::WriteWholeFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace setup {

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// DiskSpaceRow. With it, a failed ElementsAre prints the four texts of a row instead of raw bytes.
void PrintTo(const DiskSpaceRow& row, std::ostream* out) {
    *out << row.Drive << " required " << row.SpaceRequired << " available " << row.SpaceAvailable << " needed "
         << row.SpaceNeeded;
}

}  // namespace setup

namespace {

// As a scripted answer to the disk-space dialog, this value sends the run back to the begin
// dialog, where a second round is expected.
constexpr int kChangeDrive = 2;

// The windows of a user who starts the installation, and on each later round of the begin
// dialog first changes the directory to the next one of a list.
class UserWindows : public setup::SilentWindows,
                    public setup::IDiskSpaceDialog,
                    public setup::IServerDetailsDialog,
                    public setup::IPointerDisplay {
public:
    setup::Flow<> ShowBegin(setup::IBeginActions& actions) override {
        ++beginRounds;
        if (beginRounds > 1 && !directories.empty()) {
            if (const auto changed = actions.ChangeDirectory(); !changed) {
                return setup::EndOf(changed);
            }
        }
        EXPECT_TRUE(actions.StartInstallation());
        return {};
    }
    setup::Flow<std::optional<std::string>> ShowPathDialog(setup::PathMode mode,
                                                           setup::Destination& destination) override {
        const std::string typed = directories.front();
        directories.pop_front();
        return destination.ChooseDirectory(typed, mode);
    }

    setup::Flow<int> ShowDiskSpace(const std::vector<setup::DiskSpaceRow>& rows) override {
        spaceDialogs.push_back(rows);
        const int answer = spaceAnswers.front();
        spaceAnswers.pop_front();
        return answer;
    }
    setup::Flow<setup::ServerDetailsAnswer> Ask(const setup::ServerDetailsRequest&) override {
        return setup::ServerDetailsAnswer{};
    }
    void ShowPointer(int) override {}
    setup::Flow<> ShowWelcome() override {
        if (onWelcome) {
            onWelcome();
        }
        return {};
    }

    std::function<void()> onWelcome;      // what happens elsewhere while the welcome dialog is up
    std::deque<std::string> directories;  // typed in the directory dialog, in order
    std::deque<int> spaceAnswers;         // the disk-space dialog's buttons, in order
    std::vector<std::vector<setup::DiskSpaceRow>> spaceDialogs;
    int beginRounds = 0;
};

// TMP and TEMP unset for the test's time, so no temporary drive enters the table.
class NoTemporaryDirectory {
public:
    // The value is copied into a string before unsetenv, which may invalidate the pointer from
    // getenv. A variable that was not set is not saved, and so stays unset afterwards.
    NoTemporaryDirectory() {
        for (const char* name : kNames) {
            if (const char* value = std::getenv(name)) {
                saved_[name] = value;
            }
            ::unsetenv(name);
        }
    }
    ~NoTemporaryDirectory() {
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    static constexpr const char* kNames[] = {"TMP", "TEMP"};
    std::map<std::string, std::string> saved_;
};

class SetupDriverTest : public ::testing::Test {
protected:
    SetupDriverTest() { map_.Map('A', platform::DriveType::Removable); }

    // A drive whose volume has the given unit and free bytes.
    void SetVolume(char letter, std::uint64_t unit, std::uint64_t freeBytes) {
        // An empty host directory means the letter is not mapped yet. Calling this again for the
        // same letter replaces the figures and keeps the folder.
        if (map_.HostDirectory(letter).empty()) {
            map_.Map(letter);
        }
        // Free space is held in whole units, rounded down: 8192 bytes in units of 4096 are 2
        // units, which the dialog shows as 8 K.
        volumes_[map_.HostDirectory(letter)] = platform::VolumeStats{unit, unit, freeBytes / unit};
    }

    // A file on A:\ and its line in [Files], installed to the destination given by a macro.
    void Distribute(const std::string& name, std::size_t size, const std::string& destination) {
        WriteWholeFile(map_.HostDirectory('A') / name, std::string(size, 'q'));
        // The counter is raised first, so keys start at File1, as in
        // File1=1,,BIG.DAT,BIG.DAT,$(AppPath),,,1/1/97,20000. The listed size is the size just
        // written.
        files_ += "File" + std::to_string(++fileCount_) + "=1,," + name + "," + name + "," + destination +
                  ",,,1/1/97," + std::to_string(size) + "\r\n";
    }

    [[nodiscard]] std::string List(const std::string& title = "Quantavo",
                                   const std::string& defaultDir = "C:\\QUANTAVO") const {
        return "[Setup]\r\nTitle=" + title + "\r\nDefaultDir=" + defaultDir + "\r\n\r\n[Files]\r\n" + files_;
    }

    int Run() { return RunWithList(List()); }

    int RunWithList(const std::string& list) {
        WriteWholeFile(map_.WindowsDirectory() / "SETUP.LST", list);
        platform::DrivePlatform drives(map_.Config(), map_.WindowsDirectory(),
                                       [this](const fs::path& directory) -> platform::Result<platform::VolumeStats> {
                                           platform::VolumeStats stats{4096, 4096, 1ULL << 28};
                                           for (fs::path at = directory;; at = at.parent_path()) {
                                               if (const auto found = volumes_.find(at); found != volumes_.end()) {
                                                   stats = found->second;
                                                   return stats;
                                               }
                                               if (at == at.parent_path()) {
                                                   return stats;
                                               }
                                           }
                                       });
        platform::ProfileService profiles;
        platform::VersionInstaller installer(drives);
        quantavo::testing::RecordingShellLink shell;
        const setup::SetupServices services{drives,  profiles, installer, boxes, windows,
                                            windows, windows,  windows,   shell};
        setup::SetupDriver driver(services);
        return driver.Run("A:\\");
    }

    [[nodiscard]] fs::path HostFile(char letter, const std::string& relative) const {
        return map_.HostDirectory(letter) / relative;
    }

    NoTemporaryDirectory noTemp_;
    quantavo::testing::TempDriveMap map_;
    std::map<fs::path, platform::VolumeStats> volumes_;
    std::string files_;
    int fileCount_ = 0;

    UserWindows windows;
    quantavo::testing::ScriptedMessageBox boxes;
};

// On C: the two files take 5 and 1 units, 24 K against 8 K free, so 16 K are missing. On D: they
// take 2 and 1 units of 16 K, 48 K against 16 K, so 32 K are missing. Carrying over the first
// tally would show larger numbers.
TEST_F(SetupDriverTest, ChangeDriveTalliesTheNewDriveFromScratch) {
    SetVolume('C', 4096, 8192);
    SetVolume('D', 16384, 16384);
    Distribute("BIG.DAT", 20000, "$(AppPath)");
    Distribute("SMALL.TXT", 1000, "$(AppPath)");
    Distribute("QUANTAVO.INI", 3000, "$(WinPath)");
    // The second answer installs in spite of the shortage. That works because the table changes
    // only the reported figures, not the real room in the host folders.
    windows.spaceAnswers = {kChangeDrive, setup::kDialogInstallNow};
    windows.directories = {"D:\\QUANTAVO"};

    EXPECT_EQ(Run(), setup::kExitSuccess);

    EXPECT_EQ(windows.beginRounds, 2);
    ASSERT_EQ(windows.spaceDialogs.size(), 2U);
    // 20000 and 1000 bytes in 4096-byte units on C:, in 16384-byte units on D:; the Windows
    // drive's file counted once in each round.
    const setup::DiskSpaceRow windowsDrive{"W:", "4 K", "1073741824 K", "0 K"};
    EXPECT_THAT(windows.spaceDialogs[0], ElementsAre(setup::DiskSpaceRow{"C:", "24 K", "8 K", "16 K"}, windowsDrive));
    EXPECT_THAT(windows.spaceDialogs[1], ElementsAre(setup::DiskSpaceRow{"D:", "48 K", "16 K", "32 K"}, windowsDrive));
    EXPECT_TRUE(fs::exists(HostFile('D', "QUANTAVO/BIG.DAT")));
    EXPECT_TRUE(fs::exists(HostFile('D', "QUANTAVO/SMALL.TXT")));
    // Directories must not be made before the drive is settled, or the rejected one would be left
    // behind.
    EXPECT_FALSE(fs::exists(HostFile('C', "QUANTAVO")));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.Last().text, setup::LoadText(setup::text::Completed, "Quantavo"));
}

// The file needs 20 K and D: has 1024 K free, so the second round goes straight to copying. One
// scripted answer is therefore enough.
TEST_F(SetupDriverTest, ChangeDriveToADriveWithRoomInstallsWithoutAnotherDialog) {
    SetVolume('C', 4096, 8192);
    SetVolume('D', 4096, 1 << 20);
    Distribute("BIG.DAT", 20000, "$(AppPath)");
    windows.spaceAnswers = {kChangeDrive};
    windows.directories = {"D:\\QUANTAVO"};

    EXPECT_EQ(Run(), setup::kExitSuccess);

    EXPECT_EQ(windows.beginRounds, 2);
    EXPECT_EQ(windows.spaceDialogs.size(), 1U);
    EXPECT_TRUE(fs::exists(HostFile('D', "QUANTAVO/BIG.DAT")));
    EXPECT_FALSE(fs::exists(HostFile('C', "QUANTAVO")));
}

TEST_F(SetupDriverTest, ASecondSetupOverTheSameWindowsDirectoryChangesNothing) {
    SetVolume('C', 4096, 1 << 20);
    Distribute("BIG.DAT", 20000, "$(AppPath)");
    platform::RunLock first;
    ASSERT_EQ(first.Take(map_.WindowsDirectory() / std::string(setup::kRunLockFileName)),
              platform::RunLock::Held::ByThisRun);

    EXPECT_EQ(Run(), setup::kExitFatal);

    ASSERT_EQ(boxes.shown.size(), 2U);
    EXPECT_EQ(boxes.shown[0].title, "Setup Message");
    EXPECT_EQ(boxes.shown[0].text,
              "Another Quantavo Setup is already running.  Complete or exit it before you start Setup again.");
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(boxes.shown[0].buttons, platform::MessageButtons::OK);
    EXPECT_EQ(boxes.shown[1].text, setup::LoadText(setup::text::NotCompleted, "Quantavo"));
    EXPECT_EQ(boxes.shown[1].title, "Quantavo Setup");
    EXPECT_EQ(windows.beginRounds, 0);
    EXPECT_FALSE(fs::exists(HostFile('C', "QUANTAVO")));
}

TEST_F(SetupDriverTest, ALockFileThatCannotBeUsedIsAnErrorToRetryOrCancel) {
    Distribute("BIG.DAT", 20000, "$(AppPath)");
    const auto lockFile = map_.WindowsDirectory() / std::string(setup::kRunLockFileName);
    fs::create_symlink(map_.Root() / "elsewhere", lockFile);
    boxes.Answer(platform::MessageResult::Cancel);
    boxes.Answer(platform::MessageResult::Yes);  // quit the setup of this product

    EXPECT_EQ(Run(), setup::kExitAbort);

    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].buttons, platform::MessageButtons::RetryCancel);
    EXPECT_THAT(boxes.shown[0].text, ::testing::StartsWith(lockFile.string() + ": "));
    EXPECT_THAT(boxes.shown[0].text, ::testing::EndsWith(setup::LoadText(setup::text::UnexpectedError)));
    EXPECT_FALSE(fs::exists(map_.Root() / "elsewhere"));
    EXPECT_EQ(windows.beginRounds, 0);
}

// A listed file that could not be installed, with no choice to go on without it, leaves the
// installation incomplete: the run does not end with success.
TEST_F(SetupDriverTest, AListedFileThatCouldNotBeInstalledIsNoSuccess) {
    SetVolume('C', 4096, 1 << 20);
    Distribute("BIG.DAT", 20000, "$(AppPath)");
    Distribute("SMALL.TXT", 1000, "$(AppPath)");
    fs::create_directories(HostFile('C', "QUANTAVO/BIG.DAT"));  // in the way, and not to be deleted

    EXPECT_EQ(Run(), setup::kExitFatal);

    EXPECT_TRUE(fs::exists(HostFile('C', "QUANTAVO/SMALL.TXT")));
    ASSERT_GE(boxes.shown.size(), 2U);
    EXPECT_EQ(boxes.shown[0].text,
              setup::LoadText(setup::text::CannotDeleteDestination) + setup::LoadText(setup::text::NotInstalled));
    EXPECT_EQ(boxes.Last().text, setup::LoadText(setup::text::NotCompleted, "Quantavo"));
}

// The record beside the program lists what the run did, each file with the facts of the
// bytes it left: a new file, one that took an older file's place, a current one it kept,
// and the folder it made.
TEST_F(SetupDriverTest, ACompletedRunRecordsWhatItDidBesideTheProgram) {
    SetVolume('C', 4096, 1 << 28);
    Distribute("NEW.TXT", 1000, "$(AppPath)");
    Distribute("OLD.TXT", 2000, "$(WinPath)");
    Distribute("SAME.TXT", 3000, "$(WinPath)");
    WriteWholeFile(map_.WindowsDirectory() / "OLD.TXT", "older");
    WriteWholeFile(map_.WindowsDirectory() / "SAME.TXT", std::string(3000, 'k'));

    ASSERT_EQ(Run(), setup::kExitSuccess);

    const auto record = setup::ReadInstalledRecord(HostFile('C', "QUANTAVO/QUANTSET.REC"));
    ASSERT_TRUE(record) << record.error().Describe();
    EXPECT_EQ(record->Title, "Quantavo");
    EXPECT_EQ(record->Version, platform::ProjectVersion());
    EXPECT_EQ(record->Destination, "C:\\QUANTAVO\\");
    EXPECT_THAT(record->Folders, ElementsAre("C:\\QUANTAVO"));
    ASSERT_EQ(record->Files.size(), 3U);
    const std::map<std::string, fs::path> hosts{{"NEW.TXT", HostFile('C', "QUANTAVO/NEW.TXT")},
                                                {"OLD.TXT", map_.WindowsDirectory() / "OLD.TXT"},
                                                {"SAME.TXT", map_.WindowsDirectory() / "SAME.TXT"}};
    std::map<std::string, std::pair<bool, bool>> how;  // replaced, kept
    for (const auto& file : record->Files) {
        const auto name = file.Path.substr(file.Path.rfind('\\') + 1);
        const auto facts = platform::ReadFileFacts(hosts.at(name));
        ASSERT_TRUE(facts);
        EXPECT_EQ(file.Size, facts->size) << name;
        EXPECT_EQ(file.ModifiedNs, facts->modifiedNs) << name;
        EXPECT_EQ(file.Sha256, facts->sha256) << name;
        how[name] = {file.Replaced, file.Kept};
    }
    EXPECT_EQ(how["NEW.TXT"], std::pair(false, false));
    EXPECT_EQ(how["OLD.TXT"], std::pair(true, false));
    EXPECT_EQ(how["SAME.TXT"], std::pair(false, true));
}

// The older file a run replaces is kept beside it; a second run over the first keeps that
// backup as it is, and takes the first run's new files as its own, not as older files.
TEST_F(SetupDriverTest, ARerunKeepsTheFirstBackupAndMakesNoOther) {
    SetVolume('C', 4096, 1 << 28);
    Distribute("NEW.TXT", 1000, "$(AppPath)");
    Distribute("OLD.TXT", 2000, "$(WinPath)");
    WriteWholeFile(map_.WindowsDirectory() / "OLD.TXT", "older");
    const auto backup = map_.WindowsDirectory() / ".OLD.TXT.qsbak";
    for (int run = 0; run < 2; ++run) {
        // Another size than the list's, so that the rerun installs both again.
        WriteWholeFile(HostFile('C', "QUANTAVO/NEW.TXT"), "cut short");
        if (run == 0) {
            fs::remove(HostFile('C', "QUANTAVO/NEW.TXT"));
        } else {
            WriteWholeFile(map_.WindowsDirectory() / "OLD.TXT", "cut short");
        }
        ASSERT_EQ(Run(), setup::kExitSuccess);
        EXPECT_EQ(quantavo::testing::ReadWholeFile(backup), "older");
        const auto record = setup::ReadInstalledRecord(HostFile('C', "QUANTAVO/QUANTSET.REC"));
        ASSERT_TRUE(record);
        for (const auto& file : record->Files) {
            const bool old = file.Path.ends_with("OLD.TXT");
            EXPECT_EQ(file.Replaced, old) << file.Path << " run " << run;
            EXPECT_EQ(file.Backup.empty(), !old) << file.Path << " run " << run;
        }
    }
    std::size_t backups = 0;
    for (const auto& folder : {map_.WindowsDirectory(), HostFile('C', "QUANTAVO")}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            backups += entry.path().filename().string().ends_with(".qsbak");
        }
    }
    EXPECT_EQ(backups, 1U);
}

struct RemovalCase {
    std::string_view name;
    bool olderFileThere;  // C:\QUANTAVO\OLD.TXT stands there before the installation
    bool userChanges;     // the user writes to NEW.TXT after it
};

class InstallThenRemove : public SetupDriverTest, public ::testing::WithParamInterface<RemovalCase> {};

// The drive ends as it was before the installation, except for a file the user changed since,
// which is kept with its folder and still listed.
TEST_P(InstallThenRemove, LeavesTheDriveAsItWas) {
    SetVolume('C', 4096, 1 << 28);
    Distribute("NEW.TXT", 1000, "$(AppPath)");
    Distribute("OLD.TXT", 2000, "$(AppPath)");
    if (GetParam().olderFileThere) {
        WriteWholeFile(HostFile('C', "QUANTAVO/OLD.TXT"), "older");
    }
    auto expected = quantavo::testing::FolderTree(map_.HostDirectory('C'));
    ASSERT_EQ(Run(), setup::kExitSuccess);
    if (GetParam().userChanges) {
        WriteWholeFile(HostFile('C', "QUANTAVO/NEW.TXT"), "mine");
        expected["QUANTAVO"] = "/";
        expected["QUANTAVO/NEW.TXT"] = "mine";
    }

    platform::ProfileService profiles;
    const platform::DrivePlatform drives(map_.Config(), map_.WindowsDirectory());
    const auto outcome = setup::RemoveInstallation(
        {HostFile('C', "QUANTAVO/QUANTSET.REC"), map_.WindowsDirectory() / "WIN.INI", {}}, drives, profiles);
    ASSERT_TRUE(outcome) << outcome.error().Describe();

    auto after = quantavo::testing::FolderTree(map_.HostDirectory('C'));
    EXPECT_EQ(after.erase("QUANTAVO/QUANTSET.REC"), GetParam().userChanges ? 1U : 0U);
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallThenRemove,
                         ::testing::Values(RemovalCase{"fresh", false, false}, RemovalCase{"over_older", true, false},
                                           RemovalCase{"user_changed", false, true},
                                           RemovalCase{"over_older_user_changed", true, true}),
                         quantavo::testing::CaseName());

// The lock comes before the list is read: a second setup says so even when the list it
// would have read is no list at all.
TEST_F(SetupDriverTest, TheLockIsTakenBeforeTheListIsRead) {
    platform::RunLock first;
    ASSERT_EQ(first.Take(map_.WindowsDirectory() / std::string(setup::kRunLockFileName)),
              platform::RunLock::Held::ByThisRun);

    EXPECT_EQ(RunWithList("[Setup]\r\nDefaultDir=C:\\QUANTAVO\r\n"), setup::kExitFatal);

    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_THAT(boxes.shown[0].text, ::testing::StartsWith("Another  Setup is already running."));
}

// A list put in place while the run goes on (by a launcher that ignores the lock, say) is not
// read: the whole run keeps to the list it read first.
TEST_F(SetupDriverTest, TheRunKeepsToTheListItReadFirst) {
    SetVolume('C', 4096, 1 << 20);
    SetVolume('D', 4096, 1 << 20);
    Distribute("BIG.DAT", 20000, "$(AppPath)");
    const std::string first = List();
    Distribute("OTHER.DAT", 100, "$(AppPath)");
    windows.onWelcome = [&] { WriteWholeFile(map_.WindowsDirectory() / "SETUP.LST", List("Xprod", "D:\\XPROD")); };

    EXPECT_EQ(RunWithList(first), setup::kExitSuccess);

    EXPECT_TRUE(fs::exists(HostFile('C', "QUANTAVO/BIG.DAT")));
    EXPECT_FALSE(fs::exists(HostFile('C', "QUANTAVO/OTHER.DAT")));
    EXPECT_FALSE(fs::exists(HostFile('D', "XPROD")));
    EXPECT_EQ(boxes.Last().text, setup::LoadText(setup::text::Completed, "Quantavo"));
}

}  // namespace
