// SPDX-License-Identifier: LicenseRef-Quantavo
// setup: the first stage on a distribution's first disk. It puts the disk's SETUP.LST into
// the Windows directory, where the setup program reads it, and starts the setup program with
// the disk's folder as the source directory. The list is only put there under the lock that
// keeps a second setup from installing, and the setup program is handed that lock; while
// another setup holds it, the list is left alone and the setup program says so.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "setup/system/Drives.h"
#include "platform/FileBytes.h"
#include "platform/Profile.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramInfo.h"
#include "setup/system/RunLock.h"
#include "setup/engine/RunMode.h"
#include "setup/engine/SetupDriver.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SetupUi.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSetupProgram = "quantset";
constexpr std::string_view kHelp =
    "usage: setup\n"
    "The first stage of a distribution: puts the SETUP.LST beside it into the Windows\n"
    "directory and starts the quantset beside it with its own folder as the source.\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

// As the setup program's own messages: "Title: text" on standard error.
int Fail(const std::string& what, const std::string& reason) {
    std::cerr << setup::LoadText(setup::text::SetupMessage) << ": " << what << ": " << reason << '\n';
    return setup::kExitFatal;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = platform::AnswerHelpOrVersion(argc, argv, "setup", kHelp)) {
        return *status;
    }
    // Without a display the setup program would end before it could read the list put there.
    if (setup::RunModeFromEnvironment() == setup::RunMode::NoDisplay) {
        setup::ReportNoDisplay(std::cerr);
        return setup::kExitFatal;
    }
    std::error_code error;
    const auto disk = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error) {
        return Fail("cannot find the distribution folder", error.message());
    }
    // A list cut short by a failing read would install part of the product as if it were all.
    const auto bytes = platform::ReadFileBytes(disk / setup::kListFileName);
    if (!bytes) {
        return Fail("cannot read " + bytes.error().subject, bytes.error().code.message());
    }
    platform::ProfileService profiles;
    const platform::DrivePlatform drives(profiles);
    // An existing list of another letter case is the one the setup program would read.
    std::string windowsList = drives.WindowsDirectoryPath();
    setup::AppendSeparator(windowsList);
    windowsList += setup::kListFileName;
    const auto target = drives.HostPath(windowsList).value_or(drives.WindowsDirectoryHost() / setup::kListFileName);
    // A user who never ran either program has no Windows directory yet.
    if (fs::create_directories(drives.WindowsDirectoryHost(), error); error) {
        return Fail("cannot make " + drives.WindowsDirectoryHost().string(), error.message());
    }
    const auto lockFile = drives.WindowsDirectoryHost() / setup::kRunLockFileName;
    platform::RunLock lock;
    const auto held = lock.Take(lockFile);
    if (!held) {
        return Fail("cannot lock " + lockFile.string(), held.error().code.message());
    }
    if (*held == platform::RunLock::Held::ByThisRun) {
        // Written through, a link would let the list overwrite a file outside every drive.
        if (const auto written = platform::ReplaceFileAtomically(target, *bytes, {platform::LinkRule::Refuse, {}});
            !written) {
            return written.error().code == std::errc::too_many_symbolic_link_levels
                       ? Fail("will not write " + target.string(), "it is a symbolic link; nothing was changed")
                       : Fail("cannot write " + target.string(), written.error().code.message());
        }
        if (const auto handed = lock.HandDown(); !handed) {
            return Fail("cannot hand on the lock " + lockFile.string(), handed.error().code.message());
        }
    }
    const auto program = disk / kSetupProgram;
    const std::string source = disk.string();
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(source.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
    return Fail("cannot start " + program.string(), std::strerror(errno));
}
