// SPDX-License-Identifier: LicenseRef-Quantavo
// setuplst-check [--source DIR] [--dest DIR] LISTFILE
// Parses a distribution's SETUP.LST with the setup program's own engine and lists what it
// would install. Exit status: 0 the list is sound, 1 setup would reject it, 2 bad usage.
#include <iostream>
#include <string>
#include <string_view>

#include "setup/system/Drives.h"
#include "platform/Profile.h"
#include "platform/ProgramInfo.h"
#include "tools/setuplst-check/ListCheck.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kProgram = "setuplst-check";
constexpr std::string_view kUsage =
    "usage: setuplst-check [--source DIR] [--dest DIR] LISTFILE\n"
    "  --source DIR  the distribution's source directory (default: the folder of LISTFILE)\n"
    "  --dest DIR    the destination directory (default: the list's DefaultDir)\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "DIR is a host directory or a Windows path with a drive letter (C:\\APPS).\n"
    "Prints Title, AppExe and DefaultDir, then one tab-separated line per file entry:\n"
    "index, disk, split, source name, destination name, destination directory,\n"
    "register-as, shared, system file, date, size, version; then one line per remote entry.\n";

// Fills the options; the usage error, empty when there is none.
std::string ParseArguments(int argc, char** argv, setuplst_check::CheckOptions& options) {
    bool haveList = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--source" || argument == "--dest";
        if (takesValue) {
            if (i + 1 >= argc) {
                return std::string(argument) + " needs a directory";
            }
            (argument == "--source" ? options.sourceDir : options.destDir) = argv[++i];
        } else if (argument.starts_with("-")) {
            return "unknown option '" + std::string(argument) + "'";
        } else if (haveList) {
            return "unexpected argument '" + std::string(argument) + "': only one LISTFILE";
        } else {
            options.listFile = argument;
            haveList = true;
        }
    }
    return haveList ? std::string() : "no LISTFILE given";
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = platform::AnswerHelpOrVersion(argc, argv, kProgram, kUsage)) {
        return *status;
    }
    setuplst_check::CheckOptions options;
    if (const std::string error = ParseArguments(argc, argv, options); !error.empty()) {
        std::cerr << kProgram << ": " << error << '\n' << platform::HelpHint(kProgram);
        return kUsageError;
    }
    platform::ProfileService profiles;
    // A check only reads: it makes no drive folder.
    platform::DrivePlatform drives(profiles, platform::WindowsDirectory(), platform::DefaultDriveFolder::LeftAlone);
    return setuplst_check::CheckList(options, profiles, drives, std::cout, std::cerr);
}
