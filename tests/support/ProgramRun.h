// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// For tests that run a built program as a user would: one run with arguments, extra
// environment, standard input and both outputs captured (through files, so that no pipe can
// fill up and stall).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestFiles.h"

extern char** environ;

namespace quantavo::testing {

struct ProgramOutputs {
    int status = -1;  // the exit status; -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

// Starts `program` with `args`; `environment` entries ("NAME=value") replace or add to ours,
// and a bare "NAME" leaves that variable out (set but empty is not the same to every program).
// Its streams are the files "stdin" (which must exist), "stdout" and "stderr" in `scratch`.
// The process id, or -1 when it could not start.
inline pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, const std::filesystem::path& scratch) {
    std::vector<std::string> argText{program.string()};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<std::string> envText;
    for (const auto& override : environment) {
        if (override.find('=') != std::string::npos) envText.push_back(override);
    }
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view current(*entry);
        const auto name = current.substr(0, current.find('='));
        bool replaced = false;
        for (const auto& override : environment) {
            replaced = replaced || std::string_view(override).substr(0, override.find('=')) == name;
        }
        if (!replaced) envText.emplace_back(current);
    }
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (auto& text : texts) list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    auto argv = pointers(argText);
    auto envp = pointers(envText);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, (scratch / "stdin").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs `program` to its end with `input` on its standard input; see StartProgram.
inline ProgramOutputs RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment, const std::string& input,
                                 const std::filesystem::path& scratch) {
    WriteWholeFile(scratch / "stdin", input);
    const pid_t pid = StartProgram(program, args, environment, scratch);
    ProgramOutputs outputs;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
        outputs.status = WEXITSTATUS(wstatus);
    }
    outputs.out = ReadWholeFile(scratch / "stdout");
    outputs.err = ReadWholeFile(scratch / "stderr");
    return outputs;
}

}  // namespace quantavo::testing
