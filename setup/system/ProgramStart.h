#pragma once
// Starting programs from a Windows command line, without a shell.
#include <sys/types.h>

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

class ProgramStarter {
public:
    explicit ProgramStarter(const DrivePlatform& drives);

    // Starts argv[0] with posix_spawn. A program given as a Windows path (drive letter,
    // "\" or "/") is resolved through the drive map; a bare name is searched for as a file
    // is (the current directory, the Windows and system directories, then PATH), as given,
    // in lower case, and without an ".EXE" ending. nullopt when it cannot start.
    std::optional<pid_t> Start(const std::vector<std::string>& argv, std::error_code* error = nullptr) const;
    std::optional<pid_t> Start(std::string_view commandLine, std::error_code* error = nullptr) const;

    // Waits for a started program to end, calling letEventsRun between short polls.
    // Returns its exit status (128 + signal number when it was killed; -1 when it is no child).
    static int WaitFor(pid_t pid, const std::function<void()>& letEventsRun);

    // RunAndWait: false when the program could not be started; otherwise true once it ended.
    bool RunAndWait(std::string_view commandLine, const std::function<void()>& letEventsRun) const;

private:
    [[nodiscard]] std::optional<std::filesystem::path> Find(const std::string& program) const;

    const DrivePlatform& drives_;
};

}  // namespace platform
