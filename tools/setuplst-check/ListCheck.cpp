// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/setuplst-check/ListCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "platform/TextCase.h"
#include "setup/system/Drives.h"
#include "platform/Profile.h"
#include "setup/engine/Destination.h"
#include "setup/engine/MessageParts.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/SetupListDrives.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SupportLibrary.h"
#include "tools/setuplst-check/ConsoleSetupUi.h"

namespace setuplst_check {
namespace {

namespace fs = std::filesystem;
using setup::FileEntry;
using setup::message_parts::kExclamationOk;

using setup::kFilesSection;
using setup::kSetupSection;

// The space check never runs here.
class NoDiskSpaceDialog : public setup::IDiskSpaceDialog {
public:
    setup::Flow<int> ShowDiskSpace(const std::vector<setup::DiskSpaceRow>&) override { return 2; }
};

// A list names a few folders for many entries. Each folder that qualifies is qualified once per
// run instead of once per entry: a check only reads, so the answer cannot change under it. A
// folder that fails is asked again, with whatever the qualification says about it.
class OncePerFolder : public setup::IDirectoryQualifier {
public:
    // Keeps a reference, so the wrapped qualifier must outlive this object.
    explicit OncePerFolder(setup::IDirectoryQualifier& qualifier) : qualifier_(qualifier) {}

    std::string QualifyDirectory(const std::string& text, bool mustExist, bool showMessage) override {
        // Both flags belong to the key: an answer given when the folder need not exist must not
        // serve a question that requires it.
        const Question question{text, mustExist, showMessage};
        if (const auto known = answers_.find(question); known != answers_.end()) {
            return known->second;
        }
        std::string answer = qualifier_.QualifyDirectory(text, mustExist, showMessage);
        if (!answer.empty()) {
            answers_.emplace(question, answer);
        }
        return answer;
    }

private:
    using Question = std::tuple<std::string, bool, bool>;
    setup::IDirectoryQualifier& qualifier_;
    std::map<Question, std::string> answers_;
};

// A text with a colon in second place, such as "C:\SETUP", is taken as a Windows path and kept as
// typed. Other texts are made absolute from the current directory and then mapped to a drive path.
// Both forms get a separator at the end, so file names can be appended directly.
std::string WindowsDirectory(const std::string& argument, const platform::DrivePlatform& drives) {
    const bool windowsForm = argument.size() >= 2 && argument[1] == ':';
    std::string directory = windowsForm ? argument : drives.DrivePath(fs::absolute(argument));
    setup::AppendSeparator(directory);
    return directory;
}

// An invalid date gives an empty column instead of made-up digits; a valid one is padded, as in
// "2001-03-09".
std::string FormatDate(const std::chrono::year_month_day& date) {
    if (!date.ok()) {
        return {};
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// A file without a version shows "-", so it cannot be confused with version 0.0.0.0.
std::string FormatVersion(const setup::VersionStamp& version) {
    if (!version.HasVersion()) {
        return "-";
    }
    return std::to_string(version.Major()) + '.' + std::to_string(version.Minor()) + '.' +
           std::to_string(version.Build()) + '.' + std::to_string(version.Revision());
}

// Fields are told apart by position alone, so an empty one still gets its tab and the order of the
// columns is part of the output format.
void PrintEntry(std::ostream& out, int index, const FileEntry& entry) {
    out << index << '\t' << entry.DiskNumber << '\t' << entry.IsSplit << '\t' << entry.SourceName << '\t'
        << entry.DestName << '\t' << entry.DestDir << '\t' << entry.RegisterAs << '\t' << entry.IsShared << '\t'
        << entry.IsSystemFile << '\t' << FormatDate(entry.FileDate) << '\t' << entry.FileSize << '\t'
        << FormatVersion(entry.Version) << '\n';
}

// Remembers a remote entry until the file entries have all been read. Its details are looked up
// later under the same index, and the name serves the message when they are absent.
struct RemoteComponent {
    int index;
    std::string destName;
};

// Walks a setup list through the setup engine's own parser and prints what it finds, without
// installing the files. The steps share run_.Globals and list_: the globals are filled first, then
// the setup keys, file entries and remote entries are read in turn, and the split state that list_
// gathered is judged last. A step that fails stops the check, though lines already printed stay in
// the output. An object serves one run.
class ListCheck {
public:
    ListCheck(const CheckOptions& options, platform::ProfileService& profiles, platform::DrivePlatform& drives,
              std::ostream& out, std::ostream& messages)
        : options_(options),
          drives_(drives),
          out_(out),
          messages_(messages),
          ui_(messages),
          support_(drives),
          destination_(run_, drives, support_, ui_, spaceDialog_),
          folders_(destination_),
          driveTypes_(drives),
          // The file named, from the current directory: a bare name is not looked for in the
          // Windows directory as profile names are.
          list_(profiles, fs::absolute(options.listFile), run_.Globals, driveTypes_, folders_, ui_) {}

    // Returns kListOk when all the steps succeed, and kListRejected from the first that does not.
    int Run() {
        SetGlobals();
        if (!ReadSetupKeys()) {
            return kListRejected;
        }
        // A list setup would end on is rejected.
        const auto remotes = ReadFileEntries();
        if (!remotes) {
            return kListRejected;
        }
        const auto remotesRead = ReadRemoteEntries(*remotes);
        // Two kinds of failure meet here: an ended flow has no value, while a flow that went on
        // may hold false. The split check runs last, so it adds no second complaint to a list
        // already rejected.
        return remotesRead && *remotesRead && SplitFilesComplete() ? kListOk : kListRejected;
    }

private:
    // Comes before the first read because list_ was constructed with these same globals. Without a
    // source option, the folder that holds the list file serves as the source.
    void SetGlobals() {
        setup::DetermineWindowsDirs(drives_, run_.Globals);
        const fs::path listFile = fs::absolute(options_.listFile);
        run_.Globals.ListPath = drives_.DrivePath(listFile);
        run_.Globals.SourceDir = WindowsDirectory(options_.sourceDir.value_or(listFile.parent_path().string()),
                                                  drives_);
    }

    bool ReadSetupKeys() {
        const std::string title = list_.ReadListValue(kSetupSection, "Title");
        // An empty title is taken as a sign that there is no usable list, so it is reported with
        // the message for a missing one.
        if (title.empty()) {
            messages_ << setup::LoadText(setup::text::ListMissing) << '\n';
            return false;
        }
        // The title is stored before the remaining checks because later message boxes use it as
        // their caption.
        run_.Globals.SetupTitle = setup::LoadText(setup::text::SetupTitle, title);
        const std::string defaultDir = list_.ExpandPathMacro(list_.ReadListValue(kSetupSection, "DefaultDir"));
        out_ << "Title\t" << title << '\n'
             << "AppExe\t" << list_.ReadListValue(kSetupSection, "AppExe") << '\n'
             << "DefaultDir\t" << defaultDir << '\n';
        // A destination from the options replaces the list's default for the rest of the check,
        // while the DefaultDir line above still shows what the list says.
        const std::string destDir = options_.destDir ? WindowsDirectory(*options_.destDir, drives_) : defaultDir;
        // A destination that opens as a file cannot be a folder, so it is refused just like an
        // empty one.
        if (destDir.empty() || drives_.PathOpensAsFile(destDir)) {
            messages_ << setup::LoadText(setup::text::NoDefaultDirectory) << '\n';
            return false;
        }
        run_.Globals.DestDir = destDir;
        setup::AppendSeparator(run_.Globals.DestDir);
        return true;
    }

    // Reads entries numbered from 1 until the parser reports no entry at an index, so a gap ends
    // the list: with entries 1, 2 and 4, the fourth is not read. An ended flow is handed on to the
    // caller, which differs from the normal stop at the end of the list.
    setup::Flow<std::vector<RemoteComponent>> ReadFileEntries() {
        std::vector<RemoteComponent> remotes;
        FileEntry entry;
        for (int index = 1;; ++index) {
            const auto listed = list_.ParseFileEntry(kFilesSection, index, entry);
            if (!listed) {
                return setup::EndOf(listed);
            }
            if (!*listed) {
                break;
            }
            // Printed as soon as it is parsed, so a list that fails at entry 5 still shows the
            // first four.
            PrintEntry(out_, index, entry);
            if (platform::text::EqualsIgnoringCase(entry.RegisterAs, setup::kRegisterRemote)) {
                remotes.push_back({index, entry.DestName});
            }
        }
        return remotes;
    }

    // Setup ends at registration when a remote component has no "Remote" key, or needs
    // the protocol list for its dialog and the list is unusable.
    setup::Flow<bool> ReadRemoteEntries(const std::vector<RemoteComponent>& remotes) {
        bool needsProtocols = false;
        for (const RemoteComponent& remote : remotes) {
            // Made anew for each component, so no address or protocol carries over from the one
            // before.
            setup::RemoteDetails details;
            const auto listed = list_.ParseRemoteEntry(kFilesSection, remote.index, details);
            if (!listed) {
                return setup::EndOf(listed);
            }
            if (!*listed) {
                const std::string key = setup::RemoteKey(remote.index);
                ui_.ShowMessage(setup::LoadText(setup::text::NoRemoteDetails, {{"|1", remote.destName}, {"|2", key}}),
                                kExclamationOk, run_.Globals.SetupTitle, setup::text::NoRemoteDetails);
                // False is a normal value of the flow: the list is rejected, but the engine has
                // not ended the run.
                return false;
            }
            out_ << "Remote\t" << remote.index << '\t' << details.NetworkAddress << '\t' << details.NetworkProtocol
                 << '\t' << details.AuthLevel << '\n';
            // Once true it stays true: one component without an address or a protocol is enough to
            // require the protocol list, even if the next has both.
            needsProtocols = needsProtocols || details.NetworkAddress.empty() || details.NetworkProtocol.empty();
        }
        std::vector<setup::ProtocolEntry> protocols;
        // The protocol list is not loaded when the components are complete, so a bad one does not
        // reject a list that has no use for it. A list that loads but holds nothing counts as
        // unusable.
        if (needsProtocols && (!list_.LoadProtocolList(kSetupSection, protocols) || protocols.empty())) {
            ui_.ShowMessage(setup::LoadText(setup::text::ProtocolReadError), kExclamationOk, run_.Globals.SetupTitle,
                            setup::text::ProtocolReadError);
            return false;
        }
        return true;
    }

    // A list that ends while a split file is still marked as continuing would leave the
    // file unjoined.
    bool SplitFilesComplete() {
        // The parser keeps the name of the split file it is still joining; an empty name means
        // that none is open.
        if (list_.SplitInProgress().empty()) {
            return true;
        }
        messages_ << run_.Globals.ListPath << "\n\nThe list ends inside the split file " << list_.SplitInProgress()
                  << ": its last entry is still marked as continuing.\n";
        return false;
    }

    // Members are constructed in the order declared here, whatever the order of the initializer
    // list. Keep run_, support_, ui_ and spaceDialog_ before destination_, that before folders_,
    // and list_ last, since it takes run_.Globals, driveTypes_, folders_ and ui_. The references
    // above must outlive the object.
    const CheckOptions& options_;
    platform::DrivePlatform& drives_;
    std::ostream& out_;
    std::ostream& messages_;
    ConsoleSetupUi ui_;
    setup::SetupRun run_;
    setup::SupportLibrary support_;
    NoDiskSpaceDialog spaceDialog_;
    setup::Destination destination_;
    OncePerFolder folders_;
    setup::PlatformDriveTypes driveTypes_;
    setup::SetupList list_;
};

}  // namespace

int CheckList(const CheckOptions& options, platform::ProfileService& profiles, platform::DrivePlatform& drives,
              std::ostream& out, std::ostream& messages) {
    // A new object for each call, so neither remembered folders nor an open split file pass from
    // one list to the next.
    return ListCheck(options, profiles, drives, out, messages).Run();
}

}  // namespace setuplst_check
