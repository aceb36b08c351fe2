// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup program's conversation with the desktop shell: the group and item commands it
// sends, and the shell's end of the link.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace platform {

// Records files before they are written; false when they could not be recorded.
using FilesJournal = std::function<bool(const std::vector<std::filesystem::path>& files)>;

enum class ShellVerb { CreateGroup, ShowGroup, ReplaceItem, AddItem };

// One command: the bracketed text as it is sent, and the fields it was built from, so a
// shell need not split the text again (its fields are not quoted and may hold commas).
struct ShellCommand {
    ShellVerb verb = ShellVerb::CreateGroup;
    std::string text;
    std::string group;      // CreateGroup, ShowGroup
    std::string groupFile;  // CreateGroup
    std::string program;    // AddItem: the program or document, a Windows path
    std::string arguments;  // AddItem: split by the Windows command-line rules
    std::string title;      // ReplaceItem, AddItem
};

class IShellLink {
public:
    virtual ~IShellLink() = default;
    // False when no shell answers on the topic.
    virtual bool SetTopic(std::string_view topic) = 0;
    // A link on which commands are sent one at a time, each answered within the timeout.
    virtual bool StartManualLink(int timeoutTenthsOfASecond) = 0;
    // False when the shell refused the command or did not answer.
    virtual bool Execute(const ShellCommand& command) = 0;
    // No link and no topic.
    virtual void EndLink() = 0;
    // The run sends no more commands: a shell that keeps a cache of its menu brings it up to
    // date here, once for all the links of the run.
    virtual void EndRun() {}
    // Every file the link has written, for the installation record; none for a shell that
    // keeps its menu itself.
    [[nodiscard]] virtual std::vector<std::filesystem::path> FilesWritten() const { return {}; }
    // Tells the desktop that menu files of the link were removed.
    virtual void RefreshMenus() const {}
    // Told of files before the link writes them, so that they are recorded first (several at
    // once where the link knows them together); false leaves them unwritten (the command then
    // fails).
    virtual void JournalWrites(FilesJournal journal) { static_cast<void>(journal); }
};

}  // namespace platform
