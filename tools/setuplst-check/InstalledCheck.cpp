// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/setuplst-check/InstalledCheck.h"

#include <string>

#include "setup/engine/RecordInstall.h"

namespace setuplst_check {

namespace {

// Prints an installation record as tab-separated lines that start with the kind of item, and
// compares each recorded file with its present state on the way. An unreadable record returns the
// same status as a changed file, so the text in messages is what tells the two apart.
constexpr char kTab = '\t';

std::string FileState(const setup::FileChanges& changes) {
    // Missing is tested first, so such a file is reported by that one word and not by its
    // differences.
    if (changes.missing) {
        return "missing";
    }
    if (!changes.Any()) {
        return "unchanged";
    }
    std::string state = "changed:";
    // Each word brings its own leading space, so a new size and hash give "changed: size hash".
    for (const auto& [changed, what] :
         {std::pair{changes.size, " size"}, std::pair{changes.time, " time"}, std::pair{changes.hash, " hash"}}) {
        if (changed) {
            state += what;
        }
    }
    return state;
}

std::string_view HowInstalled(const setup::RecordedFile& file) {
    // Kept takes precedence when both flags are set.
    return file.Kept ? "kept" : file.Replaced ? "replaced" : "new";
}

}  // namespace

int CheckInstalled(const std::filesystem::path& recordFile, const platform::DrivePlatform& drives, std::ostream& out,
                   std::ostream& messages) {
    const auto record = setup::ReadInstalledRecord(recordFile);
    if (!record) {
        messages << "setuplst-check: " << record.error().Describe() << '\n';
        return kInstalledChanged;
    }
    out << "product" << kTab << record->Title << kTab << record->Version << kTab << record->Destination << '\n';
    bool changed = false;
    for (const auto& file : record->Files) {
        const auto changes = setup::CompareWithRecord(file, drives);
        // The comparison is made before this line, so later files are still compared and printed
        // after a first change.
        changed = changed || changes.Any();
        out << "file" << kTab << file.Path << kTab << file.Size << kTab << file.ModifiedNs << kTab << file.Sha256
            << kTab << HowInstalled(file) << kTab << file.Backup << kTab << FileState(changes) << '\n';
    }
    for (const auto& folder : record->Folders) {
        out << "folder" << kTab << folder << '\n';
    }
    for (const auto& setting : record->Settings) {
        // An old value that was empty prints as "old=", which keeps it distinct from a setting
        // that had none and prints "new".
        out << "setting" << kTab << setting.File << kTab << setting.Section << kTab << setting.Key << kTab
            << (setting.OldValue ? "old=" + *setting.OldValue : std::string("new")) << kTab << setting.NewValue << '\n';
    }
    for (const auto& menu : record->MenuFiles) {
        out << "menu" << kTab << menu << '\n';
    }
    for (const auto& registration : record->Registrations) {
        out << "registration" << kTab << registration.FilePath << kTab << registration.RegisterAs << '\n';
    }
    return changed ? kInstalledChanged : kInstalledUnchanged;
}

}  // namespace setuplst_check
