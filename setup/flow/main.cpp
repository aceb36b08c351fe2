// SPDX-License-Identifier: LicenseRef-Quantavo
// quantset: installs an application from its distribution folder, as SETUP.LST in the
// Windows directory describes it. The exit status is the setup's exit code.
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileBytes.h"
#include "platform/ModuleFile.h"
#include "setup/system/DesktopMenu.h"
#include "setup/system/Drives.h"
#include "setup/system/SelfRegister.h"
#include "platform/Profile.h"
#include "platform/ProgramInfo.h"
#include "setup/system/VersionInstall.h"
#include "setup/flow/WindowsModule.h"
#include "setup/engine/ConfigUpdates.h"
#include "setup/engine/MessageLog.h"
#include "setup/engine/Removal.h"
#include "setup/engine/RunMode.h"
#include "setup/engine/SetupDriver.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/Unattended.h"

namespace {

constexpr std::string_view kMenuVendor = "quantavo";
// The icon the distribution ships beside the converter, and the converter's help viewer.
const platform::DesktopMenuApplication kMenuApplication{"org.quantavo.Quantavo", "quantavo", "--show-help"};
constexpr std::string_view kHelp =
    "usage: quantset [SOURCEDIR]\n"
    "       quantset --remove RECORD\n"
    "Installs the application that SETUP.LST in the Windows directory describes, from the\n"
    "distribution folder SOURCEDIR (a host path or a drive path). The first disk's setup\n"
    "program puts the list there and starts quantset with its own folder.\n"
    "\n"
    "  -h, --help  show this help and exit (as the only argument)\n"
    "  --version   show the version and exit (as the only argument)\n"
    "\n"
    "QUANTSET_ANSWERS=FILE installs unattended: FILE's [Answers] section holds DestDir= and\n"
    "TextNNN= answers; messages go to standard error. QUANTAVO_WINDIR is the Windows\n"
    "directory (default ${XDG_CONFIG_HOME:-$HOME/.config}/quantavo).\n"
    "--remove RECORD takes away the installation that RECORD (QUANTSET.REC in the program's\n"
    "folder, a host path) lists, after one Yes/No question; files changed since are kept.\n"
    "Exit status: 6 installed (removed); 3 left by the user; 4 aborted; 5 a fatal error.\n";
// Characters that make CommandLineOf quote an argument: blank, tab, dash and slash. A name such as
// my-app is therefore quoted although it holds no blank.
constexpr std::string_view kTokenEnds = " \t-/";

// The arguments as one command line. A host path becomes the drive path that maps it, and
// an argument the command-line rules would cut is quoted: the shell has split them already.
std::string CommandLineOf(int argc, char** argv, const platform::DrivePlatform& drives) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.starts_with('/')) {
            argument = drives.DrivePath(argument);
        }
        if (!line.empty()) {
            line += ' ';
        }
        // An argument that already holds a quote is passed on as it is, since a second pair around
        // it would end at the inner quote. For example, C:\MY APP becomes "C:\MY APP", while
        // C:\APP stays bare.
        const bool cut = argument.find_first_of(kTokenEnds) != std::string::npos;
        line += cut && argument.find('"') == std::string::npos ? "\"" + argument + "\"" : argument;
    }
    return line;
}

// The answers of the file QUANTSET_ANSWERS names; nullopt, said on standard error, when it
// cannot be used.
std::optional<setup::SetupAnswers> ReadAnswers(const std::string& answerName, platform::ProfileService& profiles) {
    // The profile service looks for a bare file name in the Windows directory; the
    // administrator means the one beside them.
    const auto answerFile = std::filesystem::absolute(answerName);
    // A mistyped name must not install with every default, nor a planted FIFO or device hang it.
    if (const auto readable = platform::ReadRegularFile(answerFile); !readable) {
        std::cerr << "Setup: cannot read the answer file " << readable.error().Describe() << '\n';
        return std::nullopt;
    }
    auto read = setup::SetupAnswers::Read(profiles, answerFile);
    if (!read) {
        std::cerr << "Setup: " << read.error().Describe() << '\n';
        return std::nullopt;
    }
    return std::move(*read);
}

int RunUnattended(const std::string& answerName, const std::string& commandLine, platform::DrivePlatform& drives,
                  platform::ProfileService& profiles, platform::IShellLink& shell) {
    const auto read = ReadAnswers(answerName, profiles);
    if (!read) {
        return setup::kExitFatal;
    }
    const auto& answers = *read;
    platform::VersionInstaller installer(drives);
    setup::AnsweringMessageBox answering(answers);
    setup::LoggedMessageBox boxes(answering, std::cerr);
    setup::UnattendedWindows windows(answers, std::cerr);
    const setup::SetupServices services{drives, profiles, installer, boxes, windows, windows, windows, windows, shell};
    setup::SetupDriver driver(services, {answers.destDir, answers.runLimit});
    windows.SetUi(driver.Ui());
    return driver.Run(commandLine);
}

bool Exists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
}

// Where the module may be: beside the program (in the build tree and in a distribution folder),
// else where the package installs it. Only these files load, never one the library path names.
std::vector<std::filesystem::path> WindowsModulePlaces() {
    std::error_code error;
    const auto programFolder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) {
        return {};
    }
    return {programFolder / setup::flow::kWindowsModuleFile,
            (programFolder / QUANTSET_WINDOWS_DIR_FROM_PROGRAM / setup::flow::kWindowsModuleFile).lexically_normal()};
}

// The windows module, loaded for the rest of the run from the first of its places that holds
// one (a module of another build could not be told apart); nullptr, said on standard error
// with what was left undone, when it does not load.
const setup::flow::WindowsModule* LoadWindowsModule(std::string_view undone) {
    const auto places = WindowsModulePlaces();
    const auto place = std::find_if(places.begin(), places.end(), [](const auto& file) { return Exists(file); });
    std::string reason = "no " + std::string(setup::flow::kWindowsModuleFile) + " beside it or where it is installed";
    if (place != places.end() && !platform::HoldsItsLoadSegments(*place)) {
        reason = place->string() + ": the file is cut short";
    } else if (place != places.end()) {
        void* module = ::dlopen(place->c_str(), RTLD_NOW | RTLD_LOCAL);
        if (const void* windows = module ? ::dlsym(module, setup::flow::kWindowsModuleSymbol) : nullptr) {
            return static_cast<const setup::flow::WindowsModule*>(windows);
        }
        const char* error = ::dlerror();
        reason = error != nullptr ? error : place->string() + ": no " + setup::flow::kWindowsModuleSymbol;
    }
    std::cerr << setup::LoadText(setup::text::SetupMessage) << ": Setup cannot load its windows: " << reason << "; "
              << undone << ".\n"
              << std::flush;
    return nullptr;
}

// One question and one final message, through the boxes an install would use.
int RunRemovalMode(int argc, char** argv, const char* recordFile, platform::DrivePlatform& drives,
                   platform::ProfileService& profiles, const platform::DesktopMenuLink& shell) {
    setup::SupportLibrary support(drives);
    const setup::RemovalPlaces places{recordFile, setup::SystemConfigPlatform(support, drives).WindowsFile("WIN.INI"),
                                      [&shell] { shell.RefreshDesktopDatabase(); }};
    switch (setup::RunModeFromEnvironment()) {
    case setup::RunMode::Unattended: {
        const auto answers = ReadAnswers(setup::AnswerFileFromEnvironment(), profiles);
        if (!answers) {
            return setup::kExitFatal;
        }
        setup::AnsweringMessageBox answering(*answers);
        setup::LoggedMessageBox boxes(answering, std::cerr);
        return setup::RunRemoval(places, drives, profiles, boxes);
    }
    case setup::RunMode::Windows: {
        const auto* windows = LoadWindowsModule("nothing was removed");
        return windows ? windows->runRemoval(argc, argv, places, drives, profiles) : setup::kExitFatal;
    }
    case setup::RunMode::NoDisplay: break;
    }
    setup::ReportNoDisplay(std::cerr);
    return setup::kExitFatal;
}

}  // namespace

int main(int argc, char** argv) {
    // The child that registers one library for a running setup: nothing else of setup starts.
    if (argc == 3 && argv[1] == platform::kRegisterLibraryMode) {
        return static_cast<int>(platform::SelfRegisterInThisProcess(argv[2]));
    }
    if (const auto status = platform::AnswerHelpOrVersion(argc, argv, "quantset", kHelp)) {
        return *status;
    }
    platform::ProfileService profiles;
    platform::DrivePlatform drives(profiles);
    platform::DesktopMenuLink shell(drives, std::string(kMenuVendor), platform::DesktopMenuPlaces::FromEnvironment(),
                                    kMenuApplication);
    if (argc >= 2 && std::string_view(argv[1]) == "--remove") {
        if (argc != 3) {
            std::cerr << "quantset: --remove needs one RECORD\n" << platform::HelpHint("quantset");
            return setup::kExitFatal;
        }
        return RunRemovalMode(argc, argv, argv[2], drives, profiles, shell);
    }
    const auto commandLine = CommandLineOf(argc, argv, drives);
    switch (setup::RunModeFromEnvironment()) {
    case setup::RunMode::Unattended:
        return RunUnattended(setup::AnswerFileFromEnvironment(), commandLine, drives, profiles, shell);
    case setup::RunMode::Windows: {
        const auto* windows = LoadWindowsModule("nothing was installed");
        return windows ? windows->runSetup(argc, argv, commandLine, drives, profiles, shell) : setup::kExitFatal;
    }
    case setup::RunMode::NoDisplay: break;
    }
    setup::ReportNoDisplay(std::cerr);
    return setup::kExitFatal;
}
