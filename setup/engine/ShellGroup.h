// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The program group and its items, sent to the desktop shell as bracketed commands. Every
// failure of the shell is silent: it only means that no group or item appears.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/system/ShellLink.h"

namespace setup {

class ISetupUi;

inline constexpr std::string_view kShellTopic = "PROGMAN|PROGMAN";
inline constexpr int kShellTopicAttempts = 20;
inline constexpr int kShellSettleRounds = 10;
inline constexpr int kShellTimeoutTenths = 100;

enum class ShellRequest { Item = 1, Group = 2 };

// AppExe up to and including its first "." followed by "GRP" ("QUANTAVO.EXE" -> "QUANTAVO.GRP").
std::string GroupFileName(std::string_view appExe);

struct ShellItem {
    std::string program;
    std::string title;
};
// The items a finished installation puts in its group, in order: the program (when AppExe is
// not empty), its help file and the four documents.
std::vector<ShellItem> StandardShellItems(std::string_view appExeDir, std::string_view appExe,
                                          std::string_view appName);

class ShellGroup {
public:
    ShellGroup(platform::IShellLink& link, ISetupUi& ui, std::function<void()> letEventsRun);

    void MakeShellGroup(std::string_view groupName, std::string_view groupFileName);
    // The item's command line is the program, one blank and the arguments (the blank also
    // when there are none).
    void MakeShellItem(std::string_view programPath, std::string_view arguments, std::string_view title);

    // The group made last; empty until one is.
    [[nodiscard]] const std::string& CurrentGroup() const { return currentGroup_; }
    // Every command text sent, in order, whether the shell took it or not.
    [[nodiscard]] const std::vector<std::string>& SentCommands() const { return sent_; }

private:
    void SendShellCommands(const std::vector<platform::ShellCommand>& commands);
    bool OpenLink();
    void Send(const platform::ShellCommand& command);

    platform::IShellLink& link_;
    ISetupUi& ui_;
    std::function<void()> letEventsRun_;
    std::string currentGroup_;
    std::vector<std::string> sent_;
};

}  // namespace setup
