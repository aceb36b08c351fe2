// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup program's windows live in a module of their own, loaded only by a run that opens
// one: an unattended install never maps the Qt GUI libraries. The module and the program are
// built together; the program finds the module beside it, or where the package installs it.
#include <string>
#include <string_view>

namespace platform {
class DrivePlatform;
class IShellLink;
class ProfileService;
}  // namespace platform

namespace setup {
struct RemovalPlaces;
}

namespace setup::flow {

// What the module offers; each call's result is the program's exit status.
struct WindowsModule {
    // The install with its dialogs.
    int (*runSetup)(int argc, char** argv, const std::string& commandLine, platform::DrivePlatform& drives,
                    platform::ProfileService& profiles, platform::IShellLink& shell);
    // A removal's question and last message in message boxes.
    int (*runRemoval)(int argc, char** argv, const RemovalPlaces& places, platform::DrivePlatform& drives,
                      platform::ProfileService& profiles);
};

inline constexpr std::string_view kWindowsModuleFile = "quantset-windows.so";
// The module's one exported symbol: a WindowsModule.
inline constexpr const char* kWindowsModuleSymbol = "quantset_windows_module";

}  // namespace setup::flow
