// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The RPC runtime's NetBIOS map, RPCREG.DAT, made from the network protocols configured on
// the machine when the setup list names it (instead of copying it).
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Result.h"
#include "setup/engine/SetupList.h"

namespace platform {
class DrivePlatform;
class ProfileService;
}  // namespace platform

namespace setup {

class ISetupUi;

inline constexpr std::string_view kRpcDataFile = "RPCREG.DAT";
inline constexpr std::string_view kNetworkConfigFile = "protocol.ini";
inline constexpr std::string_view kNetworkSetupSection = "network.setup";
inline constexpr std::string_view kLanaKey = "lana";  // + number
inline constexpr std::string_view kRpcRuntimeSection = "Rpc Runtime Configuration";
inline constexpr std::string_view kRpcDataFileKey = "RPC_REG_DATA_FILE";  // also the environment variable
inline constexpr std::string_view kNetBiosKeyPrefix = "\\Root\\Software\\Microsoft\\Rpc\\NetBios\\";

// One map line per lana value that names a known protocol, numbered by its position.
std::string RpcNetBiosLines(const std::vector<std::string>& lanaValues);

class RpcRegDataWriter {
public:
    RpcRegDataWriter(const platform::DrivePlatform& drives, platform::ProfileService& profiles,
                     const InstallGlobals& globals, ISetupUi& ui);

    // Does nothing when an RPC data file exists or is configured anywhere the runtime looks.
    // A file that cannot be made is reported with Abort, Retry and Ignore; Abort ends the run.
    [[nodiscard]] Flow<> WriteRpcRegData();

private:
    [[nodiscard]] bool DataFileExistsOrIsConfigured() const;
    platform::Result<> CreateDataFile();
    [[nodiscard]] std::string NetworkConfigFile() const;
    std::vector<std::string> LanaValues(const std::string& configFile);
    [[nodiscard]] bool FileExists(std::string_view windowsPath) const;

    const platform::DrivePlatform& drives_;
    platform::ProfileService& profiles_;
    const InstallGlobals& globals_;
    ISetupUi& ui_;
};

}  // namespace setup
