// quantset: installs an application from its distribution folder, as SETUP.LST in the
// Windows directory describes it. The exit status is the setup's exit code.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/DesktopMenu.h"
#include "platform/Drives.h"
#include "platform/Profile.h"
#include "platform/VersionInstall.h"
#include "setup/engine/SetupDriver.h"
#include "setup/engine/Unattended.h"

namespace {

constexpr std::string_view kMenuVendor = "quantavo";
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
        const bool cut = argument.find_first_of(kTokenEnds) != std::string::npos;
        line += cut && argument.find('"') == std::string::npos ? "\"" + argument + "\"" : argument;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const char* answerFile = std::getenv("QUANTSET_ANSWERS");
    if (answerFile == nullptr || *answerFile == '\0') {
        std::cerr << "quantset: this build installs unattended only: set QUANTSET_ANSWERS to an answer file "
                     "(an empty [Answers] section takes every default)\n";
        return setup::kExitFatal;
    }
    platform::ProfileService profiles;
    platform::DrivePlatform drives(profiles);
    platform::VersionInstaller installer(drives);
    const auto answers = setup::SetupAnswers::Read(profiles, answerFile);
    setup::AnsweringMessageBox boxes(answers, std::cerr);
    setup::UnattendedWindows windows(answers, std::cerr);
    platform::DesktopMenuLink shell(drives, std::string(kMenuVendor), platform::DesktopMenuPlaces::FromEnvironment());
    const setup::SetupServices services{drives, profiles, installer, boxes, windows, windows, windows, windows, shell};
    setup::SetupDriver driver(services, {answers.destDir});
    windows.SetUi(driver.Ui());
    return driver.Run(CommandLineOf(argc, argv, drives));
}
