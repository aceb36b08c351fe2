// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/RecordInstall.h"

#include <unordered_set>

#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "setup/system/Drives.h"
#include "setup/system/FileFacts.h"

namespace setup {

namespace {

// Gathers the record of a run, writes it beside the program, reads it back and compares files on
// disk with it. CollectInstalledRecord takes each file's facts through RecordFile;
// WriteInstalledRecord turns the record into text and replaces the file RecordPath names. A
// comparison goes from cheap to costly: CompareWithRecord finds the host path, CompareWithFacts
// sees whether a change time was recorded, CompareWithStamp settles a file whose stamp is
// unchanged, and CompareBytes reads the rest. Failures are passed on as errors when collecting,
// writing and reading, but count as a missing file when comparing.
platform::Result<std::filesystem::path> HostOf(const platform::DrivePlatform& drives, const std::string& path) {
    return drives.HostPath(path);
}

// Leaves Backup empty; CollectInstalledRecord fills it in for replaced files, since only the run
// knows where the copies went.
platform::Result<RecordedFile> RecordFile(const platform::DrivePlatform& drives, const std::string& path, bool replaced,
                                          bool kept, const platform::KnownFiles& known) {
    const auto host = HostOf(drives, path);
    if (!host) {
        return tl::unexpected(host.error());
    }
    const auto facts = platform::ReadFileFacts(*host, known);
    if (!facts) {
        return tl::unexpected(facts.error());
    }
    RecordedFile file;
    file.Path = path;
    file.Size = facts->size;
    file.ModifiedNs = facts->modifiedNs;
    file.Sha256 = facts->sha256;
    file.ChangedNs = facts->changedNs;
    file.Kept = kept;
    file.Replaced = replaced;
    return file;
}

// Facts that cannot be read, for whatever reason, count as missing. The other three are judged
// separately, so a file rewritten with the same bytes shows a changed time and an unchanged hash.
FileChanges CompareBytes(const RecordedFile& file, const std::filesystem::path& host) {
    const auto facts = platform::ReadFileFacts(host);
    if (!facts) {
        return {.missing = true};
    }
    return {.size = facts->size != file.Size,
            .time = facts->modifiedNs != file.ModifiedNs,
            .hash = facts->sha256 != file.Sha256};
}

}  // namespace

platform::Result<InstalledRecord> CollectInstalledRecord(const SetupRun& run, const platform::DrivePlatform& drives,
                                                         const RunExtras& extras, const platform::KnownFiles& known) {
    InstalledRecord record;
    record.Title = extras.title;
    record.Version = extras.version;
    record.Destination = run.Globals.DestDir;
    const auto& done = run.Copy.Record;
    const std::unordered_set<std::string> replaced(done.Replaced.begin(), done.Replaced.end());
    std::unordered_set<std::string> seen;
    // Installed comes before Kept on purpose: a path in both lists is recorded as installed, and
    // its later mention as kept is skipped by the seen set.
    for (const auto* paths : {&done.Installed, &done.Kept}) {
        const bool kept = paths == &done.Kept;
        for (const auto& path : *paths) {
            // A file listed twice (in two sections, say) is one file of the installation,
            // and what its first install did counts.
            if (!seen.insert(path).second) {
                continue;
            }
            auto file = RecordFile(drives, path, !kept && replaced.contains(path), kept, known);
            if (file && file->Replaced) {
                // A replaced file without an entry here had no copy kept, which the record shows
                // as an empty Backup.
                const auto backup = done.Backups.find(path);
                file->Backup = backup == done.Backups.end() ? std::string() : backup->second;
            }
            if (!file) {
                return tl::unexpected(file.error());
            }
            record.Files.push_back(std::move(*file));
        }
    }
    record.Folders = done.NewDirectories;
    record.Settings = extras.settings;
    for (const auto& file : extras.menuFiles) {
        record.MenuFiles.push_back(file.string());
    }
    // Registration::RegisterQueuedFiles empties this queue when it succeeds, so a record collected
    // after it would list no registrations.
    for (const auto& registration : run.Copy.RegistrationQueue) {
        record.Registrations.push_back({registration.FilePath, registration.RegisterAs});
    }
    return record;
}

std::unordered_map<std::string, std::string> EarlierInstall(const InstalledRecord& record) {
    std::unordered_map<std::string, std::string> earlier;
    for (const auto& file : record.Files) {
        // Kept files are left out because the installation did not put them there. Should a path
        // occur twice, emplace keeps the first backup.
        if (!file.Kept) {
            earlier.emplace(file.Path, file.Backup);
        }
    }
    return earlier;
}

platform::Result<std::filesystem::path> RecordPath(const platform::DrivePlatform& drives,
                                                   const std::string& destination) {
    // Accepts a destination with or without the trailing separator: "C:\QS" and "C:\QS\" both lead
    // to "C:\QS\QUANTSET.REC".
    auto path = destination;
    if (!path.ends_with('\\')) {
        path += '\\';
    }
    return HostOf(drives, path + std::string(kInstalledRecordName));
}

// Fails in two ways: path and file errors come back in the result, while a value the record cannot
// hold makes RecordText throw. That happens before the replacement starts, so the record already
// on disk stays as it was.
platform::Result<> WriteInstalledRecord(const InstalledRecord& record, const platform::DrivePlatform& drives) {
    const auto path = RecordPath(drives, record.Destination);
    if (!path) {
        return tl::unexpected(path.error());
    }
    // A record that is a link would write the installation's list somewhere else.
    platform::AtomicFileOptions options;
    options.links = platform::LinkRule::Refuse;
    return platform::ReplaceFileAtomically(*path, RecordText(record), options);
}

FileChanges CompareWithRecord(const RecordedFile& file, const platform::DrivePlatform& drives) {
    const auto host = HostOf(drives, file.Path);
    return host ? CompareWithFacts(file, *host) : FileChanges{.missing = true};
}

// With no change time recorded a stamp could prove nothing, so the file is read straight away.
FileChanges CompareWithFacts(const RecordedFile& file, const std::filesystem::path& host) {
    return file.ChangedNs != 0 ? CompareWithStamp(file, host, platform::ReadFileStamp(host)) : CompareBytes(file, host);
}

FileChanges CompareWithStamp(const RecordedFile& file, const std::filesystem::path& host,
                             const platform::Result<platform::FileFacts>& stamp) {
    if (!stamp) {
        return {.missing = true};
    }
    // Every write moves the change time, which nothing sets back: while it is as recorded, the
    // bytes need not be read to know that they are.
    if (file.ChangedNs != 0 && stamp->changedNs == file.ChangedNs && stamp->size == file.Size &&
        stamp->modifiedNs == file.ModifiedNs) {
        return {};
    }
    // A differing stamp does not yet mean a changed file. A change of permissions, for one, moves
    // only the change time; the bytes are then read and no change is reported.
    return CompareBytes(file, host);
}

platform::Result<InstalledRecord> ReadInstalledRecord(const std::filesystem::path& file) {
    const auto bytes = platform::ReadRegularFile(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    return ParseRecordFile(*bytes, file);
}

platform::Result<InstalledRecord> ParseRecordFile(std::string_view bytes, const std::filesystem::path& file) {
    auto record = ParseRecord(bytes);
    if (!record) {
        // Puts the file's path ahead of what the parser said, giving for example "<path>:
        // installation record: [File 1] Size".
        return platform::Fail(record.error().code, file.string() + ": " + record.error().subject);
    }
    return record;
}

}  // namespace setup
