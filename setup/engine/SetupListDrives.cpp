// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/SetupListDrives.h"

#include <algorithm>

#include "platform/TextCase.h"
#include "setup/system/Drives.h"
#include "setup/engine/Install.h"

namespace setup {
namespace {

std::string Uppered(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), platform::text::AsciiUpper);
    return result;
}

}  // namespace

int PlatformDriveTypes::GetDriveType(int driveNumber) { return static_cast<int>(drives_.GetDriveType(driveNumber)); }

std::string NormaliseReportedDirectory(std::string_view reported) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    reported = reported.substr(0, reported.find('\0'));
    // Returning here also keeps back() below from being called on an empty string.
    if (reported.empty()) {
        return {};
    }
    std::string directory = Uppered(reported);
    if (directory.back() != '\\') {
        directory += '\\';
    }
    return directory;
}

void DetermineWindowsDirs(const platform::DrivePlatform& drives, InstallGlobals& globals) {
    globals.WindowsDir = NormaliseReportedDirectory(drives.WindowsDirectoryPath());
    const std::string systemDir = NormaliseReportedDirectory(drives.SystemDirectoryPath());
    // Both are upper case already, so the substring test ignores case.
    const bool insideWindowsDir = systemDir.find(globals.WindowsDir) != std::string::npos;
    // "C:\WINDOWS\SYSTEM32\" contains "C:\WINDOWS\" and is taken without the write test, which ||
    // then skips; "C:\WINDOWS2\SYSTEM32\" does not match, because of the trailing "\", and must be
    // writable.
    globals.SystemDir = insideWindowsDir || drives.DirectoryWritable(systemDir, kJoinFileName) ? systemDir
                                                                                               : globals.WindowsDir;
}

}  // namespace setup
