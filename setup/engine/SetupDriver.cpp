// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/SetupDriver.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "setup/system/Drives.h"
#include "setup/system/FileFacts.h"
#include "platform/ProgramInfo.h"
#include "platform/Profile.h"
#include "setup/system/ShellLink.h"
#include "setup/system/VersionInstall.h"
#include "setup/engine/ConfigUpdates.h"
#include "setup/engine/MessageParts.h"
#include "setup/engine/RecordInstall.h"
#include "setup/engine/RpcRegData.h"
#include "setup/engine/SetupListDrives.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/ShellGroup.h"
#include "setup/engine/SupportLibrary.h"

namespace setup {

namespace {

using message_parts::LS;
using platform::MessageButtons;
using platform::MessageIcon;

// Runs one installation from the command line to the final message. The main sequence goes through
// an ordered list of steps, each wrapped so that an exception becomes a Retry or Cancel question,
// and the first step that ends the run stops the rest. The steps share the run's globals, the
// setup list and a journal, which is the installation record marked unfinished and written to disk
// before the listed files are copied. While that journal is open, ending the run takes back what
// was done, so a completed installation must write its final record and close the journal before
// it ends.
constexpr std::string_view kBlanks = " \t";
// An unquoted directory ends at any of these, so one with a dash or a blank in its name must be
// quoted: C:\MY-DIR without quotes leaves "-DIR" over and is refused.
constexpr std::string_view kTokenEnds = " \t-/\"";
constexpr MessageStyle kQuestionYesNoNoDefault{MessageButtons::YesNo, MessageIcon::Question, 2};
constexpr MessageStyle kRetryCancel{MessageButtons::RetryCancel, MessageIcon::Exclamation, 1};

// Returns a view into the caller's text, which must outlive it. For "  a b " the first kept index
// is 2 and the last 4, so the length is 4 - 2 + 1 = 3.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Rethrows the stored exception to sort it by type. bad_alloc has to be caught before
// std::exception, its base class, or its own text would never be used.
std::string ErrorDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& known) {
        return known.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace

// Accepts exactly one directory, quoted or not, with blanks around it; an empty line, an unclosed
// quote or anything after the directory gives nullopt. "A:\NEW DISK" in quotes has its quotes
// removed and comes back with a separator at its end.
std::optional<std::string> ParseSourceDirectory(std::string_view commandLine) {
    const auto line = Trimmed(commandLine);
    std::string_view token;
    std::string_view rest;
    if (line.starts_with('"')) {
        const auto close = line.find('"', 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        token = line.substr(1, close - 1);
        rest = line.substr(close + 1);
    } else {
        // find_first_of gives npos when nothing ends the token; npos is the largest size, so min
        // turns it into the length of the line.
        const auto end = std::min(line.find_first_of(kTokenEnds), line.size());
        token = line.substr(0, end);
        rest = line.substr(end);
    }
    token = Trimmed(token);
    if (token.empty() || !Trimmed(rest).empty()) {
        return std::nullopt;
    }
    std::string directory(token);
    AppendSeparator(directory);
    return directory;
}

// ShowMessage and the busy pointer over the platform; EndSetup is the driver's.
class SetupDriver::DriverUi : public MessageBoxSetupUi {
public:
    DriverUi(SetupDriver& driver, platform::IMessageBox& boxes, IPointerDisplay& pointer)
        : MessageBoxSetupUi(boxes, pointer), driver_(driver) {}
    // Code that knows only the ISetupUi interface ends the run through here, so its exits get the
    // same questions and the same undo as the driver's own.
    Flow<> EndSetup(int exitCode) override { return driver_.EndSetup(exitCode); }

private:
    SetupDriver& driver_;
};

SetupDriver::SetupDriver(const SetupServices& services, SetupOptions options)
    : services_(services),
      options_(std::move(options)),
      ui_(std::make_unique<DriverUi>(*this, services.boxes, services.pointer)) {
    driveTypes_ = std::make_unique<PlatformDriveTypes>(services_.drives);
    support_ = std::make_unique<SupportLibrary>(services_.drives);
    // Made last because it is given the support library and the user interface by dereferencing
    // their pointers, which must be set by then.
    destination_ = std::make_unique<Destination>(run_, services_.drives, *support_, *ui_, services_.spaceDialog);
}

// Defaulted here and not in the header because DriverUi is a complete type only in this file, and
// unique_ptr needs that to delete it.
SetupDriver::~SetupDriver() = default;

ISetupUi& SetupDriver::Ui() { return *ui_; }

// A successful run also arrives as an ended flow, one that carries kExitSuccess, because the main
// sequence finishes through EndSetup.
int SetupDriver::Run(std::string_view commandLine) {
    const auto ended = MainSequence(commandLine);
    return ended ? kExitSuccess : ended.error().exitCode;
}

Flow<> SetupDriver::MainSequence(std::string_view commandLine) {
    // Stands outside the wrapped steps because the wrapper itself loads texts to report an
    // exception.
    if (auto loaded = LoadStringTable(); !loaded) {
        return loaded;
    }
    // Turns an action without a result into a step that goes on; such an action can stop the
    // sequence only by throwing.
    const auto done = [](const std::function<void()>& action) {
        return [action]() -> Flow<> {
            action();
            return {};
        };
    };
    // The order carries dependencies: the Windows directories locate the lock and the list, the
    // destination must be settled before the journal is started in it, and the journal must be
    // open before system settings are changed. The final record comes after the check for files
    // not installed, so an incomplete run still has its journal open and is undone.
    const std::function<Flow<>()> steps[] = {
        done([&] { DetermineWindowsDirs(services_.drives, run_.Globals); }),
        [&] { return ReadCommandLine(commandLine); },
        // The list is read only under the lock, so no other setup can put another list in its
        // place between its reading and the run.
        [&] { return TakeRunLock(); },
        [&] { return OpenList(); },
        done([&] { services_.windows.ShowMainWindow(kMainWindowCaption); }),
        done([&] { usesBtrieve_ = LeadingValue(list_->ReadListValue(kSetupSection, "Btrieve")) != 0; }),
        [&] { return services_.windows.ShowWelcome(); },
        [&] { return SettleDestination(); },
        [&] { return BeginUntilSpaceSuffices(); },
        [&] { return CopyFiles(); },
        [&] { return UpdateSystem(); },
        done([&] { CreateProgramGroup(); }),
        // A listed file that could not be installed leaves the installation incomplete: the
        // run fails, and is taken back like any run that did not complete.
        [&] { return run_.Copy.Record.NotInstalled.empty() ? Flow<>() : EndSetup(kExitFatal); },
        done([&] { RecordInstallation(); }),
    };
    for (const auto& step : steps) {
        if (auto goesOn = Step(step); !goesOn) {
            return goesOn;
        }
    }
    return EndSetup(kExitSuccess);
}

// Retry starts the step from its beginning, not from where it threw, and whatever it changed
// before is still in place. A new step must therefore bear being run again. Cancel leads to
// EndSetup, which asks for confirmation; if the user declines, the step is also run again.
Flow<> SetupDriver::Step(const std::function<Flow<>()>& step) {
    for (;;) {
        try {
            return step();
        } catch (...) {
            const auto text = ErrorDescription(std::current_exception()) + std::string(LS) +
                              LoadText(text::UnexpectedError);
            if (ui_->ShowMessage(text, kRetryCancel, run_.Globals.SetupTitle, text::UnexpectedError) ==
                platform::MessageResult::Cancel) {
                if (auto goesOn = EndSetup(kExitAbort); !goesOn) {
                    return goesOn;
                }
                // the exit was taken back: the step again
            }
        }
    }
}

Flow<> SetupDriver::LoadStringTable() {
    try {
        defaultTitle_ = LoadText(text::SetupMessage);
    } catch (const MissingTextError&) {
        // The message is a constant and the title empty, since the texts that would normally
        // supply them have just failed to load.
        return EndWithMessage(kStringTableError, MessageIcon::Stop, "", 0);
    }
    return {};
}

Flow<> SetupDriver::ReadCommandLine(std::string_view commandLine) {
    const auto source = ParseSourceDirectory(commandLine);
    if (!source) {
        return EndWithMessage(LoadText(text::InvalidCommandLine), MessageIcon::Exclamation, run_.Globals.SetupTitle,
                              text::InvalidCommandLine);
    }
    run_.Globals.SourceDir = *source;
    return {};
}

// Also sets ListPath in the globals, so calling it is more than a lookup. When the Windows path
// maps to no host path, the list is looked for in the host's Windows directory.
std::filesystem::path SetupDriver::ListFile() {
    auto& globals = run_.Globals;
    globals.ListPath = globals.WindowsDir + std::string(kListFileName);
    return services_.drives.HostPath(globals.ListPath)
        .value_or(services_.drives.WindowsDirectoryHost() / std::string(kListFileName));
}

Flow<> SetupDriver::OpenList() {
    auto& globals = run_.Globals;
    list_ = std::make_unique<SetupList>(services_.profiles, ListFile(), globals, *driveTypes_, *destination_, *ui_);
    appName_ = list_->ReadListValue(kSetupSection, "Title");
    // An empty title stands for a missing list, so a list without a Title entry is refused in the
    // same way.
    if (appName_.empty()) {
        return EndWithMessage(LoadText(text::ListMissing), MessageIcon::Stop, defaultTitle_, text::ListMissing);
    }
    globals.SetupTitle = LoadText(text::SetupTitle, appName_);
    return {};
}

Flow<> SetupDriver::TakeRunLock() {
    const auto lockFile = services_.drives.WindowsDirectoryHost() / std::string(kRunLockFileName);
    const auto taken = runLock_.Take(lockFile);
    if (!taken) {
        // Failing to take the lock is thrown, so the user can retry; a lock held by another setup
        // is an answer, not a failure, and ends the run below.
        throw std::system_error(taken.error().code, taken.error().subject);
    }
    if (*taken == platform::RunLock::Held::ByThisRun) {
        return {};
    }
    // Only for the product's name: this run installs nothing from it.
    appName_ = ReadListValue(services_.profiles, ListFile(), kSetupSection, "Title");
    if (!appName_.empty()) {
        run_.Globals.SetupTitle = LoadText(text::SetupTitle, appName_);
    }
    return EndWithMessage(LoadText(text::AlreadyRunning, appName_), MessageIcon::Exclamation, defaultTitle_,
                          text::AlreadyRunning);
}

// The directory comes from the caller's options if given, else from the list's DefaultDir with its
// macro expanded. It is then tested until it is not empty, can be qualified and does not name an
// existing file.
Flow<> SetupDriver::SettleDestination() {
    run_.AppExe = list_->ReadListValue(kSetupSection, "AppExe");
    useDefaultDirOnly_ = list_->ReadListValue(kSetupSection, "ForceUseDefDir") == "1";
    auto& destDir = run_.Globals.DestDir;
    if (options_.destDir) {
        // An administrator's directory passes the checks of the directory dialog, or nothing is installed.
        const auto chosen = destination_->ChooseDirectory(*options_.destDir, PathMode::Destination);
        if (!chosen) {
            return EndSetupFatally(*ui_);
        }
        destDir = *chosen;
    } else {
        destDir = list_->ExpandPathMacro(list_->ReadListValue(kSetupSection, "DefaultDir"));
    }
    // A macro that could not be expanded leaves no usable path either.
    while (destDir.empty() || !services_.drives.QualifyPath(destDir) || services_.drives.PathOpensAsFile(destDir)) {
        // The path is tested again after the dialog, so closing the dialog without a choice brings
        // this question back. Cancel ends the run at once, because EndSetup asks nothing for
        // kExitFatal.
        const MessageStyle style{MessageButtons::OKCancel, MessageIcon::Question, 1};
        if (ui_->ShowMessage(LoadText(text::NoDefaultDirectory), style, defaultTitle_, text::NoDefaultDirectory) ==
            platform::MessageResult::Cancel) {
            if (auto goesOn = EndSetup(kExitFatal); !goesOn) {
                return goesOn;
            }
        }
        if (auto shown = ShowPathDialog(PathMode::Destination); !shown) {
            return shown;
        }
    }
    AppendSeparator(destDir);
    return {};
}

// The Begin window can change the destination through ChangeDirectory, so the space needed is
// tallied from the start in each round.
Flow<> SetupDriver::BeginUntilSpaceSuffices() {
    for (;;) {
        if (auto begun = services_.windows.ShowBegin(*this); !begun) {
            return begun;
        }
        destination_->StartSpaceTally();
        {
            // The inner block ends the busy pointer before the free space is verified.
            BusyPointerScope busy(*ui_);
            services_.windows.ShowStatus(LoadText(text::CheckingSpace));
            if (auto tallied = destination_->TallySpaceNeeded(*list_, kFilesSection); !tallied) {
                return tallied;
            }
            services_.windows.RemoveStatus();
        }
        const auto room = destination_->VerifyFreeSpace();
        if (!room) {
            return EndOf(room);
        }
        // False means the space does not suffice, and the loop goes back to the Begin window.
        if (*room) {
            return {};
        }
    }
}

Flow<> SetupDriver::CopyFiles() {
    BusyPointerScope busy(*ui_);
    services_.windows.ShowCopyDialog();
    services_.windows.ShowProgress(0.0, true);
    run_.Copy.CurrentDisk = 1;
    // Must come before the journal is started: it undoes an unfinished run and loads the earlier
    // record, which the journal starts from and which decides the files to plan.
    RememberEarlierInstall();
    services_.installer.RemoveDeadLeftovers(run_.Globals.WindowsDir);
    Installer installer(run_, *list_, services_.drives, services_.installer, *ui_, *this);
    installer.WatchCopies();
    if (auto started = StartJournal(installer); !started) {
        services_.installer.SetCopyObserver({});
        return started;
    }
    const auto installed = installer.InstallSection(kFilesSection);
    // Taken off before the result is looked at, so an ended run leaves no observer behind either.
    services_.installer.SetCopyObserver({});
    if (!installed) {
        return installed;
    }
    services_.windows.ShowProgress(1.0, true);
    services_.windows.CloseCopyDialog();
    return {};
}

Flow<> SetupDriver::UpdateSystem() {
    services_.windows.ShowStatus(LoadText(text::UpdatingSystem));
    SystemConfigPlatform system(*support_, services_.drives);
    // Each setting passed to this callback is added to the journal and the record rewritten, and
    // the result is handed back. The callback uses the journal without a check, so this step may
    // run only after CopyFiles has opened it.
    ConfigUpdates updates(services_.profiles, system, *ui_, [this](const RecordedSetting& change) {
        journal_->Unfinished->Settings.push_back(change);
        return WriteJournal();
    });
    if (usesBtrieve_) {
        updates.WriteBtrieveOptions(run_.Copy.BtrieveTrnPath, run_.Globals.DestDir);
    }
    updates.EnsureShareDriver(run_.Globals.SetupTitle);
    SystemRegistration registrationSystem(
        *support_, services_.drives, [this] { ProcessEvents(); }, [this] { services_.windows.Redraw(); },
        options_.runLimit);
    Registration registration(
        run_, *ui_, registrationSystem, services_.serverDialog,
        [this](std::vector<ProtocolEntry>& list) { return list_->LoadProtocolList(kSetupSection, list); });
    if (auto registered = registration.RegisterQueuedFiles(); !registered) {
        return registered;
    }
    // Kept for the final record, which is made in a later step when this object is gone.
    settingsChanged_ = updates.Changes();
    return {};
}

void SetupDriver::CreateProgramGroup() {
    services_.windows.ShowStatus(LoadText(text::CreatingIcons));
    ShellGroup shell(services_.shell, *ui_, [this] { ProcessEvents(); });
    // The shell names its files; each is journalled before the shell writes it.
    services_.shell.JournalWrites(
        [this](const std::vector<std::filesystem::path>& files) { return JournalMenuFiles(files); });
    if (!run_.AppExe.empty()) {
        shell.MakeShellGroup(appName_, GroupFileName(run_.AppExe));
        groupCreated_ = true;
    }
    for (const auto& item : StandardShellItems(run_.Copy.AppExeDir, run_.AppExe, appName_)) {
        shell.MakeShellItem(item.program, "", item.title);
    }
    // Takes the callback off again, so later shell work no longer goes to the journal.
    services_.shell.JournalWrites({});
    services_.shell.EndRun();
    services_.windows.RemoveStatus();
    services_.windows.BringShellToFront();
}

// A record left by an earlier installation to the same destination says which files there are
// this product's own; one that cannot be read says nothing.
void SetupDriver::RememberEarlierInstall() {
    // Comes first because a successful undo rewrites the record to the installation from before
    // the run, or removes it; reading it earlier would give the unfinished state.
    FinishEarlierUndo();
    const auto path = RecordPath(services_.drives, run_.Globals.DestDir);
    if (!path) {
        return;
    }
    // A record still unfinished here means the undo failed; it is ignored, and the journal then
    // starts as a fresh record.
    if (auto earlier = ReadInstalledRecord(*path); earlier && !earlier->Unfinished) {
        // Built before the next line moves the record away.
        run_.Copy.EarlierInstall = EarlierInstall(*earlier);
        earlierRecord_ = std::move(*earlier);
    }
}

// A run killed, or one whose undo could not finish, left its record unfinished: what it did is
// taken back before this run looks at what stands there. An undo that fails again leaves the
// record as it is, for this run to write over with what it does.
void SetupDriver::FinishEarlierUndo() {
    const auto path = RecordPath(services_.drives, run_.Globals.DestDir);
    if (!path) {
        return;
    }
    if (const auto record = ReadInstalledRecord(*path); record && record->Unfinished) {
        static_cast<void>(UndoUnfinishedRun(UndoPlaces(), services_.drives, services_.profiles));
    }
}

RemovalPlaces SetupDriver::UndoPlaces() const {
    SupportLibrary support(services_.drives);
    // The refresh callback is used after this function has returned, so it refers to the shell
    // service and not to anything local.
    const auto& shell = services_.shell;
    return {RecordPath(services_.drives, run_.Globals.DestDir).value_or(""),
            SystemConfigPlatform(support, services_.drives).WindowsFile("WIN.INI"), [&shell] { shell.RefreshMenus(); }};
}

// The destination folder holds the record, so it is made first; from then on nothing is put in
// place that the record does not list beforehand. The record starts as the installation there
// before, if any, with every file of the list the run may put in place.
Flow<> SetupDriver::StartJournal(Installer& installer) {
    // The journal is not open yet, so folders made here cannot be journalled one by one; they are
    // taken from NewDirectories when the unfinished part is built below.
    const auto made = installer.EnsureDirectory(run_.Globals.DestDir);
    if (!made) {
        return EndOf(made);
    }
    if (!*made) {
        return EndSetupFatally(*ui_);
    }
    InstalledRecord fresh;
    fresh.Title = appName_;
    fresh.Version = std::string(platform::ProjectVersion());
    fresh.Destination = run_.Globals.DestDir;
    InstalledRecord journal = earlierRecord_.value_or(std::move(fresh));
    auto planned = PlannedFiles();
    if (!planned) {
        return EndOf(planned);
    }
    // The two empty lists are filled later, as settings are changed and menu files written.
    journal.Unfinished = UnfinishedRun{std::move(*planned), run_.Copy.Record.NewDirectories, {}, {}};
    // Set before writing because WriteJournal does nothing without an open journal. If the write
    // fails it is closed again, so that EndSetup does not try to undo a run that has no record.
    journal_ = std::move(journal);
    if (const auto written = WriteJournal(); !written) {
        journal_.reset();
        throw std::system_error(written.error().code, written.error().subject);
    }
    return {};
}

// A file of an earlier installation is the product's already, and one that stands there is
// planned with the backup the copy will keep of it; a backup name already taken is none of
// this run's, and the file it would guard is left as the copy leaves it.
Flow<std::vector<PlannedFile>> SetupDriver::PlannedFiles() const {
    std::vector<PlannedFile> planned;
    std::unordered_set<std::string> seen;
    FileEntry entry;
    // List entries are numbered from 1 and end at the first index that is not there.
    for (int index = 1;; ++index) {
        const auto listed = list_->ParseFileEntry(kFilesSection, index, entry);
        if (!listed) {
            return EndOf(listed);
        }
        if (!*listed) {
            break;
        }
        const std::string path = entry.DestDir + entry.DestName;
        // Continuations are tested first and so never enter the set of seen paths. A path listed
        // twice is planned once.
        if (entry.IsContinuation || !seen.insert(path).second || run_.Copy.EarlierInstall.contains(path)) {
            continue;
        }
        if (LookAtDestination(services_.drives, entry).nothingThere) {
            // An empty backup name marks a file the run adds, so an undo removes it and restores
            // nothing.
            planned.push_back({path, ""});
            continue;
        }
        const auto host = services_.drives.HostPath(path);
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // something standing there.
        if (!host || !std::filesystem::exists(std::filesystem::symlink_status(*host, error))) {
            planned.push_back({path, ""});
            continue;
        }
        const auto backupHost = host->parent_path() / platform::BackupName(host->filename().string());
        if (!std::filesystem::exists(std::filesystem::symlink_status(backupHost, error))) {
            // The backup is named in the file's own folder: for C:\APP\TOOL.DLL the last backslash
            // is at index 6, so the first 7 characters, C:\APP\, are kept and the backup name
            // follows.
            planned.push_back({path, path.substr(0, path.rfind('\\') + 1) + platform::BackupName(entry.DestName)});
        }
    }
    return planned;
}

platform::Result<> SetupDriver::WriteJournal() {
    // Without an open journal there is nothing to write, and that counts as success.
    if (!journal_) {
        return {};
    }
    return WriteInstalledRecord(*journal_, services_.drives);
}

// False means the record could not be written. Files already listed are not added twice, and when
// none is new the record is not rewritten.
bool SetupDriver::JournalMenuFiles(const std::vector<std::filesystem::path>& files) {
    if (!journal_) {
        return true;
    }
    auto& listed = journal_->Unfinished->MenuFiles;
    bool added = false;
    for (const auto& file : files) {
        if (std::ranges::find(listed, file.string()) == listed.end()) {
            listed.push_back(file.string());
            added = true;
        }
    }
    return !added || WriteJournal().has_value();
}

platform::Result<> SetupDriver::BeforeNewFolder(const std::string& folder) {
    if (!journal_) {
        return {};  // the destination's own levels, journalled as the record starts
    }
    // Nothing here checks for duplicates: each folder reported is added, and the record is written
    // once for each.
    journal_->Unfinished->Folders.push_back(folder);
    return WriteJournal();
}

// The record is written only over files that are on the disk under their names, so that
// what it lists is there whatever happens next.
void SetupDriver::RecordInstallation() {
    if (const auto failure = services_.installer.MakeInstallsDurable()) {
        throw std::system_error(failure->error, failure->path);
    }
    const RunExtras extras{appName_, std::string(platform::ProjectVersion()), settingsChanged_,
                           services_.shell.FilesWritten()};
    const auto record = CollectInstalledRecord(run_, services_.drives, extras, services_.installer.NamedFiles());
    if (!record) {
        throw std::system_error(record.error().code, record.error().subject);
    }
    if (const auto written = WriteInstalledRecord(*record, services_.drives); !written) {
        throw std::system_error(written.error().code, written.error().subject);
    }
    // Closed only after the final record is written, because EndSetup undoes whatever run still
    // has an open journal. If a step above throws, the journal stays open, so the user can retry
    // or cancel and have the run taken back.
    journal_.reset();
}

// The result has two layers: an error means the run ended inside the dialog, an empty value that
// it was closed without a choice, which leaves the directory as it was.
Flow<> SetupDriver::ShowPathDialog(PathMode mode) {
    const auto chosen = services_.windows.ShowPathDialog(mode, *destination_);
    if (!chosen) {
        return EndOf(chosen);
    }
    if (mode == PathMode::Source) {
        run_.Globals.SourceDir = chosen->value_or(run_.Globals.SourceDir);
    } else if (*chosen) {
        run_.Globals.DestDir = **chosen;
    }
    return {};
}

bool SetupDriver::StartInstallation() { return destination_->DestinationClearOfSource(run_.Globals.DestDir); }

Flow<bool> SetupDriver::ChangeDirectory() {
    const auto chosen = services_.windows.ShowPathDialog(PathMode::Destination, *destination_);
    if (!chosen) {
        return EndOf(chosen);
    }
    if (*chosen) {
        run_.Globals.DestDir = **chosen;
    }
    // Tells the caller whether a directory was chosen, which ShowPathDialog does not report.
    return chosen->has_value();
}

void SetupDriver::ShowDestinationFile(const std::string& path) { services_.windows.ShowDestinationFile(path); }
void SetupDriver::ShowProgress(double fraction) { services_.windows.ShowProgress(fraction, false); }
Flow<> SetupDriver::ProcessEvents() { return services_.windows.ProcessEvents(); }
void SetupDriver::Beep() { services_.windows.Beep(); }

Flow<> SetupDriver::WriteRpcRegData() {
    return RpcRegDataWriter(services_.drives, services_.profiles, run_.Globals, *ui_).WriteRpcRegData();
}

// Returning normally means the user took the exit back and the caller must go on. Only
// kExitUserCancel and kExitAbort ask; the other codes end the run at once. After that point the
// order is fixed: leftovers are discarded, an open journal is undone, the windows close and the
// final message is shown.
Flow<> SetupDriver::EndSetup(int exitCode) {
    if (exitCode == kExitUserCancel &&
        ui_->ShowMessage(LoadText(text::ConfirmExit), kQuestionYesNoNoDefault, run_.Globals.SetupTitle,
                         text::ConfirmExit) == platform::MessageResult::No) {
        return {};
    }
    if (exitCode == kExitAbort) {
        const auto question = LoadText(text::NotYetComplete) + std::string(LS) + LoadText(text::QuitNowWarning) +
                              std::string(LS) + LoadText(text::QuitQuestion);
        if (ui_->ShowMessage(question, kQuestionYesNoNoDefault, defaultTitle_, text::NotYetComplete) ==
            platform::MessageResult::No) {
            return {};
        }
    }
    DiscardInstallLeftovers(run_, services_.drives);
    if (journal_) {
        // What the run did is taken back; a failure leaves the record for the next run.
        static_cast<void>(UndoUnfinishedRun(UndoPlaces(), services_.drives, services_.profiles));
        // Closed even when the undo failed, so this run does not try it a second time.
        journal_.reset();
    }
    services_.windows.CloseAll();
    ShowFinalMessage(exitCode);
    return Ended(RunEnd{exitCode});
}

void SetupDriver::ShowFinalMessage(int exitCode) {
    const MessageStyle critical{MessageButtons::OK, MessageIcon::Stop, 1};
    switch (exitCode) {
    case kExitSuccess:
        ui_->ShowMessage(LoadText(text::Completed, appName_), MessageStyle{}, run_.Globals.SetupTitle, text::Completed);
        return;
    case kExitFatal:
        ui_->ShowMessage(LoadText(text::NotCompleted, appName_), critical, run_.Globals.SetupTitle, text::NotCompleted);
        return;
    // Covers the user's cancel and the abort, the two exits that were confirmed by a question.
    default:
        ui_->ShowMessage(
            LoadText(text::Interrupted, appName_) + std::string(LS) + LoadText(text::RunAgainLater, appName_), critical,
            run_.Globals.SetupTitle, text::Interrupted);
    }
}

// The user sees this message first and the final one after it. Returning only the error half lets
// the result convert to a Flow of any value type.
tl::unexpected<RunEnd> SetupDriver::EndWithMessage(std::string_view text, platform::MessageIcon icon,
                                                   std::string_view title, int textId) {
    ui_->ShowMessage(text, MessageStyle{MessageButtons::OK, icon, 1}, title, textId);
    return EndSetupFatally(*ui_);
}

}  // namespace setup
