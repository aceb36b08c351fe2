// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The whole setup run in its order: command line and list, welcome, destination, the space
// check, copying, system updates, registration, the program group, and the end with its
// exit code and final message. Windows and system services are reached through interfaces.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/system/RunLock.h"
#include "setup/engine/Destination.h"
#include "setup/engine/Install.h"
#include "setup/engine/InstalledRecord.h"
#include "setup/engine/Registration.h"
#include "setup/engine/Removal.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SetupUi.h"

namespace platform {
class DrivePlatform;
class IShellLink;
class IVersionInstaller;
class ProfileService;
}  // namespace platform

namespace setup {

inline constexpr std::string_view kMainWindowCaption = "Welcome to Quantavo v3.00 Setup...";
inline constexpr std::string_view kMainWindowTagline = "  The Units of Measure Conversion Utility!";
inline constexpr std::string_view kStringTableError =
    "An error occurred while initializing string resources used by Setup.";
inline constexpr std::string_view kListFileName = "SETUP.LST";
// In the Windows directory: one setup at a time installs from it.
inline constexpr std::string_view kRunLockFileName = ".quantset.lock";

// The source directory of a command line, with a trailing "\"; nullopt when the line is not
// exactly one path (quoted when it holds blanks).
std::optional<std::string> ParseSourceDirectory(std::string_view commandLine);

// What the begin dialog's buttons do.
class IBeginActions {
public:
    virtual ~IBeginActions() = default;
    [[nodiscard]] virtual const std::string& DestDir() const = 0;
    [[nodiscard]] virtual bool UseDefaultDirOnly() const = 0;
    // True when the installation may start (the destination is clear of the source).
    virtual bool StartInstallation() = 0;
    // The directory dialog in destination mode; true when a new DestDir was chosen.
    [[nodiscard]] virtual Flow<bool> ChangeDirectory() = 0;
};

// The windows of a run, as the driver drives them. Exit buttons and window closes go
// through ISetupUi::EndSetup with the user-exit code; a dialog the run ended in gives back
// that end.
class ISetupWindows {
public:
    virtual ~ISetupWindows() = default;
    virtual void ShowMainWindow(std::string_view caption) = 0;
    // frmWelcome: returns on OK.
    [[nodiscard]] virtual Flow<> ShowWelcome() = 0;
    // frmBegin: returns once StartInstallation said yes.
    [[nodiscard]] virtual Flow<> ShowBegin(IBeginActions& actions) = 0;
    // frmPath: the chosen directory, or nullopt for Cancel in destination mode.
    [[nodiscard]] virtual Flow<std::optional<std::string>> ShowPathDialog(PathMode mode, Destination& destination) = 0;
    // frmMessage.
    virtual void ShowStatus(std::string_view text) = 0;
    virtual void RemoveStatus() = 0;
    // frmCopy with its file label and bar (fraction 0..1; exact shows 0% and 100%).
    virtual void ShowCopyDialog() = 0;
    virtual void ShowDestinationFile(const std::string& path) = 0;
    virtual void ShowProgress(double fraction, bool exact) = 0;
    virtual void CloseCopyDialog() = 0;
    // Lets events run; the end of the run when the copy dialog's Cancel was confirmed.
    [[nodiscard]] virtual Flow<> ProcessEvents() = 0;
    virtual void Beep() = 0;
    virtual void Redraw() = 0;
    // The desktop's menu to the front once the group is made; failures are ignored.
    virtual void BringShellToFront() = 0;
    // The end of the run: every dialog closed, the main window hidden.
    virtual void CloseAll() = 0;
};

// The services a run needs beyond its windows.
struct SetupServices {
    platform::DrivePlatform& drives;
    platform::ProfileService& profiles;
    platform::IVersionInstaller& installer;
    platform::IMessageBox& boxes;
    IPointerDisplay& pointer;
    ISetupWindows& windows;
    IDiskSpaceDialog& spaceDialog;
    IServerDetailsDialog& serverDialog;
    platform::IShellLink& shell;
};

struct SetupOptions {
    // Used instead of the list's DefaultDir (an administrator's choice for an unattended run).
    std::optional<std::string> destDir;
    // How long a program started for registration may run before it is stopped.
    std::chrono::milliseconds runLimit = platform::kDefaultRunLimit;
};

class SetupDriver : private IBeginActions, private IInstallHost {
public:
    explicit SetupDriver(const SetupServices& services, SetupOptions options = {});
    ~SetupDriver() override;

    // Runs the whole setup; the exit code (3 user exit, 4 abort, 5 fatal, 6 success).
    int Run(std::string_view commandLine);

    ISetupUi& Ui();
    [[nodiscard]] const SetupRun& RunState() const { return run_; }
    [[nodiscard]] const std::string& AppName() const { return appName_; }

    // EndSetup of the run: a value when the user takes an exit back, else the end.
    [[nodiscard]] Flow<> EndSetup(int exitCode);

private:
    class DriverUi;

    // The steps in order, then the end: always an end unless EndSetup gave none.
    Flow<> MainSequence(std::string_view commandLine);
    // One step of the sequence: an unexpected error offers Retry (the step again) or Cancel.
    Flow<> Step(const std::function<Flow<>()>& step);
    Flow<> LoadStringTable();
    Flow<> ReadCommandLine(std::string_view commandLine);
    Flow<> OpenList();
    // The host path of SETUP.LST; sets ListPath.
    std::filesystem::path ListFile();
    // A second setup over the same Windows directory ends before it changes anything.
    Flow<> TakeRunLock();
    Flow<> SettleDestination();
    Flow<> BeginUntilSpaceSuffices();
    Flow<> CopyFiles();
    Flow<> UpdateSystem();
    void CreateProgramGroup();
    void RememberEarlierInstall();
    void RecordInstallation();
    Flow<> ShowPathDialog(PathMode mode);
    tl::unexpected<RunEnd> EndWithMessage(std::string_view text, platform::MessageIcon icon, std::string_view title,
                                          int textId);
    void ShowFinalMessage(int exitCode);

    // IBeginActions
    [[nodiscard]] const std::string& DestDir() const override { return run_.Globals.DestDir; }
    [[nodiscard]] bool UseDefaultDirOnly() const override { return useDefaultDirOnly_; }
    bool StartInstallation() override;
    Flow<bool> ChangeDirectory() override;

    // IInstallHost
    void ShowDestinationFile(const std::string& path) override;
    void ShowProgress(double fraction) override;
    Flow<> ProcessEvents() override;
    void Beep() override;
    Flow<> WriteRpcRegData() override;
    platform::Result<> BeforeNewFolder(const std::string& folder) override;

    // The record written as the run goes, marked unfinished, before each change it lists.
    Flow<> StartJournal(Installer& installer);
    [[nodiscard]] Flow<std::vector<PlannedFile>> PlannedFiles() const;
    platform::Result<> WriteJournal();
    bool JournalMenuFiles(const std::vector<std::filesystem::path>& files);
    [[nodiscard]] RemovalPlaces UndoPlaces() const;
    // A record left unfinished by a run before this one is finished first.
    void FinishEarlierUndo();

    SetupServices services_;
    SetupOptions options_;
    std::unique_ptr<DriverUi> ui_;
    SetupRun run_;
    std::unique_ptr<IDriveTypes> driveTypes_;
    std::unique_ptr<SupportLibrary> support_;
    std::unique_ptr<Destination> destination_;
    std::unique_ptr<SetupList> list_;
    platform::RunLock runLock_;
    std::string defaultTitle_;
    std::string appName_;
    bool useDefaultDirOnly_ = false;
    bool usesBtrieve_ = false;
    bool groupCreated_ = false;
    std::vector<RecordedSetting> settingsChanged_;
    std::optional<InstalledRecord> earlierRecord_;
    // Present from the start of copying until the record is complete.
    std::optional<InstalledRecord> journal_;
};

}  // namespace setup
