// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/SelfRegister.h"

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <string>

namespace platform {

namespace {

// Unloads the library when the call is done, whatever it returned.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::filesystem::path& path)
        : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() {
        if (handle_) {
            ::dlclose(handle_);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    [[nodiscard]] bool loaded() const { return handle_ != nullptr; }
    void* Symbol(const char* name) const { return ::dlsym(handle_, name); }

private:
    void* handle_;
};

constexpr std::array kReportedResults{SelfRegisterResult::Success, SelfRegisterResult::InitialiseFailed,
                                      SelfRegisterResult::LoadFailed, SelfRegisterResult::NoEntryPoint,
                                      SelfRegisterResult::EntryPointFailed};

SelfRegisterResult ResultOf(const ProgramEnd& end) {
    if (end.stopped) {
        return SelfRegisterResult::Unfinished;
    }
    for (const auto result : kReportedResults) {
        if (end.status == static_cast<int>(result)) {
            return result;
        }
    }
    return SelfRegisterResult::LoadFailed;
}

}  // namespace

// The link itself, not where it points: it still starts the program when its file has been
// replaced or removed since it started.
std::filesystem::path RunningProgram() { return "/proc/self/exe"; }

SelfRegisterResult SelfRegisterLibrary(const std::filesystem::path& hostLibrary, const SelfRegisterChild& child) {
    // dlopen searches the library path for a bare name; only the file given may load.
    if (!hostLibrary.has_parent_path() || child.program.empty()) {
        return SelfRegisterResult::LoadFailed;
    }
    const auto pid = SpawnHostProgram(child.program, {child.program.string(), std::string(kRegisterLibraryMode),
                                                      std::filesystem::absolute(hostLibrary).string()});
    if (!pid) {
        return SelfRegisterResult::LoadFailed;
    }
    return ResultOf(ProgramStarter::WaitFor(*pid, child.letEventsRun, child.limit));
}

SelfRegisterResult SelfRegisterInThisProcess(const std::filesystem::path& hostLibrary) {
    if (!hostLibrary.has_parent_path()) {
        return SelfRegisterResult::LoadFailed;
    }
    LoadedLibrary library(hostLibrary);
    if (!library.loaded()) {
        return SelfRegisterResult::LoadFailed;
    }
    using RegisterServer = std::int32_t (*)();
    void* symbol = library.Symbol("DllRegisterServer");
    if (!symbol) {
        return SelfRegisterResult::NoEntryPoint;
    }
    const auto registerServer = reinterpret_cast<RegisterServer>(symbol);
    return registerServer() < 0 ? SelfRegisterResult::EntryPointFailed : SelfRegisterResult::Success;
}

}  // namespace platform
