// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/Removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/OwnedFd.h"
#include "platform/Profile.h"
#include "platform/TextCase.h"
#include "platform/MessageBox.h"
#include "platform/MessageButtons.h"
#include "setup/engine/RecordInstall.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SetupUi.h"
#include "setup/system/Drives.h"

namespace setup {

namespace {

namespace fs = std::filesystem;
using platform::Result;

Result<> Refuse(const std::string& path) {
    return platform::Fail(std::make_error_code(std::errc::operation_not_permitted), path);
}

// True when the level is no link and belongs to this user; a missing level is fine (removed
// already).
bool OwnLevel(const fs::path& level) {
    struct stat status {};
    if (::lstat(level.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    return !S_ISLNK(status.st_mode) && status.st_uid == ::geteuid();
}

// Every level below the drive folder down to the path is a real folder (or the path a file)
// of this user, never a link.
Result<fs::path> CheckedHost(const platform::DrivePlatform& drives, const std::string& path) {
    const auto host = drives.HostPath(path);
    const auto driveFolder = path.size() >= 3 && path[1] == ':'
                                 ? drives.HostPath(path.substr(0, 3))
                                 : platform::Fail(std::make_error_code(std::errc::invalid_argument), path);
    if (!host || !driveFolder) {
        return tl::unexpected(Refuse(path).error());
    }
    const auto below = host->lexically_relative(*driveFolder);
    if (below.empty() || *below.begin() == "..") {
        return tl::unexpected(Refuse(path).error());
    }
    fs::path level = *driveFolder;
    for (const auto& part : below) {
        level /= part;
        if (!OwnLevel(level)) {
            return tl::unexpected(Refuse(path).error());
        }
    }
    return *host;
}

bool SyncFolder(const fs::path& folder) {
    const platform::OwnedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

Result<> SyncFolders(const std::set<fs::path>& folders) {
    for (const auto& folder : folders) {
        if (fs::is_directory(folder) && !SyncFolder(folder)) {
            return platform::FailFromErrno(errno, folder.string());
        }
    }
    return {};
}

class Remover {
public:
    Remover(const RemovalPlaces& places, const platform::DrivePlatform& drives, platform::ProfileService& profiles,
            InstalledRecord record)
        : places_(places), drives_(drives), profiles_(profiles), record_(std::move(record)) {}

    Result<> CheckPaths() {
        for (const auto& file : record_.Files) {
            for (const auto* path : {&file.Path, &file.Backup}) {
                if (path->empty()) {
                    continue;
                }
                if (auto host = CheckedHost(drives_, *path); !host) {
                    return tl::unexpected(host.error());
                }
            }
        }
        for (const auto& folder : record_.Folders) {
            if (auto host = CheckedHost(drives_, folder); !host) {
                return tl::unexpected(host.error());
            }
        }
        return {};
    }

    Result<> RemoveFiles() {
        std::vector<RecordedFile> remaining;
        std::set<fs::path> touched;
        for (const auto& file : record_.Files) {
            if (file.Kept) {
                continue;  // there before the installation, and left as it was
            }
            const auto host = *drives_.HostPath(file.Path);
            if (!file.Backup.empty()) {
                // The backup goes only by being put back: without it, the file is restored.
                const auto backup = *drives_.HostPath(file.Backup);
                if (!fs::exists(fs::symlink_status(backup))) {
                    continue;
                }
                const auto changes = CompareWithRecord(file, drives_);
                if (changes.Any() && !changes.missing) {
                    outcome_.keptChanged.push_back(file.Path);
                    remaining.push_back(file);
                    continue;
                }
                if (::rename(backup.c_str(), host.c_str()) != 0) {
                    return platform::FailFromErrno(errno, file.Backup);
                }
                touched.insert(host.parent_path());
                continue;
            }
            const auto changes = CompareWithRecord(file, drives_);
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
            if (::unlink(host.c_str()) != 0 && errno != ENOENT) {
                return platform::FailFromErrno(errno, file.Path);
            }
            touched.insert(host.parent_path());
        }
        if (auto synced = SyncFolders(touched); !synced) {
            return synced;
        }
        record_.Files = std::move(remaining);
        return Save();
    }

    // Innermost first; a folder that still holds something stays listed.
    Result<> RemoveFolders() {
        std::vector<std::string> remaining;
        std::set<fs::path> parents;
        for (auto folder = record_.Folders.rbegin(); folder != record_.Folders.rend(); ++folder) {
            const auto host = *drives_.HostPath(*folder);
            if (::rmdir(host.c_str()) == 0 || errno == ENOENT) {
                parents.insert(host.parent_path());
            } else {
                remaining.insert(remaining.begin(), *folder);
            }
        }
        record_.Folders = std::move(remaining);
        if (auto synced = SyncFolders(parents); !synced) {
            return synced;
        }
        return Save();
    }

    // A value the user has changed since is theirs and stays.
    Result<> UndoSettings() {
        std::vector<RecordedSetting> remaining;
        for (const auto& setting : record_.Settings) {
            if (!platform::text::EqualsIgnoringCase(setting.File, "WIN.INI")) {
                remaining.push_back(setting);
                continue;
            }
            const auto now = profiles_.ReadString(places_.winIni, setting.Section, setting.Key, "");
            if (now != setting.NewValue) {
                continue;
            }
            const auto undone = setting.OldValue ? profiles_.WriteString(places_.winIni, setting.Section, setting.Key,
                                                                         *setting.OldValue)
                                                 : profiles_.DeleteKey(places_.winIni, setting.Section, setting.Key);
            if (!undone) {
                return undone;
            }
        }
        record_.Settings = std::move(remaining);
        return Save();
    }

    Result<> RemoveMenuFiles() {
        std::set<fs::path> touched;
        for (const auto& file : record_.MenuFiles) {
            const fs::path host(file);
            struct stat status {};
            if (::lstat(host.c_str(), &status) != 0 || status.st_uid != ::geteuid()) {
                continue;
            }
            if (::unlink(host.c_str()) != 0 && errno != ENOENT) {
                return platform::FailFromErrno(errno, file);
            }
            touched.insert(host.parent_path());
        }
        if (auto synced = SyncFolders(touched); !synced) {
            return synced;
        }
        const bool removedAny = !record_.MenuFiles.empty();
        record_.MenuFiles.clear();
        if (auto saved = Save(); !saved) {
            return saved;
        }
        if (removedAny && places_.refreshMenus) {
            places_.refreshMenus();
        }
        return {};
    }

    // The record goes with the last thing it listed, then its folder when that is one the
    // installation made.
    Result<> Finish() {
        record_.Registrations.clear();
        if (!record_.Files.empty() || !record_.Settings.empty()) {
            return Save();
        }
        if (::unlink(places_.recordFile.c_str()) != 0 && errno != ENOENT) {
            return platform::FailFromErrno(errno, places_.recordFile.string());
        }
        if (!SyncFolder(places_.recordFile.parent_path())) {
            return platform::FailFromErrno(errno, places_.recordFile.parent_path().string());
        }
        return RemoveFolders();
    }

    [[nodiscard]] const RemovalOutcome& Outcome() const { return outcome_; }

private:
    Result<> Save() const {
        if (!fs::exists(fs::symlink_status(places_.recordFile))) {
            return {};  // removed already; its folder may be gone too
        }
        platform::AtomicFileOptions options;
        options.links = platform::LinkRule::Refuse;
        return platform::ReplaceFileAtomically(places_.recordFile, RecordText(record_), options);
    }

    const RemovalPlaces& places_;
    const platform::DrivePlatform& drives_;
    platform::ProfileService& profiles_;
    InstalledRecord record_;
    RemovalOutcome outcome_;
};

}  // namespace

Result<RemovalOutcome> RemoveInstallation(const RemovalPlaces& places, const platform::DrivePlatform& drives,
                                          platform::ProfileService& profiles) {
    struct stat status {};
    if (::lstat(places.recordFile.c_str(), &status) == 0 && (S_ISLNK(status.st_mode) || status.st_uid != ::geteuid())) {
        return tl::unexpected(Refuse(places.recordFile.string()).error());
    }
    auto record = ReadInstalledRecord(places.recordFile);
    if (!record) {
        return tl::unexpected(record.error());
    }
    Remover remover(places, drives, profiles, std::move(*record));
    for (const auto& step : {&Remover::CheckPaths, &Remover::RemoveFiles, &Remover::UndoSettings,
                             &Remover::RemoveMenuFiles, &Remover::Finish}) {
        if (auto done = (remover.*step)(); !done) {
            return tl::unexpected(done.error());
        }
    }
    return remover.Outcome();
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
    const auto record = ReadInstalledRecord(places.recordFile);
    const std::string product = record ? record->Title : places.recordFile.filename().string();
    const std::string title = LoadText(text::SetupTitle, product);
    const auto say = [&](std::string text, platform::MessageIcon icon) {
        boxes.Show({title, std::move(text), icon, platform::MessageButtons::OK, 1});
    };
    if (!record) {
        say(WithTitle(kNotRemoved, product) + "\n\n" + record.error().Describe(), platform::MessageIcon::Stop);
        return kExitFatal;
    }
    const platform::MessageRequest question{title, WithTitle(kRemoveQuestion, product), platform::MessageIcon::Question,
                                            platform::MessageButtons::YesNo, 1};
    if (boxes.Show(question) != platform::MessageResult::Yes) {
        return kExitUserCancel;
    }
    const auto outcome = RemoveInstallation(places, drives, profiles);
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
