// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Self-registration of a shared library: load it and call its DllRegisterServer, in a child
// process, so that the library's code never runs beside setup's state and a crash in it
// cannot end setup.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

#include "setup/system/ProgramStart.h"

namespace platform {

// The outcomes, numbered as the setup program reports them.
enum class SelfRegisterResult : int {
    Success = 0,
    Unfinished = 1,        // still running at the limit: stopped
    InitialiseFailed = 2,  // the component system could not start (not used on Linux)
    LoadFailed = 3,        // dlopen failed (missing file, not a library for this system), or it crashed
    NoEntryPoint = 4,      // no DllRegisterServer symbol
    EntryPointFailed = 5,  // DllRegisterServer returned a negative (failure) code
};

// The program's hidden mode that registers one library: `program kRegisterLibraryMode path`.
inline constexpr std::string_view kRegisterLibraryMode = "--register-library-child";

// How the registering child is started and waited for.
struct SelfRegisterChild {
    std::filesystem::path program;  // a program that knows kRegisterLibraryMode
    std::function<void()> letEventsRun;
    std::chrono::milliseconds limit = kDefaultRunLimit;
};

// The program this process runs.
std::filesystem::path RunningProgram();

// Starts the child on the library and maps how it ended: its exit status is the result; a
// crash or any other status is a library that failed to load.
SelfRegisterResult SelfRegisterLibrary(const std::filesystem::path& hostLibrary, const SelfRegisterChild& child);

// The child's side: loads the library with dlopen, calls `extern "C" int32_t
// DllRegisterServer()`; the result is the child's exit status.
SelfRegisterResult SelfRegisterInThisProcess(const std::filesystem::path& hostLibrary);

}  // namespace platform
