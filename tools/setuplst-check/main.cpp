// SPDX-License-Identifier: LicenseRef-Quantavo
// setuplst-check [--source DIR] [--dest DIR] LISTFILE | --installed RECORD
// Parses a distribution's SETUP.LST with the setup program's own engine and lists what it
// would install. Exit status: 0 the list is sound, 1 setup would reject it, 2 bad usage.
// With --installed, lists an installation record: 0 nothing changed since, 1 something did.
#include <iostream>
#include <string>
#include <string_view>

#include "setup/system/Drives.h"
#include "platform/Profile.h"
#include "platform/ProgramInfo.h"
#include "tools/setuplst-check/InstalledCheck.h"
#include "tools/setuplst-check/ListCheck.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kProgram = "setuplst-check";
constexpr std::string_view kUsage =
    "usage: setuplst-check [--source DIR] [--dest DIR] LISTFILE\n"
    "       setuplst-check --installed RECORD\n"
    "  --source DIR  the distribution's source directory (default: the folder of LISTFILE)\n"
    "  --dest DIR    the destination directory (default: the list's DefaultDir)\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "DIR is a host directory or a Windows path with a drive letter (C:\\APPS).\n"
    "Prints Title, AppExe and DefaultDir, then one tab-separated line per file entry:\n"
    "index, disk, split, source name, destination name, destination directory,\n"
    "register-as, shared, system file, date, size, version; then one line per remote entry.\n"
    "--installed RECORD lists an installation record (QUANTSET.REC in the program's folder),\n"
    "one tab-separated line per product, file, folder, setting, menu file and registration;\n"
    "a file's line ends in unchanged, missing or changed: with size, time and hash as they\n"
    "differ. Exit status 1 when a file has changed.\n";

// Fills the options; the usage error, empty when there is none.
std::string ParseArguments(int argc, char** argv, setuplst_check::CheckOptions& options) {
    bool haveList = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--source" || argument == "--dest" || argument == "--installed";
        if (takesValue) {
            if (i + 1 >= argc) {
                return std::string(argument) + (argument == "--installed" ? " needs a record" : " needs a directory");
            }
            if (argument == "--installed") {
                options.installedRecord = argv[++i];
                continue;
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
    if (options.installedRecord) {
        return haveList || options.sourceDir || options.destDir ? "--installed takes no LISTFILE, --source or --dest"
                                                                : std::string();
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
    if (options.installedRecord) {
        return setuplst_check::CheckInstalled(*options.installedRecord, drives, std::cout, std::cerr);
    }
    return setuplst_check::CheckList(options, profiles, drives, std::cout, std::cerr);
}
