// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Test double for ISetupUi: boxes go to a ScriptedMessageBox (recorded, answered from its
// script), busy requests are counted, and EndSetup records the code and gives the end of the
// run unless a decline was scripted for an exit the user may take back (codes 3 and 4).
#include <vector>

#include "platform/testing/ScriptedMessageBox.h"
#include "setup/engine/SetupUi.h"

namespace quantavo::testing {

class ScriptedSetupUi : public setup::ISetupUi {
public:
    // Throws std::logic_error for a number that NumberedBoxes does not hold with these buttons.
    platform::MessageResult ShowMessage(std::string_view text, const setup::MessageStyle& style, std::string_view title,
                                        int textId) override;
    void SetBusyPointer(int kind) override;
    setup::Flow<> EndSetup(int exitCode) override;

    // The next confirmable EndSetup returns as if the user had answered No.
    void DeclineNextExit() { ++declines_; }

    quantavo::testing::ScriptedMessageBox boxes;
    std::vector<int> pointerRequests;      // every kind asked for, in order
    int pointer = setup::kPointerDefault;  // the pointer shown now
    std::vector<int> endRequests;          // every EndSetup code, declined ones included

private:
    setup::BusyPointerCount busy_;
    int declines_ = 0;
};

}  // namespace quantavo::testing
