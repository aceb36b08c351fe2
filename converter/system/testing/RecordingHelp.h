// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <string>
#include <vector>

#include "converter/system/Help.h"

namespace quantavo::testing {

// Records help calls as "context:5230", "search", "onhelp", "quit".
class RecordingHelp : public platform::IHelp {
public:
    void HelpContext(int contextNumber) override { calls.push_back("context:" + std::to_string(contextNumber)); }
    void HelpSearch() override { calls.push_back("search"); }
    void HelpOnHelp() override { calls.push_back("onhelp"); }
    void HelpQuit() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
};

}  // namespace quantavo::testing
