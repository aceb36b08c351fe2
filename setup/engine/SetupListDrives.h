// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The list's view of the drive platform: drive types for the macros and the two Windows
// directories the macros refer to.
#include <string>
#include <string_view>

#include "setup/engine/SetupList.h"

namespace platform {
class DrivePlatform;
}

namespace setup {

class PlatformDriveTypes : public IDriveTypes {
public:
    explicit PlatformDriveTypes(const platform::DrivePlatform& drives) : drives_(drives) {}
    int GetDriveType(int driveNumber) override;

private:
    const platform::DrivePlatform& drives_;
};

// A directory as the system reports it: the text up to the first NUL, a trailing "\"
// added, in upper case; "" stays "".
std::string NormaliseReportedDirectory(std::string_view reported);

// Sets WindowsDir and SystemDir of the globals from the drive platform. SystemDir falls
// back to WindowsDir when it lies outside WindowsDir and cannot be written.
void DetermineWindowsDirs(const platform::DrivePlatform& drives, InstallGlobals& globals);

}  // namespace setup
