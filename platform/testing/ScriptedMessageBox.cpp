// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/testing/ScriptedMessageBox.h"

#include <stdexcept>

#include "platform/MessageButtons.h"

namespace quantavo::testing {

// Records the request and its event, runs onShow and only then picks the answer, so the hook can
// still queue the answer to the very box it is called for.
platform::MessageResult ScriptedMessageBox::Show(const platform::MessageRequest& request) {
    shown.push_back(request);
    events.push_back("box:" + request.title);
    if (onShow) {
        onShow(request);
    }
    if (answers_.empty()) {
        const auto result = platform::ButtonResult(request.buttons, request.defaultButton);
        if (!result) {
            throw std::out_of_range("no such button");
        }
        return *result;
    }
    // A scripted answer is returned as it is, even if the box has no such button.
    const platform::MessageResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace quantavo::testing
