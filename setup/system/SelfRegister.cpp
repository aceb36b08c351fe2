#include "setup/system/SelfRegister.h"

#include <dlfcn.h>

#include <cstdint>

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

}  // namespace

SelfRegisterResult SelfRegisterLibrary(const std::filesystem::path& hostLibrary) {
    // dlopen searches the library path for a bare name; only the file given may load.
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
