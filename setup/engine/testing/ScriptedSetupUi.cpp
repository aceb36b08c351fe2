/*
 * Records what the code under test asks of its UI and keeps the pointer state current through a
 * BusyPointerCount.
 */
#include "setup/engine/testing/ScriptedSetupUi.h"

#include <string>

namespace setup::testing {

int ScriptedSetupUi::ShowMessage(std::string_view text, const MessageStyle& style, std::string_view title) {
    return boxes.Show({std::string(title), std::string(text), style.icon, style.buttons, style.defaultButton});
}

void ScriptedSetupUi::SetBusyPointer(int kind) {
    pointerRequests.push_back(kind);
    pointer = busy_.Apply(kind);
}

void ScriptedSetupUi::EndSetup(int exitCode) {
    endRequests.push_back(exitCode);
    const bool confirmable = exitCode == kExitUserCancel || exitCode == kExitAbort;
    // Only a confirmable code uses up a scripted decline; any other code throws and leaves it for
    // later.
    if (confirmable && declines_ > 0) {
        --declines_;
        return;
    }
    throw SetupEnded{exitCode};
}

}  // namespace setup::testing
