// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The installation record of a run, gathered from what the run did and written beside the
// program once every installed file is durable under its name.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Result.h"
#include "setup/system/FileFacts.h"
#include "setup/engine/InstalledRecord.h"
#include "setup/engine/SetupRun.h"
#include "setup/system/FileFacts.h"

namespace platform {
class DrivePlatform;
}

namespace setup {

// What the run did beyond the copy.
struct RunExtras {
    std::string title;
    std::string version;
    std::vector<RecordedSetting> settings;
    std::vector<std::filesystem::path> menuFiles;
};

// The record of the run, every file's facts read from the disk now (a file still as known when
// it was named is not read again); fails on the first file that cannot be read.
platform::Result<InstalledRecord> CollectInstalledRecord(const SetupRun& run, const platform::DrivePlatform& drives,
                                                         const RunExtras& extras,
                                                         const platform::KnownFiles& known = {});

// The files an earlier record put in place, with their backups ("" for a new file).
std::unordered_map<std::string, std::string> EarlierInstall(const InstalledRecord& record);

// Where the record of an installation to this destination lives.
platform::Result<std::filesystem::path> RecordPath(const platform::DrivePlatform& drives,
                                                   const std::string& destination);

// How a recorded file stands now against the record.
struct FileChanges {
    bool missing = false;  // gone, or no longer a regular file of its own
    bool size = false;
    bool time = false;
    bool hash = false;
    [[nodiscard]] bool Any() const { return missing || size || time || hash; }
};
FileChanges CompareWithRecord(const RecordedFile& file, const platform::DrivePlatform& drives);
// The same for the file's host path, known already.
FileChanges CompareWithFacts(const RecordedFile& file, const std::filesystem::path& host);
// The same with the file's stamp at hand (its status as last seen); its bytes are read only
// when the stamp does not show them as recorded.
FileChanges CompareWithStamp(const RecordedFile& file, const std::filesystem::path& host,
                             const platform::Result<platform::FileFacts>& stamp);

// Reads and parses a record file.
platform::Result<InstalledRecord> ReadInstalledRecord(const std::filesystem::path& file);
// Parses the bytes of a record file; a failure names the file.
platform::Result<InstalledRecord> ParseRecordFile(std::string_view bytes, const std::filesystem::path& file);

// Replaces the record atomically and durably.
platform::Result<> WriteInstalledRecord(const InstalledRecord& record, const platform::DrivePlatform& drives);

}  // namespace setup
