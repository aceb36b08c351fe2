// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/ProgramStart.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/TextCase.h"
#include "setup/system/Drives.h"

// Splits Windows command lines into arguments, starts host programs and waits for them within a
// time limit. Start resolves the first argument to a host file, through the drive map for a path
// or through Find for a bare name, and SpawnHostProgram launches it as leader of a new process
// group. WaitFor polls Reaped until the program ends or the limit passes; then Stop signals the
// whole group, which relies on the pid being the group's number. RunAndWait chains these steps and
// keeps only the kind of outcome.
extern char** environ;

namespace platform {

namespace fs = std::filesystem;
using text::EqualsIgnoringCase;
using text::Lowered;

namespace {

// Bounds how late an end is noticed, and paces the calls of letEventsRun.
constexpr auto kWaitPoll = std::chrono::milliseconds(10);
// Time a stopped program's group gets to end on SIGTERM before it is killed.
constexpr auto kStopGrace = std::chrono::seconds(2);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Backslashes are ordinary characters here, unlike in TakeArgument, so "C:\My Apps\" in quotes
// keeps its last one. Quotes only switch blanks on and off as separators and are dropped.
std::string TakeProgramName(std::string_view text, std::size_t& pos) {
    std::string name;
    bool quoted = false;
    for (; pos < text.size() && (quoted || !IsBlank(text[pos])); ++pos) {
        if (text[pos] == '"') {
            quoted = !quoted;
        } else {
            name += text[pos];
        }
    }
    return name;
}

std::string TakeArgument(std::string_view text, std::size_t& pos) {
    std::string argument;
    bool quoted = false;
    while (pos < text.size() && (quoted || !IsBlank(text[pos]))) {
        const char c = text[pos];
        if (c == '\\') {
            std::size_t count = 0;
            while (pos < text.size() && text[pos] == '\\') {
                ++count;
                ++pos;
            }
            const bool beforeQuote = pos < text.size() && text[pos] == '"';
            // Backslashes are special only before a quote. Three and a quote give one backslash
            // and a literal quote; two and a quote give one backslash, and the quote is left for
            // the next round as a delimiter; in a\b the single one stays.
            argument.append(beforeQuote ? count / 2 : count, '\\');
            if (beforeQuote && count % 2 == 1) {
                argument += '"';
                ++pos;
            }
        } else if (c == '"') {
            // A doubled quote inside quotes stands for one quote and the quoted stretch goes on:
            // "a""b c" gives a"b c.
            if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
                argument += '"';
                pos += 2;
            } else {
                quoted = !quoted;
                ++pos;
            }
        } else {
            argument += c;
            ++pos;
        }
    }
    return argument;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
}

// An end by signal is reported as shells do: SIGKILL (9) gives 137, while a plain exit with 3
// gives 3.
ProgramEnd EndOf(int status) { return {WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status), false}; }

// Reaps the program if it has ended; nullopt while it runs.
std::optional<ProgramEnd> Reaped(pid_t pid) {
    int status = 0;
    const pid_t result = ::waitpid(pid, &status, WNOHANG);
    if (result == pid) {
        return EndOf(status);
    }
    // An error such as ECHILD will not go away, so it counts as ended; otherwise the caller would
    // poll on until its deadline. EINTR just means asking again at the next poll.
    if (result < 0 && errno != EINTR) {
        return ProgramEnd{};
    }
    return std::nullopt;
}

// Ends the program and whatever it started in its group: politely first, then by force.
ProgramEnd Stop(pid_t pid) {
    ::kill(-pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    std::optional<ProgramEnd> ended;
    // Leaves early once the program ends, yet the group still gets SIGKILL afterwards, since
    // processes it started may have outlived it.
    while (!(ended = Reaped(pid)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kWaitPoll);
    }
    ::kill(-pid, SIGKILL);
    // Waits without WNOHANG, as the killed program may take a moment to end and must still be
    // reaped.
    if (!ended) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ended = EndOf(status);
    }
    // Set even when the program exited by itself during the grace time, because the limit had
    // passed by then.
    ended->stopped = true;
    return *ended;
}

// The started program begins with default signal handling and no blocked signals, in a
// process group of its own so that it can be stopped with everything it starts.
class SpawnAttributes {
public:
    SpawnAttributes() {
        ::posix_spawnattr_init(&attributes_);
        // A blocked mask and ignored signals would otherwise be inherited through exec; the empty
        // mask and the full default set undo both.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setpgroup(&attributes_, 0);
        ::posix_spawnattr_setflags(&attributes_,
                                   POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    // A copy would destroy the same attributes twice.
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

// The regular-file test matters because directories usually pass X_OK too. Links are followed, so
// a link to a program qualifies.
bool IsExecutableFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// "C:APP" and "APPS\A.EXE" are paths; "SETUP.EXE" is a bare name and is searched for.
bool IsWindowsPath(std::string_view program) {
    return program.find_first_of("\\/") != std::string_view::npos || (program.size() >= 2 && program[1] == ':');
}

// The names a Windows program name may have on PATH: as given, in lower case, and both
// without an ".EXE" ending.
std::vector<std::string> ProgramNameCandidates(const std::string& program) {
    // "Setup.EXE" gives "Setup.EXE", "setup.exe", "Setup", "setup", in the order Find tries them.
    // The length test keeps a bare ".exe" from yielding an empty name.
    std::vector<std::string> names{program, Lowered(program)};
    if (program.size() > 4 && EqualsIgnoringCase(std::string_view(program).substr(program.size() - 4), ".exe")) {
        const std::string stem = program.substr(0, program.size() - 4);
        names.push_back(stem);
        names.push_back(Lowered(stem));
    }
    return names;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    std::size_t pos = 0;
    SkipBlanks(commandLine, pos);
    if (pos >= commandLine.size()) {
        return arguments;
    }
    arguments.push_back(TakeProgramName(commandLine, pos));
    while (true) {
        SkipBlanks(commandLine, pos);
        if (pos >= commandLine.size()) {
            return arguments;
        }
        // The position is on a non-blank here, so each call consumes something and the loop ends;
        // a pair of quotes alone yields an empty argument.
        arguments.push_back(TakeArgument(commandLine, pos));
    }
}

ProgramStarter::ProgramStarter(const DrivePlatform& drives) : drives_(drives) {}

std::optional<fs::path> ProgramStarter::Find(const std::string& program) const {
    for (const std::string& name : ProgramNameCandidates(program)) {
        if (const auto found = drives_.SearchFile(name)) {
            // A hit that is not executable does not end the search; the next candidate gets its
            // turn.
            if (auto host = drives_.HostPath(*found); host && IsExecutableFile(*host)) {
                return *host;
            }
        }
    }
    return std::nullopt;
}

std::optional<pid_t> SpawnHostProgram(const fs::path& executable, std::vector<std::string> argv,
                                      std::error_code* error) {
    // posix_spawn wants a null-terminated array of writable pointers. They point into argv, this
    // function's own copy, which must stay unchanged until the call returns.
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const SpawnAttributes attributes;
    const int result = ::posix_spawn(&pid, executable.c_str(), nullptr, attributes.get(), pointers.data(), environ);
    // posix_spawn returns its error number instead of setting errno; on success this clears the
    // caller's error.
    if (error) {
        *error = std::error_code(result, std::generic_category());
    }
    return result == 0 ? std::optional(pid) : std::nullopt;
}

std::optional<pid_t> ProgramStarter::Start(const std::vector<std::string>& argv, std::error_code* error) const {
    const auto report = [error](int value) -> std::optional<pid_t> {
        if (error) {
            *error = std::error_code(value, std::generic_category());
        }
        return std::nullopt;
    };
    if (argv.empty() || argv.front().empty()) {
        return report(EINVAL);
    }
    const std::string& program = argv.front();
    std::optional<fs::path> executable;
    if (!IsWindowsPath(program)) {
        executable = Find(program);
    } else if (const auto host = drives_.HostPath(program)) {
        executable = *host;
    }
    // An unknown name, an unmapped drive and a file without execute permission all end as ENOENT
    // here.
    if (!executable || !IsExecutableFile(*executable)) {
        return report(ENOENT);
    }
    std::vector<std::string> arguments = argv;
    // Only the program's own name becomes a host path; the other arguments go through as given,
    // Windows paths included.
    arguments.front() = executable->string();
    return SpawnHostProgram(*executable, std::move(arguments), error);
}

ProgramEnd ProgramStarter::WaitFor(pid_t pid, const std::function<void()>& letEventsRun,
                                   std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Asked before the deadline is checked, so a program that has already ended is not
        // reported as stopped, even with a limit of 0.
        if (const auto ended = Reaped(pid)) {
            return *ended;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Stop(pid);
        }
        if (letEventsRun) {
            // Runs on the waiting thread, so a long callback also delays the deadline check.
            letEventsRun();
        }
        std::this_thread::sleep_for(kWaitPoll);
    }
}

RunOutcome ProgramStarter::RunAndWait(const std::vector<std::string>& argv, const std::function<void()>& letEventsRun,
                                      std::chrono::milliseconds limit) const {
    const auto pid = Start(argv);
    if (!pid) {
        return RunOutcome::NotStarted;
    }
    return WaitFor(*pid, letEventsRun, limit).stopped ? RunOutcome::Stopped : RunOutcome::Ended;
}

}  // namespace platform
