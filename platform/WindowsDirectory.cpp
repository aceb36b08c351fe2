#include "platform/WindowsDirectory.h"

#include <cstdlib>

namespace platform {

namespace {
std::filesystem::path FromEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::filesystem::path(value) : std::filesystem::path();
}
}  // namespace

std::filesystem::path WindowsDirectory() {
    if (auto dir = FromEnv("QUANTAVO_WINDIR"); !dir.empty()) {
        return dir;
    }
    auto config = FromEnv("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = FromEnv("HOME") / ".config";
    }
    return config / "quantavo";
}

std::filesystem::path SystemDirectory() { return WindowsDirectory() / "SYSTEM"; }

}  // namespace platform
