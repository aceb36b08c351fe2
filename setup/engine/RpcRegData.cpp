// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/RpcRegData.h"

#include <array>
#include <cstdlib>
#include <filesystem>

#include "platform/TextCase.h"
#include "setup/system/Drives.h"
#include "platform/Profile.h"
#include "platform/AtomicFile.h"
#include "setup/engine/MessageParts.h"
#include "setup/engine/SetupListDrives.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SetupUi.h"

namespace setup {

namespace {

using platform::text::ContainsIgnoringCase;

// Makes the data file that maps NetBIOS protocol names to lana numbers, unless such a file or a
// setting for it is already found. The public call checks for that first, then finds the network
// configuration file, reads its numbered lana values, turns them into map lines and replaces the
// target in one atomic step. A failure travels back to the public call, which asks the user; a
// retry repeats the whole creation, so the configuration is read afresh.
struct NetBiosName {
    std::string_view contains;
    std::string_view name;
};
// The first match wins.
constexpr std::array kNetBiosNames{
    NetBiosName{"ipx", "ncacn_nb_ipx0"},     NetBiosName{"tcp", "ncacn_nb_tcp0"},
    NetBiosName{"netbeui", "ncacn_nb_nb0"},  NetBiosName{"dnet", "ncacn_nb_dnet0"},
    NetBiosName{"decnet", "ncacn_nb_dnet0"},
};

// Matches by substring, whatever the case, and gives an empty name for an unknown protocol.
// "decnet" needs its own entry because it does not contain "dnet".
std::string_view NetBiosNameOf(std::string_view lanaValue) {
    for (const auto& known : kNetBiosNames) {
        if (ContainsIgnoringCase(lanaValue, known.contains)) {
            return known.name;
        }
    }
    return {};
}

// Takes the first three characters, so "C:\WINDOWS\" gives "C:\"; an empty directory stays empty
// and the caller skips it.
std::string DriveRoot(std::string_view directory) { return std::string(directory.substr(0, 3)); }

}  // namespace

std::string RpcNetBiosLines(const std::vector<std::string>& lanaValues) {
    std::string lines;
    for (std::size_t number = 0; number < lanaValues.size(); ++number) {
        // An unknown protocol writes no line but still uses up its number: an ipx, an unknown and
        // a tcp value give ncacn_nb_ipx0=0 and ncacn_nb_tcp0=2.
        if (const auto name = NetBiosNameOf(lanaValues[number]); !name.empty()) {
            lines += std::string(kNetBiosKeyPrefix) + std::string(name) + "=" + std::to_string(number) + "\r\n";
        }
    }
    return lines;
}

RpcRegDataWriter::RpcRegDataWriter(const platform::DrivePlatform& drives, platform::ProfileService& profiles,
                                   const InstallGlobals& globals, ISetupUi& ui)
    : drives_(drives), profiles_(profiles), globals_(globals), ui_(ui) {}

Flow<> RpcRegDataWriter::WriteRpcRegData() {
    if (DataFileExistsOrIsConfigured()) {
        return {};
    }
    const std::string file(kRpcDataFile);
    for (;;) {
        const auto created = CreateDataFile();
        if (created) {
            return {};
        }
        const auto message = LoadText(text::UnexpectedCreateError, file) + std::string(message_parts::LS) +
                             created.error().code.message();
        platform::MessageResult answer = platform::MessageResult::Abort;
        // Stays in this loop only while Abort is chosen and the exit is then refused; Retry and
        // Ignore both leave it.
        while ((answer = ui_.ShowMessage(message, message_parts::kAbortRetryIgnoreFirstDefault, globals_.SetupTitle,
                                         text::UnexpectedCreateError)) == platform::MessageResult::Abort) {
            if (auto goesOn = ui_.EndSetup(kExitAbort); !goesOn) {
                return goesOn;
            }
            // the exit was taken back: the question again
        }
        // Ignore counts as success for the caller: setup goes on without the file.
        if (answer != platform::MessageResult::Retry) {
            return {};
        }
    }
}

bool RpcRegDataWriter::FileExists(std::string_view windowsPath) const { return drives_.PathOpensAsFile(windowsPath); }

bool RpcRegDataWriter::DataFileExistsOrIsConfigured() const {
    PlatformDriveTypes types(drives_);
    const std::string name(kRpcDataFile);
    // Directory and name are joined as they stand, so each directory must already end in a
    // separator.
    for (const auto& directory : {globals_.WindowsDir, globals_.SystemDir, FirstFixedDriveRoot(types),
                                  DriveRoot(globals_.WindowsDir), DriveRoot(globals_.SystemDir)}) {
        if (!directory.empty() && FileExists(directory + name)) {
            return true;
        }
    }
    if (drives_.SearchFile(name)) {
        return true;
    }
    const auto winIni =
        drives_.HostPath(globals_.WindowsDir + "WIN.INI").value_or(drives_.WindowsDirectoryHost() / "WIN.INI");
    if (!profiles_.ReadString(winIni, kRpcRuntimeSection, kRpcDataFileKey, "").empty()) {
        return true;
    }
    const char* variable = std::getenv(std::string(kRpcDataFileKey).c_str());
    // A variable that is set but empty counts as not configured.
    return variable != nullptr && *variable != '\0';
}

std::string RpcRegDataWriter::NetworkConfigFile() const {
    const std::string name(kNetworkConfigFile);
    for (const auto& directory : {globals_.WindowsDir, globals_.SystemDir}) {
        if (FileExists(directory + name)) {
            return directory + name;
        }
    }
    // Falls back to the bare name, so the caller gets a name to try even when no file was found.
    return drives_.SearchFile(name).value_or(name);
}

std::vector<std::string> RpcRegDataWriter::LanaValues(const std::string& configFile) {
    const auto hostFile = drives_.HostPath(configFile).value_or(std::filesystem::path(configFile));
    const auto snapshot = profiles_.Snapshot(hostFile);
    std::vector<std::string> values;
    // Reading stops at the first missing or empty number, which keeps position and lana number
    // equal: with lana0, lana1 and lana3 present, only the first two are read.
    for (int number = 0;; ++number) {
        auto value = snapshot.ReadString(kNetworkSetupSection, std::string(kLanaKey) + std::to_string(number), "");
        if (value.empty()) {
            return values;
        }
        values.push_back(std::move(value));
    }
}

platform::Result<> RpcRegDataWriter::CreateDataFile() {
    const auto lines = RpcNetBiosLines(LanaValues(NetworkConfigFile()));
    PlatformDriveTypes types(drives_);
    const std::string path = FirstFixedDriveRoot(types) + std::string(kRpcDataFile);
    const auto target = drives_.HostPath(path);
    if (!target) {
        return tl::unexpected(target.error());
    }
    // With no known protocol the text is empty, and an empty file is still written.
    return platform::ReplaceFileAtomically(*target, lines);
}

}  // namespace setup
