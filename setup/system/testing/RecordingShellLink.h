// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Test double for the shell link: records every call and answers from a script.
#include <string>
#include <vector>

#include "setup/system/ShellLink.h"

namespace quantavo::testing {

class RecordingShellLink : public platform::IShellLink {
public:
    bool SetTopic(std::string_view topic) override {
        calls.push_back("topic " + std::string(topic));
        return ++topicAttempts > topicFailures;
    }
    bool StartManualLink(int timeoutTenthsOfASecond) override {
        calls.push_back("link " + std::to_string(timeoutTenthsOfASecond));
        return true;
    }
    bool Execute(const platform::ShellCommand& command) override {
        calls.push_back(command.text);
        executed.push_back(command);
        return command.verb != refusedVerb;
    }
    void EndLink() override { calls.push_back("end"); }
    void EndRun() override { calls.push_back("end run"); }

    int topicFailures = 0;  // attempts that find no shell before it answers
    platform::ShellVerb refusedVerb = platform::ShellVerb::ReplaceItem;  // the shell knows no item yet
    int topicAttempts = 0;
    std::vector<std::string> calls;
    std::vector<platform::ShellCommand> executed;
};

}  // namespace quantavo::testing
