// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/WindowsDirectory.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "platform/TextCase.h"

namespace platform {

namespace {
// Works out the settings directory from the environment and finds files in a directory whatever
// their letter case. A variable that is set but empty counts as unset, so the next choice applies.
// Nothing is created here, and a returned path need not exist.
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

std::filesystem::path FileInDirectory(const std::filesystem::path& directory, std::string_view name) {
    std::optional<std::string> found;  // of several spellings, the first in name order
    std::error_code error;
    // A directory that cannot be opened sets the error and skips the loop, which leaves the name
    // as given.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const auto entry = it->path().filename().string();
        std::error_code ignored;
        if (!text::EqualsIgnoringCase(entry, name) || it->is_directory(ignored)) {
            continue;
        }
        if (entry == name) {
            return it->path();
        }
        // Directory order is unspecified, so the smallest spelling in byte order makes the choice
        // repeatable: "QUANTAVO.INI" wins over "Quantavo.ini", as "U" sorts before "u".
        if (!found || entry < *found) {
            found = entry;
        }
    }
    return directory / (found ? *found : std::string(name));
}

}  // namespace platform
