// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/ProgramInfo.h"

#include <cstdio>

namespace platform {

// Builds the replies to --help and --version, and the hint that follows a bad command line, from
// the project name and version set at build time.
std::string_view ProjectVersion() { return QUANTAVO_PROJECT_VERSION; }

std::string VersionText(std::string_view program) {
    return std::string(program) + " (" QUANTAVO_PROJECT_NAME ") " + std::string(ProjectVersion()) + "\n";
}

std::string HelpHint(std::string_view program) {
    return "Try '" + std::string(program) + " --help' for more information.\n";
}

bool IsHelpOption(std::string_view argument) { return argument == "--help" || argument == "-h"; }

bool IsVersionOption(std::string_view argument) { return argument == "--version"; }

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::string_view program, std::string_view help) {
    // argc counts the program name, so 2 means exactly one argument; with "--help x" the caller
    // gets nullopt and carries on.
    if (argc != 2 || (!IsHelpOption(argv[1]) && !IsVersionOption(argv[1]))) {
        return std::nullopt;
    }
    const std::string text = IsHelpOption(argv[1]) ? std::string(help) : VersionText(program);
    // fwrite may only fill the buffer, so it takes the flush to reveal a failed write, such as one
    // to a full disk.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

}  // namespace platform
