// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Test double for ISetupUi: boxes go to a ScriptedMessageBox (recorded, answered from its
// script), busy requests are counted, and EndSetup records the code and gives the end of the
// run unless a decline was scripted for an exit the user may take back (codes 3 and 4).
#include <vector>

#include "platform/testing/ScriptedMessageBox.h"
#include "setup/engine/SetupUi.h"

namespace setup::testing {

class ScriptedSetupUi : public ISetupUi {
public:
    // Throws std::logic_error for a number that NumberedBoxes does not hold with these buttons.
    int ShowMessage(std::string_view text, const MessageStyle& style, std::string_view title, int textId) override;
    void SetBusyPointer(int kind) override;
    Flow<> EndSetup(int exitCode) override;

    // The next confirmable EndSetup returns as if the user had answered No.
    void DeclineNextExit() { ++declines_; }

    platform::testing::ScriptedMessageBox boxes;
    std::vector<int> pointerRequests;  // every kind asked for, in order
    int pointer = kPointerDefault;     // the pointer shown now
    std::vector<int> endRequests;      // every EndSetup code, declined ones included

private:
    BusyPointerCount busy_;
    int declines_ = 0;
};

}  // namespace setup::testing
