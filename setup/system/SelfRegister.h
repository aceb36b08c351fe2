#pragma once
// Self-registration of a shared library: load it and call its DllRegisterServer.
#include <filesystem>

namespace platform {

// The outcomes, numbered as the setup program reports them.
enum class SelfRegisterResult : int {
    Success = 0,
    InitialiseFailed = 2,  // the component system could not start (not used on Linux)
    LoadFailed = 3,        // dlopen failed (missing file, not a library for this system)
    NoEntryPoint = 4,      // no DllRegisterServer symbol
    EntryPointFailed = 5,  // DllRegisterServer returned a negative (failure) code
};

// Loads the library with dlopen, calls `extern "C" int32_t DllRegisterServer()` and
// unloads it again. The library's own code runs inside this process.
SelfRegisterResult SelfRegisterLibrary(const std::filesystem::path& hostLibrary);

}  // namespace platform
