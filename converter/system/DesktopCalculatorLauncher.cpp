// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/DesktopCalculatorLauncher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileBytes.h"

// Finds a calculator program on PATH, tells from /proc whether this user runs it, and spawns it.
// Both public queries begin with FindProgram and keep nothing between calls, so the answer follows
// PATH and the disk as they are at that moment. IsRunning looks only for the program that Start
// would launch; another calculator from the list that happens to be open does not count. After a
// spawn, a detached thread owns the duty of waiting for the child.
extern char** environ;

namespace platform {

namespace fs = std::filesystem;

namespace {

// The kernel keeps the first 15 bytes of a program's name as its command name.
constexpr std::size_t kCommandNameLength = 15;
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

bool IsExecutableFile(const fs::path& path) {
    std::error_code error;
    // A directory can pass the X_OK test too, hence the check for a regular file; the error_code
    // overload turns an unreadable path into false instead of an exception.
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::vector<fs::path> SearchPath() {
    const char* value = std::getenv("PATH");
    const std::string path = value ? value : kDefaultPath;
    std::vector<fs::path> directories;
    std::size_t start = 0;
    // With "/usr/bin:bin:/bin" this keeps /usr/bin and /bin. An entry that runs to the end sets
    // start to size + 1, which ends the loop; a PATH that is set but empty gives no directories,
    // not the default ones.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        fs::path directory = path.substr(start, end - start);
        if (directory.is_absolute()) {
            directories.push_back(std::move(directory));
        }
        start = end + 1;
    }
    return directories;
}

// What could be read of a file of /proc; empty for a process that has ended meanwhile.
std::string ReadAll(const fs::path& path) { return ReadFileBytes(path).value_or(std::string()); }

struct ProcessFacts {
    std::string commandName;
    char state = '?';
};

// From /proc/<pid>/stat: "pid (command name) state ..."; the name may hold ")" itself.
bool ReadStat(const fs::path& processDir, ProcessFacts& facts) {
    const std::string stat = ReadAll(processDir / "stat");
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    // The state letter sits two characters after the last ")": in "42 (a) b) S 1" the name is "a)
    // b" and the state is S. Text that stops before that letter is refused, so the index below
    // stays in range.
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= stat.size()) {
        return false;
    }
    facts.commandName = stat.substr(open + 1, close - open - 1);
    facts.state = stat[close + 2];
    return true;
}

// The program's own file, or the script an interpreter runs (argv[1]), is named `name`.
bool RunsFileNamed(const fs::path& processDir, std::string_view name) {
    std::error_code error;
    // A link that cannot be read gives an empty path, which matches no program, and the arguments
    // decide.
    if (fs::read_symlink(processDir / "exe", error).filename() == name) {
        return true;
    }
    const std::string arguments = ReadAll(processDir / "cmdline");
    std::size_t start = 0;
    // Arguments are separated by NUL bytes. For "python3", "/usr/bin/gnome-calculator" the second
    // turn matches; later arguments are not looked at, as they may merely mention the name.
    for (int argument = 0; argument < 2 && start < arguments.size(); ++argument) {
        const std::size_t end = std::min(arguments.find('\0', start), arguments.size());
        if (fs::path(arguments.substr(start, end - start)).filename() == name) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool IsLiveProcessOf(const fs::path& processDir, std::string_view name) {
    struct stat owner {};
    if (stat(processDir.c_str(), &owner) != 0 || owner.st_uid != getuid()) {
        return false;
    }
    ProcessFacts facts;
    // A calculator that has ended but is not yet reaped still has its /proc entry, in state Z, and
    // must not count as running.
    if (!ReadStat(processDir, facts) || facts.state == 'Z' || facts.state == 'X') {
        return false;
    }
    // "gnome-calculator" has 16 bytes, so it is compared as "gnome-calculato"; "kcalc" is compared
    // whole.
    if (facts.commandName != name.substr(0, kCommandNameLength)) {
        return false;
    }
    // A cut name also matches longer ones ("gnome-calculator-search-provider").
    return name.size() <= kCommandNameLength || RunsFileNamed(processDir, name);
}

bool IsProcessId(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The wait blocks for as long as the calculator lives, so it gets its own thread, which holds only
// a copy of the pid. A wait interrupted by a signal is repeated.
void ReapWhenItEnds(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// A session of its own keeps the calculator alive when our terminal closes, and it starts
// with default signal handling and nothing blocked, whatever this process has set.
struct SpawnAttributes {
    SpawnAttributes() {
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        // The signal sets stored above take effect only because their flags are named here.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    // A copy would destroy the same attributes twice.
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t attributes;
};

}  // namespace

fs::path DesktopCalculatorLauncher::FindProgram() {
    const auto directories = SearchPath();
    // Programs form the outer loop, so preference beats PATH order: gnome-calculator in the last
    // directory wins over kcalc in the first.
    for (std::string_view program : kPrograms) {
        for (const auto& directory : directories) {
            fs::path candidate = directory / program;
            if (IsExecutableFile(candidate)) {
                return candidate;
            }
        }
    }
    return {};
}

bool DesktopCalculatorLauncher::IsRunning() const {
    const fs::path program = FindProgram();
    if (program.empty()) {
        return false;
    }
    const std::string name = program.filename().string();
    std::error_code error;
    // If /proc cannot be opened the iterator is already at its end, and the answer is false.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        if (IsProcessId(entry.path().filename().string()) && IsLiveProcessOf(entry.path(), name)) {
            return true;
        }
    }
    return false;
}

CalculatorStart DesktopCalculatorLauncher::Start() {
    const fs::path program = FindProgram();
    if (program.empty()) {
        return CalculatorStart::NotFound;
    }
    std::string name = program.filename().string();
    // argv points into `name`, which therefore has to outlive the spawn call.
    char* const argv[] = {name.data(), nullptr};
    SpawnAttributes spawn;
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), nullptr, &spawn.attributes, argv, environ);
    if (error != 0) {
        // posix_spawn returns its error code directly. ENOENT is still possible here, as the file
        // can vanish after FindProgram saw it.
        return error == ENOENT ? CalculatorStart::NotFound : CalculatorStart::Failed;
    }
    ReapWhenItEnds(pid);
    return CalculatorStart::Started;
}

}  // namespace platform
