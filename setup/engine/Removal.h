// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Taking an installation away by its record: a run it shows unfinished is taken back first; then
// the files that are as installed go, the folders it made go once empty, the WIN.INI values it
// wrote are put back and SYSTEM.INI's share driver line goes while they are still its own, and
// its menu files go. A file changed since is kept and named. After every step the
// record is rewritten to list exactly what is still installed, so a removal killed at any
// moment leaves a true record, and running it again finishes the job.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "setup/engine/InstalledRecord.h"

namespace platform {
class DrivePlatform;
class IMessageBox;
class ProfileService;
}  // namespace platform

namespace setup {

struct RemovalOutcome {
    std::vector<std::string> keptChanged;   // changed since the installation: left in place
    std::vector<std::string> keptReplaced;  // took an older file's place that has no backup
};

struct RemovalPlaces {
    std::filesystem::path recordFile;
    // Where a recorded WIN.INI change is undone; SYSTEM.INI and the backups of both are beside it.
    std::filesystem::path winIni;
    // Refreshes the desktop's menu database once menu files were removed.
    std::function<void()> refreshMenus;
};

// The record's paths are checked before anything is touched: a path that maps to no drive
// folder, a link on the way, or a file or folder of another user refuses the whole record
// (EPERM, naming the path).
platform::Result<RemovalOutcome> RemoveInstallation(const RemovalPlaces& places, const platform::DrivePlatform& drives,
                                                    platform::ProfileService& profiles);

// Takes back the run the record shows unfinished, if any (see UnfinishedRun), newest first:
// its menu files go, its settings are put back (whole files from their backups), the files it
// added go and those it replaced come back from their backups, and its empty folders go. Every
// stage can be done again and the record is rewritten after each, so an undo killed at any
// moment is finished by the next run or removal. The record then lists the installation from
// before the run, or, with none, goes, and the folders the run made with it.
platform::Result<> UndoUnfinishedRun(const RemovalPlaces& places, const platform::DrivePlatform& drives,
                                     platform::ProfileService& profiles);

// What the removal says; |1 is the product's title.
inline constexpr std::string_view kRemoveQuestion = "Remove |1 and all of its components from this computer?";
inline constexpr std::string_view kRemoved = "|1 was removed.";
inline constexpr std::string_view kKeptChanged = "These files were changed since |1 was installed and were kept:";
inline constexpr std::string_view kKeptReplaced =
    "These files took the place of older files that were not kept, and were left as they are:";
inline constexpr std::string_view kNotRemoved = "|1 could not be removed:";

// The removal as the user sees it: one Yes/No question (Yes the default, so an unattended run
// removes), the removal, one final message naming what was kept. The exit status is setup's:
// kExitSuccess, kExitUserCancel for No, kExitFatal when the record could not be used or a step
// failed.
int RunRemoval(const RemovalPlaces& places, const platform::DrivePlatform& drives, platform::ProfileService& profiles,
               platform::IMessageBox& boxes);

}  // namespace setup
