// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Registering what the setup list marks for it once everything is copied: libraries and
// programs that register themselves, registration files, and remote automation servers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/SetupList.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SetupUi.h"
#include "setup/system/ProgramStart.h"

namespace platform {
class DrivePlatform;
}

namespace setup {

class ISetupUi;
class SupportLibrary;

inline constexpr std::string_view kRegServerSwitch = "/REGSERVER";
inline constexpr std::string_view kRegistryMergeTool = "REGEDIT";
inline constexpr std::string_view kRegistryMergeSilent = "/S";
inline constexpr std::string_view kClientRegistrationTool = "CLIREG16.EXE";
inline constexpr std::string_view kServerDescriptionKey = "AppDescription=";

// What the remote server dialog asks for, and what the user gave.
struct ServerDetailsRequest {
    std::string description;  // the server's AppDescription, else its file name
    bool askAddress = false;
    bool askProtocol = false;                // only asked alone when the address is known
    std::vector<std::string> protocolNames;  // FriendlyName of each protocol, in list order
};
struct ServerDetailsAnswer {
    std::string address;
    int protocolPosition = -1;  // into protocolNames
};

// frmRemoteServerDetails: modal; Continue is only possible with every row asked for filled
// in, and its Exit Setup goes through ISetupUi::EndSetup.
class IServerDetailsDialog {
public:
    virtual ~IServerDetailsDialog() = default;
    // The answer, or the end of the run its Exit Setup came to.
    [[nodiscard]] virtual Flow<ServerDetailsAnswer> Ask(const ServerDetailsRequest& request) = 0;
};

// What registering needs of the system.
class IRegistrationSystem {
public:
    virtual ~IRegistrationSystem() = default;
    // The support library's self-registration: kSelfRegisterOk or one of its failure results.
    virtual std::int16_t DLLSelfRegister(std::string_view filePath) = 0;
    virtual bool FileExists(std::string_view windowsPath) = 0;
    // Starts the program (argv[0]) with these arguments and waits, events running meanwhile,
    // until it has ended or has been stopped for running too long.
    virtual platform::RunOutcome RunAndWait(const std::vector<std::string>& argv) = 0;
    // The file's bytes; empty when it cannot be read.
    virtual std::string ReadFileText(std::string_view windowsPath) = 0;
    virtual void RedrawWindows() = 0;
};

// IRegistrationSystem over the support library, the drive map and programs started without
// a shell.
class SystemRegistration : public IRegistrationSystem {
public:
    SystemRegistration(SupportLibrary& support, const platform::DrivePlatform& drives,
                       std::function<void()> letEventsRun, std::function<void()> redraw,
                       std::chrono::milliseconds runLimit = platform::kDefaultRunLimit);

    std::int16_t DLLSelfRegister(std::string_view filePath) override;
    bool FileExists(std::string_view windowsPath) override;
    platform::RunOutcome RunAndWait(const std::vector<std::string>& argv) override;
    // At most the first MiB: a description line is near the top.
    std::string ReadFileText(std::string_view windowsPath) override;
    void RedrawWindows() override { redraw_(); }

private:
    SupportLibrary& support_;
    const platform::DrivePlatform& drives_;
    std::function<void()> letEventsRun_;
    std::function<void()> redraw_;
    std::chrono::milliseconds runLimit_;
};

// The server file with its final "VBR" replaced by "TLB", or "TLB" appended.
std::string TypeLibraryPath(std::string_view serverFile);
// The value of the server file's first "AppDescription=" line, else its file name.
std::string ServerDescription(std::string_view fileText, std::string_view serverFile);
// The client registration tool and its arguments for a server and its details.
std::vector<std::string> ClientRegistrationArguments(std::string_view serverFile, std::string_view address,
                                                     std::string_view protocol, int authLevel);
// True when the text after the last "." of the file name is "EXE".
bool HasExeExtension(std::string_view filePath);

using ProtocolLoader = std::function<bool(std::vector<ProtocolEntry>& list)>;

class Registration {
public:
    Registration(SetupRun& run, ISetupUi& ui, IRegistrationSystem& system, IServerDetailsDialog& dialog,
                 ProtocolLoader loadProtocols);

    // Registers every queued entry in order, then empties the queue.
    [[nodiscard]] Flow<> RegisterQueuedFiles();
    [[nodiscard]] Flow<> RegisterRemoteServer(const RegistrationEntry& entry);
    // Fills in an empty address or protocol from the dialog (the protocol's Sequence).
    [[nodiscard]] Flow<> GetServerDetails(std::string_view serverFile, std::string& address, std::string& protocol);

private:
    Flow<> RegisterEntry(const RegistrationEntry& entry);
    Flow<> SelfRegisterLibrary(const RegistrationEntry& entry);
    void SelfRegisterProgram(const RegistrationEntry& entry);
    Flow<> MergeRegistrationFile(const RegistrationEntry& entry);
    // A program that had to be stopped did not register what it was started for.
    void ReportStopped(platform::RunOutcome outcome, std::string_view filePath);
    Flow<std::vector<ProtocolEntry>> ProtocolsOrEnd();
    tl::unexpected<RunEnd> EndFatally(int textId, std::string_view value);

    SetupRun& run_;
    ISetupUi& ui_;
    IRegistrationSystem& system_;
    IServerDetailsDialog& dialog_;
    ProtocolLoader loadProtocols_;
};

}  // namespace setup
