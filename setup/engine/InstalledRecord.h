// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What a completed installation leaves beside the program so that it can be listed, checked
// and taken away again: the product, its destination, and every file, folder, configuration
// change, menu file and registration it made. Stored as a Windows-1252 private-profile file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace setup {

// The record's name in the destination folder.
inline constexpr std::string_view kInstalledRecordName = "QUANTSET.REC";

struct RecordedFile {
    std::string Path;  // Windows path
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;  // last-write time, nanoseconds since the epoch
    std::string Sha256;
    // The file was there before and the installation left it as it was (it was current).
    bool Kept = false;
    // The installation wrote over an older file; Backup is where that file was kept, empty
    // when no copy was kept.
    bool Replaced = false;
    std::string Backup;
    // The inode's change time as installed; 0 when not known. While it, the size and the
    // last-write time are as recorded, the bytes are too.
    std::int64_t ChangedNs = 0;
    bool operator==(const RecordedFile&) const = default;
};

struct RecordedSetting {
    std::string File;  // "WIN.INI" or "SYSTEM.INI"
    std::string Section;
    std::string Key;
    std::optional<std::string> OldValue;  // nullopt: the key was not there
    std::string NewValue;
    // The file as it was before the change, kept under this name beside it; empty when no
    // copy was kept.
    std::string Backup;
    bool operator==(const RecordedSetting&) const = default;
};

struct RecordedRegistration {
    std::string FilePath;  // Windows path
    std::string RegisterAs;
    bool operator==(const RecordedRegistration&) const = default;
};

// A file a run that has not completed may have put in place.
struct PlannedFile {
    std::string Path;  // Windows path
    // Where the file that stood there is kept until the run completes; empty when nothing
    // stood there.
    std::string Backup;
    bool operator==(const PlannedFile&) const = default;
};

// What a run that has not completed may have done, written before it is done, so that the
// run can be taken back however it ended, by itself or by the next run or removal.
struct UnfinishedRun {
    std::vector<PlannedFile> Files;
    std::vector<std::string> Folders;  // outermost first
    std::vector<RecordedSetting> Settings;
    std::vector<std::string> MenuFiles;  // host paths
    bool operator==(const UnfinishedRun&) const = default;
};

struct InstalledRecord {
    std::string Title;
    std::string Version;
    std::string Destination;  // Windows path with a trailing "\"
    std::vector<RecordedFile> Files;
    std::vector<std::string> Folders;  // made by the installation, outermost first
    std::vector<RecordedSetting> Settings;
    std::vector<std::string> MenuFiles;  // host paths
    std::vector<RecordedRegistration> Registrations;
    // The desktop's menu database is to be refreshed: menu files went, and a refresh has not
    // yet been seen through.
    bool MenuRefreshPending = false;
    // Present while a run is under way or was stopped before it completed; the rest of the
    // record is then the installation as it was before that run.
    std::optional<UnfinishedRun> Unfinished;
    bool operator==(const InstalledRecord&) const = default;
};

// The record as the bytes of its file (Windows-1252, CR LF line ends); std::invalid_argument
// for a text no profile line can hold (a line break in a value).
std::string RecordText(const InstalledRecord& record);

// The record a file's bytes hold; EINVAL (subject: what is wrong) for a file that is not one.
platform::Result<InstalledRecord> ParseRecord(std::string_view bytes);

}  // namespace setup
