// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/Removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/ProfileFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/Profile.h"
#include "platform/TextCase.h"
#include "platform/MessageBox.h"
#include "platform/MessageButtons.h"
#include "setup/engine/ConfigUpdates.h"
#include "setup/engine/RecordInstall.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SetupUi.h"
#include "setup/system/Drives.h"
#include "setup/system/FileFacts.h"
#include "setup/system/FileRemoval.h"

namespace setup {

namespace {

namespace fs = std::filesystem;
using platform::Result;

Result<> Refuse(const std::string& path) {
    return platform::Fail(std::make_error_code(std::errc::operation_not_permitted), path);
}

const uid_t kUser = ::geteuid();

// A level of a path as seen: own when it is no link and belongs to this user, or is missing
// (removed already); its status when it is there.
struct Level {
    bool own = false;
    std::optional<struct stat> status;
};

Level LookAt(const fs::path& level) {
    struct stat status {};
    if (::lstat(level.c_str(), &status) != 0) {
        return {errno == ENOENT, std::nullopt};
    }
    return {!S_ISLNK(status.st_mode) && status.st_uid == kUser, status};
}

bool OwnLevel(const fs::path& level) { return LookAt(level).own; }

// The host paths of a record's Windows paths, each checked once: every level below the drive
// folder down to the path is a real folder (or the path a file) of this user, never a link.
// The folders found so are not looked at again for the next path in them, and the status the
// check saw of each path serves as its stamp until something may have changed it.
class CheckedPaths {
public:
    explicit CheckedPaths(const platform::DrivePlatform& drives) : drives_(drives) {}

    Result<fs::path> Check(const std::string& path) {
        if (const auto known = hosts_.find(path); known != hosts_.end()) {
            return known->second.host;
        }
        const auto host = drives_.HostPath(path);
        const auto driveFolder = DriveFolder(path);
        if (!host || !driveFolder) {
            return tl::unexpected(Refuse(path).error());
        }
        const auto below = host->lexically_relative(*driveFolder);
        if (below.empty() || *below.begin() == "..") {
            return tl::unexpected(Refuse(path).error());
        }
        fs::path level = *driveFolder;
        Checked checked{*host, std::nullopt};
        for (const auto& part : below) {
            level /= part;
            if (ownFolders_.contains(level)) {
                continue;
            }
            auto seen = LookAt(level);
            if (!seen.own) {
                return tl::unexpected(Refuse(path).error());
            }
            if (level == *host) {
                checked.status = seen.status;
            } else if (seen.status && S_ISDIR(seen.status->st_mode)) {
                ownFolders_.insert(level);
            }
        }
        hosts_.emplace(path, std::move(checked));
        return *host;
    }

    // A path Check passed.
    [[nodiscard]] const fs::path& Host(const std::string& path) const { return hosts_.at(path).host; }

    // The stamp of a path Check passed, from the status it saw while that still holds.
    [[nodiscard]] Result<platform::FileFacts> Stamp(const std::string& path) const {
        const auto& checked = hosts_.at(path);
        if (!statusesHold_) {
            return platform::ReadFileStamp(checked.host);
        }
        if (!checked.status) {
            return platform::FailFromErrno(ENOENT, checked.host.string());
        }
        return platform::FileStampOf(*checked.status, checked.host);
    }

    // Files were changed since the check (an unfinished run taken back): statuses are read anew.
    void StatusesNoLongerHold() { statusesHold_ = false; }

private:
    std::optional<fs::path> DriveFolder(const std::string& path) {
        if (path.size() < 3 || path[1] != ':') {
            return std::nullopt;
        }
        const char letter = platform::text::AsciiUpper(path[0]);
        if (const auto known = driveFolders_.find(letter); known != driveFolders_.end()) {
            return known->second;
        }
        auto folder = drives_.HostPath(path.substr(0, 3));
        return driveFolders_[letter] = folder ? std::optional(*folder) : std::nullopt;
    }

    struct Checked {
        fs::path host;
        std::optional<struct stat> status;  // nullopt: missing when checked
    };

    const platform::DrivePlatform& drives_;
    std::unordered_map<std::string, Checked> hosts_;
    bool statusesHold_ = true;
    std::set<fs::path> ownFolders_;
    std::map<char, std::optional<fs::path>> driveFolders_;
};

using platform::SyncFolder;

Result<> SyncFolders(const std::set<fs::path>& folders) {
    for (const auto& folder : folders) {
        if (fs::is_directory(folder) && !SyncFolder(folder)) {
            return platform::FailFromErrno(errno, folder.string());
        }
    }
    return {};
}

Result<> Unlink(const fs::path& file) {
    return ::unlink(file.c_str()) == 0 || errno == ENOENT ? Result<>() : platform::FailFromErrno(errno, file.string());
}

// The backup takes the file's place; a backup that is still the file itself (the run was
// stopped before it replaced the file) only loses its second name, which a rename would keep.
Result<> PutBack(const fs::path& backup, const fs::path& file) {
    struct stat kept {};
    struct stat now {};
    if (::stat(backup.c_str(), &kept) == 0 && ::stat(file.c_str(), &now) == 0 && kept.st_dev == now.st_dev &&
        kept.st_ino == now.st_ino) {
        return Unlink(backup);
    }
    return ::rename(backup.c_str(), file.c_str()) == 0 ? Result<>() : platform::FailFromErrno(errno, backup.string());
}

std::string WithoutBlankLines(std::string_view bytes) {
    std::string kept;
    while (!bytes.empty()) {
        const auto end = std::min(bytes.find('\n'), bytes.size());
        const auto line = bytes.substr(0, end);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            kept.append(line).push_back('\n');
        }
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return kept;
}

// Files to unlink, gathered so that they go together. A file put back where one of them lies
// waits for them to go first, so the outcome is that of taking the steps one by one.
class GatheredUnlinks {
public:
    void Add(fs::path host, std::string subject) {
        hosts_.insert(host.native());
        files_.push_back({std::move(host), std::move(subject)});
    }

    Result<> Before(const fs::path& host) { return hosts_.contains(host.native()) ? UnlinkAll() : Result<>(); }

    Result<> UnlinkAll() {
        auto removed = platform::RemoveFiles(files_);
        files_.clear();
        hosts_.clear();
        return removed;
    }

private:
    std::vector<platform::FileToRemove> files_;
    std::unordered_set<std::string> hosts_;
};

bool SameButBlankLines(const fs::path& a, const fs::path& b) {
    const auto first = platform::ReadRegularFile(a);
    const auto second = platform::ReadRegularFile(b);
    return first && second && WithoutBlankLines(*first) == WithoutBlankLines(*second);
}

bool IsOwnFile(const fs::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && status.st_uid == kUser;
}

class Remover {
public:
    // The record as read: its bytes are what a save that changes nothing would write again, and
    // the status of the file they were read from tells whether it is still that file.
    Remover(const RemovalPlaces& places, const platform::DrivePlatform& drives, platform::ProfileService& profiles,
            InstalledRecord record, std::string bytes, const struct stat& read)
        : places_(places),
          drives_(drives),
          profiles_(profiles),
          record_(std::move(record)),
          saved_(std::move(bytes)),
          read_(read) {}

    [[nodiscard]] const std::string& Title() const { return record_.Title; }

    // No save since the read has replaced or changed the record (another removal, say).
    [[nodiscard]] bool StillAsRead() const {
        struct stat now {};
        return ::lstat(places_.recordFile.c_str(), &now) == 0 && now.st_dev == read_.st_dev &&
               now.st_ino == read_.st_ino && now.st_size == read_.st_size &&
               now.st_mtim.tv_sec == read_.st_mtim.tv_sec && now.st_mtim.tv_nsec == read_.st_mtim.tv_nsec &&
               now.st_ctim.tv_sec == read_.st_ctim.tv_sec && now.st_ctim.tv_nsec == read_.st_ctim.tv_nsec;
    }

    Result<> CheckPaths() {
        std::vector<const std::string*> paths;
        for (const auto& file : record_.Files) {
            paths.insert(paths.end(), {&file.Path, &file.Backup});
        }
        for (const auto& folder : record_.Folders) {
            paths.push_back(&folder);
        }
        if (record_.Unfinished) {
            for (const auto& file : record_.Unfinished->Files) {
                paths.insert(paths.end(), {&file.Path, &file.Backup});
            }
            for (const auto& folder : record_.Unfinished->Folders) {
                paths.push_back(&folder);
            }
        }
        for (const auto* path : paths) {
            if (path->empty()) {
                continue;
            }
            if (auto host = checked_.Check(*path); !host) {
                return tl::unexpected(host.error());
            }
        }
        if (Unfinished()) {
            checked_.StatusesNoLongerHold();  // taking the run back changes files the check saw
        }
        return {};
    }

    // An unfinished run is taken back newest first: menu files, settings, files, folders.
    Result<> UndoRunMenuFiles() { return Unfinished() ? RemoveMenuList(record_.Unfinished->MenuFiles) : Result<>(); }

    Result<> UndoRunSettings() {
        if (!Unfinished()) {
            return {};
        }
        auto& settings = record_.Unfinished->Settings;
        for (auto setting = settings.rbegin(); setting != settings.rend(); ++setting) {
            if (auto undone = UndoSetting(*setting, Restore::FromBackup); !undone) {
                return undone;
            }
        }
        settings.clear();
        return Save();
    }

    // A file the run added goes; a file it replaced comes back from its backup, whose going is
    // the sign that it is back. Files kept as current were never listed.
    Result<> UndoRunFiles() {
        if (!Unfinished()) {
            return {};
        }
        std::set<fs::path> touched;
        GatheredUnlinks added;
        auto& files = record_.Unfinished->Files;
        for (auto file = files.rbegin(); file != files.rend(); ++file) {
            const auto& host = checked_.Host(file->Path);
            const auto from = file->Backup.empty() ? fs::path() : checked_.Host(file->Backup);
            if (from.empty() ? !IsOwnFile(host) : !IsOwnFile(from)) {
                continue;  // not put in place yet, or taken back already
            }
            touched.insert(host.parent_path());
            if (from.empty()) {
                added.Add(host, host.string());
                continue;
            }
            if (auto undone = added.Before(host).and_then([&] { return PutBack(from, host); }); !undone) {
                return undone;
            }
        }
        if (auto removed = added.UnlinkAll(); !removed) {
            return removed;
        }
        if (auto synced = SyncFolders(touched); !synced) {
            return synced;
        }
        files.clear();
        return Save();
    }

    // The run's folders that are empty go; one that holds something (the record, say) joins the
    // installation's folders, to go with them.
    Result<> UndoRunFolders() {
        if (!Unfinished()) {
            return {};
        }
        auto kept = RemoveEmptyFolders(record_.Unfinished->Folders);
        if (!kept) {
            return tl::unexpected(kept.error());
        }
        for (auto& folder : *kept) {
            if (std::ranges::find(record_.Folders, folder) == record_.Folders.end()) {
                record_.Folders.push_back(std::move(folder));
            }
        }
        record_.Unfinished.reset();
        return Save();
    }

    Result<> RemoveFiles() {
        std::vector<RecordedFile> remaining;
        std::set<fs::path> touched;
        std::set<fs::path> putBack;  // their status as checked is no longer theirs
        GatheredUnlinks unchanged;
        const auto compare = [&](const RecordedFile& file, const fs::path& host) {
            return CompareWithStamp(file, host,
                                    putBack.contains(host) ? platform::ReadFileStamp(host) : checked_.Stamp(file.Path));
        };
        for (const auto& file : record_.Files) {
            if (file.Kept) {
                continue;  // there before the installation, and left as it was
            }
            const auto& host = checked_.Host(file.Path);
            if (!file.Backup.empty()) {
                // The backup goes only by being put back: without it, the file is restored.
                const auto& backup = checked_.Host(file.Backup);
                if (!fs::exists(fs::symlink_status(backup))) {
                    continue;
                }
                const auto changes = compare(file, host);
                if (changes.Any() && !changes.missing) {
                    outcome_.keptChanged.push_back(file.Path);
                    remaining.push_back(file);
                    continue;
                }
                if (auto before = unchanged.Before(host); !before) {
                    return before;
                }
                if (::rename(backup.c_str(), host.c_str()) != 0) {
                    return platform::FailFromErrno(errno, file.Backup);
                }
                putBack.insert(host);
                touched.insert(host.parent_path());
                continue;
            }
            const auto changes = compare(file, host);
            if (changes.missing) {
                continue;
            }
            if (changes.Any()) {
                outcome_.keptChanged.push_back(file.Path);
                remaining.push_back(file);
                continue;
            }
            if (file.Replaced) {
                outcome_.keptReplaced.push_back(file.Path);
                remaining.push_back(file);
                continue;
            }
            unchanged.Add(host, file.Path);
            touched.insert(host.parent_path());
        }
        if (auto removed = unchanged.UnlinkAll(); !removed) {
            return removed;
        }
        if (auto synced = SyncFolders(touched); !synced) {
            return synced;
        }
        record_.Files = std::move(remaining);
        return Save();
    }

    // A value the user has changed since is theirs and stays.
    Result<> UndoSettings() {
        for (const auto& setting : record_.Settings) {
            if (auto undone = UndoSetting(setting, Restore::ValueOnly); !undone) {
                return undone;
            }
        }
        record_.Settings.clear();
        return Save();
    }

    Result<> RemoveMenuFiles() { return RemoveMenuList(record_.MenuFiles); }

    // Kept in the record until done, so that a removal killed after its menu files went
    // still refreshes the menu when it is run again.
    Result<> RefreshPendingMenus() {
        if (!record_.MenuRefreshPending) {
            return {};
        }
        if (places_.refreshMenus) {
            places_.refreshMenus();
        }
        record_.MenuRefreshPending = false;
        return Save();
    }

    // The record goes with the last thing it listed, after every folder that can go before
    // it, so that nothing but the record's own empty folder can outlive it; that folder goes
    // last when the installation made it.
    Result<> Finish() {
        record_.Registrations.clear();
        if (!record_.Files.empty() || !record_.Settings.empty() || !record_.MenuFiles.empty() || record_.Unfinished) {
            return Save();
        }
        // A save of the record cut short by a kill left its temporary, which would keep the
        // record's folder.
        platform::RemoveAbandonedTemporaries(places_.recordFile);
        auto holding = RemoveEmptyFolders(record_.Folders);
        if (!holding) {
            return tl::unexpected(holding.error());
        }
        record_.Folders = std::move(*holding);
        if (auto saved = Save(); !saved) {
            return saved;
        }
        {
            const auto held = platform::HoldBlocks(places_.recordFile);  // a record of zeros no rerun could read
            if (::unlink(places_.recordFile.c_str()) != 0 && errno != ENOENT) {
                return platform::FailFromErrno(errno, places_.recordFile.string());
            }
            if (!SyncFolder(places_.recordFile.parent_path())) {
                return platform::FailFromErrno(errno, places_.recordFile.parent_path().string());
            }
        }
        const auto left = RemoveEmptyFolders(record_.Folders);
        return left ? Result<>() : tl::unexpected(left.error());
    }

    // An undo on its own keeps a record that still lists an installation from before the run.
    Result<> FinishUndo() {
        if (!record_.Files.empty() || !record_.Settings.empty() || !record_.MenuFiles.empty() ||
            !record_.Registrations.empty()) {
            return Save();
        }
        return Finish();
    }

    [[nodiscard]] const RemovalOutcome& Outcome() const { return outcome_; }

private:
    enum class Restore { FromBackup, ValueOnly };

    [[nodiscard]] bool Unfinished() const { return record_.Unfinished.has_value(); }

    Result<> RemoveMenuList(std::vector<std::string>& files) {
        std::set<fs::path> touched;
        GatheredUnlinks own;
        for (const auto& file : files) {
            const fs::path host(file);
            // A save of it cut short by a kill left its temporary beside it.
            platform::RemoveAbandonedTemporaries(host);
            if (!IsOwnFile(host)) {
                continue;
            }
            own.Add(host, file);
            touched.insert(host.parent_path());
        }
        if (auto removed = own.UnlinkAll(); !removed) {
            return removed;
        }
        if (auto synced = SyncFolders(touched); !synced) {
            return synced;
        }
        record_.MenuRefreshPending = record_.MenuRefreshPending || !files.empty();
        files.clear();
        return Save();
    }

    // Innermost first; the folders that still hold something, in their order.
    Result<std::vector<std::string>> RemoveEmptyFolders(const std::vector<std::string>& folders) const {
        std::vector<std::string> holding;
        std::set<fs::path> parents;
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
            const auto& host = checked_.Host(*folder);
            if (::rmdir(host.c_str()) == 0 || errno == ENOENT) {
                parents.insert(host.parent_path());
            } else {
                holding.insert(holding.begin(), *folder);
            }
        }
        if (auto synced = SyncFolders(parents); !synced) {
            return tl::unexpected(synced.error());
        }
        return holding;
    }

    // FromBackup puts the whole file back as it was before the run; otherwise, and once the
    // backup is gone, only the value setup wrote is taken back, while it is still setup's.
    Result<> UndoSetting(const RecordedSetting& setting, Restore restore) {
        const auto windows = places_.winIni.parent_path();
        const auto file = windows / setting.File;
        const auto backup = setting.Backup.empty() ? fs::path() : windows / setting.Backup;
        if (restore == Restore::FromBackup && !backup.empty() && IsOwnFile(backup)) {
            // Under the writers' lock, as every write of the file is; its release also clears
            // the lock file of a writer that was killed while it held it.
            const auto lock = platform::WriterLock::Take(file);
            if (!lock) {
                return tl::unexpected(lock.error());
            }
            // A save of the run's cut short by a kill left its temporary beside the file.
            platform::RemoveAbandonedTemporaries(file);
            if (auto put = PutBack(backup, file); !put) {
                return put;
            }
            return SyncFolder(windows) ? Result<>() : platform::FailFromErrno(errno, windows.string());
        }
        auto undone = platform::text::EqualsIgnoringCase(setting.File, "SYSTEM.INI") ? RemoveShareDriverLine(file)
                                                                                     : UndoValue(setting);
        if (!undone) {
            return undone;
        }
        // A writer killed while it held the writers' lock (the run's, or a removal's put back
        // before it was killed) left the lock file: taking the lock and letting it go clears it.
        if (const auto lock = platform::WriterLock::Take(file); !lock) {
            return tl::unexpected(lock.error());
        }
        if (backup.empty() || !IsOwnFile(backup)) {
            return {};
        }
        // Nothing else changed since, blank lines aside (a profile writer's spacing): the kept
        // copy comes back whole, else it goes.
        return SameButBlankLines(file, backup) ? PutBack(backup, file) : Unlink(backup);
    }

    Result<> UndoValue(const RecordedSetting& setting) {
        const auto now = profiles_.ReadString(places_.winIni, setting.Section, setting.Key, "");
        if (now != setting.NewValue) {
            return {};
        }
        if (setting.OldValue) {
            return profiles_.WriteString(places_.winIni, setting.Section, setting.Key, *setting.OldValue);
        }
        if (auto deleted = profiles_.DeleteKey(places_.winIni, setting.Section, setting.Key); !deleted) {
            return deleted;
        }
        // A section left empty was made for the value.
        return profiles_.ReadKeys(places_.winIni, setting.Section).empty()
                   ? profiles_.DeleteSection(places_.winIni, setting.Section)
                   : Result<>();
    }

    static Result<> RemoveShareDriverLine(const fs::path& systemIni) {
        const auto bytes = platform::ReadRegularFile(systemIni);
        if (!bytes) {
            return bytes.error().code == std::errc::no_such_file_or_directory ? Result<>()
                                                                              : tl::unexpected(bytes.error());
        }
        const auto without = WithoutShareDriverLine(*bytes);
        return without ? platform::ReplaceFileAtomically(systemIni, *without) : Result<>();
    }

    // A stage that changed nothing leaves the file as it is: the same bytes again make
    // nothing more durable, and each rewrite waits for the disk twice.
    Result<> Save() {
        auto text = RecordText(record_);
        if (text == saved_ || !fs::exists(fs::symlink_status(places_.recordFile))) {
            return {};  // unchanged, or removed already (its folder may be gone too)
        }
        platform::AtomicFileOptions options;
        options.links = platform::LinkRule::Refuse;
        auto written = platform::ReplaceFileAtomically(places_.recordFile, text, options);
        if (written) {
            saved_ = std::move(text);
        }
        return written;
    }

    const RemovalPlaces& places_;
    const platform::DrivePlatform& drives_;
    platform::ProfileService& profiles_;
    InstalledRecord record_;
    RemovalOutcome outcome_;
    CheckedPaths checked_{drives_};
    std::string saved_;  // the record's bytes as last read or written
    struct stat read_ {};
};

using Stage = Result<> (Remover::*)();
constexpr Stage kUndoStages[] = {&Remover::CheckPaths,      &Remover::UndoRunMenuFiles, &Remover::RefreshPendingMenus,
                                 &Remover::UndoRunSettings, &Remover::UndoRunFiles,     &Remover::UndoRunFolders};
constexpr Stage kRemovalStages[] = {&Remover::RemoveFiles, &Remover::UndoSettings, &Remover::RemoveMenuFiles,
                                    &Remover::RefreshPendingMenus, &Remover::Finish};

Result<Remover> OpenRecord(const RemovalPlaces& places, const platform::DrivePlatform& drives,
                           platform::ProfileService& profiles) {
    struct stat status {};
    if (::lstat(places.recordFile.c_str(), &status) == 0 && (S_ISLNK(status.st_mode) || status.st_uid != kUser)) {
        return tl::unexpected(Refuse(places.recordFile.string()).error());
    }
    struct stat read {};
    auto bytes = platform::ReadRegularFile(places.recordFile, platform::kLargestConfigFile, &read);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    auto record = ParseRecordFile(*bytes, places.recordFile);
    if (!record) {
        return tl::unexpected(record.error());
    }
    return Remover(places, drives, profiles, std::move(*record), std::move(*bytes), read);
}

template <std::size_t N>
Result<> RunStages(Remover& remover, const Stage (&stages)[N]) {
    for (const auto stage : stages) {
        if (auto done = (remover.*stage)(); !done) {
            return done;
        }
    }
    return {};
}

Result<RemovalOutcome> RemoveAll(Remover& remover) {
    if (auto done = RunStages(remover, kUndoStages); !done) {
        return tl::unexpected(done.error());
    }
    if (auto done = RunStages(remover, kRemovalStages); !done) {
        return tl::unexpected(done.error());
    }
    return remover.Outcome();
}

// A removal killed after its record went, before the record's folder did, left the folder
// empty: that folder is all there is to finish.
bool OnlyItsEmptyFolderIsLeft(const fs::path& recordFile) {
    std::error_code error;
    const auto folder = recordFile.parent_path();
    if (fs::symlink_status(recordFile, error).type() == fs::file_type::not_found && OwnLevel(folder)) {
        // The first save of the record, cut short by a kill, left only its temporary.
        platform::RemoveAbandonedTemporaries(recordFile);
    }
    return fs::symlink_status(recordFile, error).type() == fs::file_type::not_found &&
           fs::symlink_status(folder, error).type() == fs::file_type::directory && OwnLevel(folder) &&
           fs::is_empty(folder, error);
}

Result<> RemoveEmptyFolder(const fs::path& folder) {
    if (::rmdir(folder.c_str()) != 0 && errno != ENOENT) {
        return platform::FailFromErrno(errno, folder.string());
    }
    return SyncFolder(folder.parent_path()) ? Result<>() : platform::FailFromErrno(errno, folder.string());
}

}  // namespace

Result<RemovalOutcome> RemoveInstallation(const RemovalPlaces& places, const platform::DrivePlatform& drives,
                                          platform::ProfileService& profiles) {
    if (OnlyItsEmptyFolderIsLeft(places.recordFile)) {
        auto removed = RemoveEmptyFolder(places.recordFile.parent_path());
        return removed ? Result<RemovalOutcome>() : tl::unexpected(removed.error());
    }
    auto remover = OpenRecord(places, drives, profiles);
    if (!remover) {
        return tl::unexpected(remover.error());
    }
    return RemoveAll(*remover);
}

Result<> UndoUnfinishedRun(const RemovalPlaces& places, const platform::DrivePlatform& drives,
                           platform::ProfileService& profiles) {
    auto remover = OpenRecord(places, drives, profiles);
    if (!remover) {
        return tl::unexpected(remover.error());
    }
    if (auto done = RunStages(*remover, kUndoStages); !done) {
        return done;
    }
    return remover->FinishUndo();
}

namespace {

std::string WithTitle(std::string_view text, const std::string& title) {
    std::string filled(text);
    filled.replace(filled.find("|1"), 2, title);
    return filled;
}

void AppendList(std::string& text, const std::string& heading, const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    text += "\n\n" + heading;
    for (const auto& path : paths) {
        text += "\n" + path;
    }
}

}  // namespace

int RunRemoval(const RemovalPlaces& places, const platform::DrivePlatform& drives, platform::ProfileService& profiles,
               platform::IMessageBox& boxes) {
    // The record read for the question is used for the removal while it is still the same file.
    auto remover = OpenRecord(places, drives, profiles);
    const auto record = remover ? Result<std::string>(remover->Title())
                                : ReadInstalledRecord(places.recordFile).map(&InstalledRecord::Title);
    const bool folderLeft = !record && OnlyItsEmptyFolderIsLeft(places.recordFile);
    const std::string product = record       ? *record
                                : folderLeft ? places.recordFile.parent_path().filename().string()
                                             : places.recordFile.filename().string();
    const std::string title = LoadText(text::SetupTitle, product);
    const auto say = [&](std::string text, platform::MessageIcon icon) {
        boxes.Show({title, std::move(text), icon, platform::MessageButtons::OK, 1});
    };
    if (!record && !folderLeft) {
        say(WithTitle(kNotRemoved, product) + "\n\n" + record.error().Describe(), platform::MessageIcon::Stop);
        return kExitFatal;
    }
    const platform::MessageRequest question{title, WithTitle(kRemoveQuestion, product), platform::MessageIcon::Question,
                                            platform::MessageButtons::YesNo, 1};
    if (boxes.Show(question) != platform::MessageResult::Yes) {
        return kExitUserCancel;
    }
    const auto outcome = remover && remover->StillAsRead() ? RemoveAll(*remover)
                                                           : RemoveInstallation(places, drives, profiles);
    if (!outcome) {
        say(WithTitle(kNotRemoved, product) + "\n\n" + outcome.error().Describe(), platform::MessageIcon::Stop);
        return kExitFatal;
    }
    std::string text = WithTitle(kRemoved, product);
    AppendList(text, WithTitle(kKeptChanged, product), outcome->keptChanged);
    AppendList(text, std::string(kKeptReplaced), outcome->keptReplaced);
    say(std::move(text), platform::MessageIcon::Information);
    return kExitSuccess;
}

}  // namespace setup
