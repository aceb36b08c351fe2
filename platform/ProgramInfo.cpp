#include "platform/ProgramInfo.h"

namespace platform {

std::string_view ProjectVersion() { return QUANTAVO_PROJECT_VERSION; }

std::string VersionText(std::string_view program) {
    return std::string(program) + " (" QUANTAVO_PROJECT_NAME ") " + std::string(ProjectVersion()) + "\n";
}

std::string HelpHint(std::string_view program) {
    return "Try '" + std::string(program) + " --help' for more information.\n";
}

bool IsHelpOption(std::string_view argument) { return argument == "--help" || argument == "-h"; }

bool IsVersionOption(std::string_view argument) { return argument == "--version"; }

}  // namespace platform
