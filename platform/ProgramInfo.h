// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What every program of the package answers to --help and --version, as GNU programs do.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The project's one version (CMake's project version), "3.0".
std::string_view ProjectVersion();

// "NAME (Quantavo) 3.0\n": the first line of --version.
std::string VersionText(std::string_view program);

// "Try 'NAME --help' for more information.\n": what follows a bad command line.
std::string HelpHint(std::string_view program);

bool IsHelpOption(std::string_view argument);     // --help, -h
bool IsVersionOption(std::string_view argument);  // --version

// For a program whose command line means something else (a folder, or nothing): when
// --help or --version is its only argument, writes `help` or the version to standard output
// and gives the exit status (0; 1 when it could not be written); nothing otherwise.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::string_view program, std::string_view help);

}  // namespace platform
