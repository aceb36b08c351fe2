// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/ShellGroup.h"

#include <utility>

#include "setup/engine/SetupUi.h"

namespace setup {

namespace {

using platform::ShellCommand;
using platform::ShellVerb;

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const auto part : parts) {
        text += part;
    }
    return text;
}

ShellCommand GroupCommand(std::string_view group, std::string_view groupFile) {
    ShellCommand command;
    command.verb = ShellVerb::CreateGroup;
    command.text = Joined({"[CreateGroup(", group, ",", groupFile, ")]"});
    command.group = group;
    command.groupFile = groupFile;
    return command;
}

ShellCommand ShowCommand(std::string_view group) {
    ShellCommand command;
    command.verb = ShellVerb::ShowGroup;
    command.text = Joined({"[ShowGroup(", group, ", 1)]"});
    command.group = group;
    return command;
}

ShellCommand ReplaceCommand(std::string_view title) {
    ShellCommand command;
    command.verb = ShellVerb::ReplaceItem;
    command.text = Joined({"[ReplaceItem(", title, ")]"});
    command.title = title;
    return command;
}

// The text and the separate fields carry the same values. With no arguments the blank remains:
// "README.TXT" titled "Read Me" gives "[AddItem(README.TXT ,Read Me,,,)]".
ShellCommand AddCommand(std::string_view program, std::string_view arguments, std::string_view title) {
    ShellCommand command;
    command.verb = ShellVerb::AddItem;
    command.text = Joined({"[AddItem(", program, " ", arguments, ",", title, ",,,)]"});
    command.program = program;
    command.arguments = arguments;
    command.title = title;
    return command;
}

}  // namespace

std::string GroupFileName(std::string_view appExe) {
    const auto dot = appExe.find('.');
    return std::string(appExe.substr(0, dot == std::string_view::npos ? appExe.size() : dot + 1)) + "GRP";
}

std::vector<ShellItem> StandardShellItems(std::string_view appExeDir, std::string_view appExe,
                                          std::string_view appName) {
    // The directory is joined to each name with nothing between them, so it must end with its own
    // backslash.
    const std::string dir(appExeDir);
    std::vector<ShellItem> items;
    if (!appExe.empty()) {
        items.push_back({dir + std::string(appExe), std::string(appName)});
    }
    items.push_back({dir + "QUANTAVO.HLP", "Quantavo Help"});
    items.push_back({dir + "README.TXT", "Read Me"});
    items.push_back({dir + "LICENSE.TXT", "License Agreement"});
    items.push_back({dir + "ORDER.TXT", "Order Form"});
    items.push_back({dir + "WHATSNEW.TXT", "What's New"});
    return items;
}

ShellGroup::ShellGroup(platform::IShellLink& link, ISetupUi& ui, std::function<void()> letEventsRun)
    : link_(link), ui_(ui), letEventsRun_(std::move(letEventsRun)) {}

void ShellGroup::MakeShellGroup(std::string_view groupName, std::string_view groupFileName) {
    // Set before anything is sent, so CurrentGroup names this group even if the shell does not
    // answer.
    currentGroup_ = groupName;
    SendShellCommands({GroupCommand(groupName, groupFileName), ShowCommand(groupName)});
}

void ShellGroup::MakeShellItem(std::string_view programPath, std::string_view arguments, std::string_view title) {
    // The item may not exist yet: ReplaceItem's failure is of no consequence.
    SendShellCommands({ReplaceCommand(title), AddCommand(programPath, arguments, title)});
}

void ShellGroup::SendShellCommands(const std::vector<ShellCommand>& commands) {
    ui_.SetBusyPointer(kPointerHourglass);
    if (OpenLink()) {
        for (const auto& command : commands) {
            Send(command);
        }
    }
    // Reached whether or not the link opened; when it did not, no command was sent or recorded.
    link_.EndLink();
    ui_.SetBusyPointer(kPointerDefault);
}

// The shell may be slow to answer; it is given events between attempts to do so.
bool ShellGroup::OpenLink() {
    bool answered = false;
    // At most 20 attempts, stopping at the first answer; events also run after the last failed
    // one.
    for (int attempt = 0; attempt < kShellTopicAttempts && !answered; ++attempt) {
        answered = link_.SetTopic(kShellTopic);
        if (!answered) {
            letEventsRun_();
        }
    }
    // The timeout is in tenths of a second: 100 is ten seconds.
    if (!answered || !link_.StartManualLink(kShellTimeoutTenths)) {
        return false;
    }
    // Ten rounds of events run after the link starts and before the first command goes out.
    for (int round = 0; round < kShellSettleRounds; ++round) {
        letEventsRun_();
    }
    return true;
}

void ShellGroup::Send(const ShellCommand& command) {
    // Recorded before Execute, so a command that the shell refuses is listed too.
    sent_.push_back(command.text);
    link_.Execute(command);  // a refusal is silent
}

}  // namespace setup
