// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/Registration.h"

#include <unistd.h>

#include <utility>

#include "platform/TextCase.h"
#include "platform/OwnedFd.h"
#include "setup/system/Drives.h"
#include "setup/system/ProgramStart.h"
#include "setup/engine/MessageParts.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SetupUi.h"
#include "setup/engine/SupportLibrary.h"

namespace setup {

namespace {

using platform::text::EqualsIgnoringCase;
using platform::text::StartsWithIgnoringCase;

// Registers the files the copy step queued, each in the way its RegisterAs asks for.
// RegisterQueuedFiles takes the entries in order and RegisterEntry picks the way: a call into a
// library, a run of the program itself, the client tool for a remote server, or a merge of a
// registration file. SystemRegistration does the calls, program starts and file reads, while
// Registration makes the decisions and shows the messages. A failed Flow means that setup is
// ending, and every step hands it up at once, so no later entry is tried.
std::string_view FileNameOf(std::string_view path) {
    const auto last = path.find_last_of("\\:");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

int SelfRegisterTextId(std::int16_t result) {
    switch (result) {
    case kSelfRegisterOleFailed: return text::OleInitialiseFailed;
    case kSelfRegisterLoadFailed: return text::LoadLibraryFailed;
    case kSelfRegisterNoEntryPoint: return text::NoRegisterEntryPoint;
    case kSelfRegisterEntryFailed: return text::RegisterServerFailed;
    // Any result without a text of its own gets the general failure message.
    default: return text::RegistrationFailed;
    }
}

}  // namespace

SystemRegistration::SystemRegistration(SupportLibrary& support, const platform::DrivePlatform& drives,
                                       std::function<void()> letEventsRun, std::function<void()> redraw,
                                       std::chrono::milliseconds runLimit)
    : support_(support),
      drives_(drives),
      letEventsRun_(std::move(letEventsRun)),
      redraw_(std::move(redraw)),
      runLimit_(runLimit) {}

// The event callback and the time limit go along here and in RunAndWait alike, so both kinds of
// registration wait under the same terms.
std::int16_t SystemRegistration::DLLSelfRegister(std::string_view filePath) {
    return support_.DLLSelfRegister(filePath, letEventsRun_, runLimit_);
}

bool SystemRegistration::FileExists(std::string_view windowsPath) { return drives_.PathOpensAsFile(windowsPath); }

platform::RunOutcome SystemRegistration::RunAndWait(const std::vector<std::string>& argv) {
    return platform::ProgramStarter(drives_).RunAndWait(argv, letEventsRun_, runLimit_);
}

std::string SystemRegistration::ReadFileText(std::string_view windowsPath) {
    constexpr std::size_t kMostRead = 1 << 20;
    const platform::OwnedFd fd(drives_.OpenAsFile(windowsPath));
    std::string text;
    char buffer[8192];
    // The limit is tested before each read, so the text can pass 1 MiB by less than one buffer. A
    // file that cannot be opened gives an empty text, and a read error ends the text like the end
    // of the file; ServerDescription then falls back on the file name.
    while (fd.valid() && text.size() < kMostRead) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Only the three letters are exchanged, in any case, and the dot stays: "C:\APP\SERVER.VBR"
// becomes "C:\APP\SERVER.TLB".
std::string TypeLibraryPath(std::string_view serverFile) {
    constexpr std::string_view kServerEnding = "VBR";
    if (serverFile.size() >= kServerEnding.size() &&
        EqualsIgnoringCase(serverFile.substr(serverFile.size() - kServerEnding.size()), kServerEnding)) {
        serverFile.remove_suffix(kServerEnding.size());
    }
    return std::string(serverFile) + "TLB";
}

// Goes line by line to the first one that starts with the key, in any case, and returns what
// follows it. If that is nothing, the search stops there and later lines are not tried. Without a
// description the server's file name without its folder stands in, so the dialog has something to
// show.
std::string ServerDescription(std::string_view fileText, std::string_view serverFile) {
    while (!fileText.empty()) {
        const auto end = fileText.find('\n');
        auto line = fileText.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (StartsWithIgnoringCase(line, kServerDescriptionKey)) {
            if (line.size() > kServerDescriptionKey.size()) {
                return std::string(line.substr(kServerDescriptionKey.size()));
            }
            break;
        }
        // A last line without a line feed has been looked at by now; the empty rest ends the loop.
        fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
    }
    return std::string(FileNameOf(serverFile));
}

// Each switch that takes a value has it as the next element, so a new argument must not be put
// between the two.
std::vector<std::string> ClientRegistrationArguments(std::string_view serverFile, std::string_view address,
                                                     std::string_view protocol, int authLevel) {
    return {std::string(kClientRegistrationTool),
            "/s",
            std::string(address),
            "/p",
            std::string(protocol),
            "/a",
            std::to_string(authLevel),
            "/nologo",
            "/t",
            TypeLibraryPath(serverFile),
            std::string(serverFile)};
}

bool HasExeExtension(std::string_view filePath) {
    // The folder part is cut off first, so a dot in a folder name does not count:
    // "C:\APP.EXE\TOOL" is judged by "TOOL" and has no extension.
    const auto separator = filePath.find_last_of("\\/");
    const auto name = separator == std::string_view::npos ? filePath : filePath.substr(separator + 1);
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && EqualsIgnoringCase(name.substr(dot + 1), "EXE");
}

Registration::Registration(SetupRun& run, ISetupUi& ui, IRegistrationSystem& system, IServerDetailsDialog& dialog,
                           ProtocolLoader loadProtocols)
    : run_(run), ui_(ui), system_(system), dialog_(dialog), loadProtocols_(std::move(loadProtocols)) {}

Flow<> Registration::RegisterQueuedFiles() {
    for (const auto& entry : run_.Copy.RegistrationQueue) {
        if (auto registered = RegisterEntry(entry); !registered) {
            return registered;
        }
    }
    // Reached only when no entry ended the run. After an early return the queue is still whole,
    // including the entries already registered.
    run_.Copy.RegistrationQueue.clear();
    return {};
}

// RegisterAs is either one of three keywords, in any case, or else the path of a registration file
// to merge. A self-registering program cannot end the run, hence the plain success after it.
Flow<> Registration::RegisterEntry(const RegistrationEntry& entry) {
    if (EqualsIgnoringCase(entry.RegisterAs, kRegisterDll)) {
        return SelfRegisterLibrary(entry);
    }
    if (EqualsIgnoringCase(entry.RegisterAs, kRegisterExe)) {
        SelfRegisterProgram(entry);
        return {};
    }
    if (EqualsIgnoringCase(entry.RegisterAs, kRegisterRemote)) {
        return RegisterRemoteServer(entry);
    }
    return MergeRegistrationFile(entry);
}

// The outer loop tries the library again on Retry; the inner one repeats the question, without
// another try, when Abort was chosen and then taken back. Ignore returns success with the library
// left unregistered, and the queue goes on.
Flow<> Registration::SelfRegisterLibrary(const RegistrationEntry& entry) {
    for (;;) {
        const auto result = system_.DLLSelfRegister(entry.FilePath);
        if (result == kSelfRegisterOk) {
            return {};
        }
        const int textId = SelfRegisterTextId(result);
        const auto message = LoadText(textId, entry.FilePath);
        platform::MessageResult answer = platform::MessageResult::Abort;
        while ((answer = ui_.ShowMessage(message, message_parts::kAbortRetryIgnoreFirstDefault, run_.Globals.SetupTitle,
                                         textId)) == platform::MessageResult::Abort) {
            // A failed flow here means the exit was confirmed, and it goes up to end the run.
            if (auto goesOn = ui_.EndSetup(kExitAbort); !goesOn) {
                return goesOn;
            }
            // the exit was taken back: the question again
        }
        if (answer != platform::MessageResult::Retry) {
            return {};
        }
    }
}

void Registration::SelfRegisterProgram(const RegistrationEntry& entry) {
    // A file that is not an EXE is passed over without a message, and the queue goes on.
    if (!HasExeExtension(entry.FilePath)) {
        return;
    }
    // Its exit status is not checked; only a program that never ended is reported.
    ReportStopped(system_.RunAndWait({entry.FilePath, std::string(kRegServerSwitch)}), entry.FilePath);
    system_.RedrawWindows();
}

Flow<> Registration::MergeRegistrationFile(const RegistrationEntry& entry) {
    // Checked before the merge tool is started: a missing file ends the whole run, while a merge
    // that was stopped at the time limit only shows a message.
    if (!system_.FileExists(entry.RegisterAs)) {
        return EndFatally(text::RegistrationFileMissing, entry.RegisterAs);
    }
    ReportStopped(
        system_.RunAndWait({std::string(kRegistryMergeTool), std::string(kRegistryMergeSilent), entry.RegisterAs}),
        entry.RegisterAs);
    system_.RedrawWindows();
    return {};
}

// Shows a message for Stopped and lets the run go on. RegisterRemoteServer handles NotStarted
// itself before it calls this.
void Registration::ReportStopped(platform::RunOutcome outcome, std::string_view filePath) {
    if (outcome == platform::RunOutcome::Stopped) {
        ui_.ShowMessage(LoadText(text::RegistrationFailed, filePath), message_parts::kExclamationOk,
                        run_.Globals.SetupTitle, text::RegistrationFailed);
    }
}

Flow<> Registration::RegisterRemoteServer(const RegistrationEntry& entry) {
    // Copies, so that what the user enters goes to the tool and the queued entry stays as it was.
    std::string address = entry.NetworkAddress;
    std::string protocol = entry.NetworkProtocol;
    if (auto asked = GetServerDetails(entry.FilePath, address, protocol); !asked) {
        return asked;
    }
    system_.RedrawWindows();
    const auto outcome = system_.RunAndWait(
        ClientRegistrationArguments(entry.FilePath, address, protocol, entry.AuthLevel));
    if (outcome == platform::RunOutcome::NotStarted) {
        return EndFatally(text::CannotRunProgram, kClientRegistrationTool);
    }
    ReportStopped(outcome, entry.FilePath);
    return {};
}

// Fills in only what is empty and leaves a given address or protocol alone. With both given it
// returns before the server file or the protocol list is read, so no dialog appears.
Flow<> Registration::GetServerDetails(std::string_view serverFile, std::string& address, std::string& protocol) {
    ServerDetailsRequest request;
    request.askAddress = address.empty();
    request.askProtocol = protocol.empty();
    if (!request.askAddress && !request.askProtocol) {
        return {};
    }
    request.description = ServerDescription(system_.ReadFileText(serverFile), serverFile);
    // Needed even when only the address is asked for, so a protocol list that cannot be read ends
    // the run in that case too.
    const auto protocols = ProtocolsOrEnd();
    if (!protocols) {
        return EndOf(protocols);
    }
    // The names keep the order of the list, because the dialog answers with a position that is
    // used below to index the same list.
    for (const auto& entry : *protocols) {
        request.protocolNames.push_back(entry.FriendlyName);
    }
    const auto answer = dialog_.Ask(request);
    if (!answer) {
        return EndOf(answer);
    }
    if (request.askAddress) {
        address = answer->address;
    }
    // With three protocols, positions 0 to 2 are taken; -1 or 3 leaves the protocol empty. The
    // user picks by friendly name, but the tool is given the Sequence.
    if (request.askProtocol && answer->protocolPosition >= 0 &&
        answer->protocolPosition < static_cast<int>(protocols->size())) {
        protocol = (*protocols)[static_cast<std::size_t>(answer->protocolPosition)].Sequence;
    }
    return {};
}

// An empty list is treated like a failed load, as there would be nothing to choose from, so
// callers can count on at least one entry.
Flow<std::vector<ProtocolEntry>> Registration::ProtocolsOrEnd() {
    std::vector<ProtocolEntry> protocols;
    if (!loadProtocols_(protocols) || protocols.empty()) {
        ui_.ShowMessage(LoadText(text::ProtocolReadError), message_parts::kExclamationOk, run_.Globals.SetupTitle,
                        text::ProtocolReadError);
        return EndSetupFatally(ui_);
    }
    return protocols;
}

// Returns the bare error rather than a Flow, so a caller can return it directly whatever its own
// Flow carries.
tl::unexpected<RunEnd> Registration::EndFatally(int textId, std::string_view value) {
    ui_.ShowMessage(LoadText(textId, value), message_parts::kExclamationOk, run_.Globals.SetupTitle, textId);
    return EndSetupFatally(ui_);
}

}  // namespace setup
