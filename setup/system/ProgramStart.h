// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Starting programs from a Windows command line, without a shell.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

class DrivePlatform;

// Splits a command line by the Windows rules: blanks and tabs separate arguments;
// double quotes group; inside quotes "" is one quote; 2n backslashes before a quote
// give n backslashes and the quote groups, 2n+1 give n backslashes and a literal quote;
// other backslashes are literal. The program name (first argument) ends at the first
// blank outside quotes and keeps its backslashes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// How long a program setup starts may run before it is stopped: an unattended run must end.
inline constexpr std::chrono::seconds kDefaultRunLimit{120};

enum class RunOutcome {
    NotStarted,
    Ended,
    Stopped,  // it ran past the limit and was stopped
};

// What waiting for a started program found.
struct ProgramEnd {
    int status = -1;       // its exit status; 128 + signal number when killed; -1 when it is no child
    bool stopped = false;  // it ran past the limit and was stopped
};

// Starts an executable given by its host path with these arguments, as ProgramStarter::Start
// does; nullopt (and the reason in error) when it cannot start.
std::optional<pid_t> SpawnHostProgram(const std::filesystem::path& executable, std::vector<std::string> argv,
                                      std::error_code* error = nullptr);

class ProgramStarter {
public:
    explicit ProgramStarter(const DrivePlatform& drives);

    // Starts argv[0] with posix_spawn, in a process group of its own, each argument as one
    // element of its argument vector (never a command line to be split). A program given as a Windows path (drive
    // letter,
    // "\" or "/") is resolved through the drive map; a bare name is searched for as a file
    // is (the current directory, the Windows and system directories, then PATH), as given,
    // in lower case, and without an ".EXE" ending. nullopt when it cannot start.
    std::optional<pid_t> Start(const std::vector<std::string>& argv, std::error_code* error = nullptr) const;

    // Waits for a started program to end, calling letEventsRun between short polls. Past the
    // limit its process group is asked to end (SIGTERM), then killed, and reaped.
    static ProgramEnd WaitFor(pid_t pid, const std::function<void()>& letEventsRun,
                              std::chrono::milliseconds limit = kDefaultRunLimit);

    RunOutcome RunAndWait(const std::vector<std::string>& argv, const std::function<void()>& letEventsRun,
                          std::chrono::milliseconds limit = kDefaultRunLimit) const;

private:
    [[nodiscard]] std::optional<std::filesystem::path> Find(const std::string& program) const;

    const DrivePlatform& drives_;
};

}  // namespace platform
