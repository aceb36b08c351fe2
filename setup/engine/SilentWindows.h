// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Setup windows that show nothing: the base of runs without a screen, which need only decide
// what the begin and directory dialogs would have been told.
#include <string>
#include <string_view>

#include "setup/engine/SetupDriver.h"

namespace setup {

class SilentWindows : public ISetupWindows {
public:
    void ShowMainWindow(std::string_view) override {}
    Flow<> ShowWelcome() override { return {}; }
    void ShowStatus(std::string_view) override {}
    void RemoveStatus() override {}
    void ShowCopyDialog() override {}
    void ShowDestinationFile(const std::string&) override {}
    void ShowProgress(double, bool) override {}
    void CloseCopyDialog() override {}
    Flow<> ProcessEvents() override { return {}; }
    void Beep() override {}
    void Redraw() override {}
    void BringShellToFront() override {}
    void CloseAll() override {}
};

}  // namespace setup
