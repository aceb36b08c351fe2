// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/testing/ScriptedSetupUi.h"

#include <stdexcept>
#include <string>

#include "setup/engine/SetupTexts.h"

namespace quantavo::testing {

// Plays the setup UI for tests by recording what the run asks for and answering from a script.
// Messages go on to the scripted box, pointer requests are logged beside the pointer they lead to,
// and EndSetup gives the end of the run unless a decline is pending.
platform::MessageResult ScriptedSetupUi::ShowMessage(std::string_view text, const setup::MessageStyle& style,
                                                     std::string_view title, int textId) {
    // An answer file could not name a box that is missing from the table.
    if (textId != 0 && !setup::IsNumberedBox(textId, style.buttons)) {
        throw std::logic_error("box " + std::to_string(textId) + " with these buttons is not a numbered box");
    }
    return boxes.Show({std::string(title), std::string(text), style.icon, style.buttons, style.defaultButton, textId});
}

void ScriptedSetupUi::SetBusyPointer(int kind) {
    pointerRequests.push_back(kind);
    // The count decides what is shown, so pointer can differ from the kind just asked for.
    pointer = busy_.Apply(kind);
}

setup::Flow<> ScriptedSetupUi::EndSetup(int exitCode) {
    endRequests.push_back(exitCode);
    const bool confirmable = exitCode == setup::kExitUserCancel || exitCode == setup::kExitAbort;
    // Other codes end the run and leave a pending decline for the next confirmable exit.
    if (confirmable && declines_ > 0) {
        --declines_;
        return {};
    }
    return setup::Ended(setup::RunEnd{exitCode});
}

}  // namespace quantavo::testing
