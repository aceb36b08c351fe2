// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Test double for IMessageBox: records every box and beep, answers from a script.
#include <deque>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace platform::testing {

class ScriptedMessageBox : public IMessageBox {
public:
    // Answers are used in order; with none left a box is answered with its default button.
    // A default button the box does not have throws std::out_of_range: a real box would
    // quietly fall back to its first button and hide the caller's mistake.
    void Answer(MessageResult result) { answers_.push_back(result); }

    MessageResult Show(const MessageRequest& request) override;
    void Beep() override {
        ++beeps;
        events.push_back("beep");
    }

    std::vector<MessageRequest> shown;
    int beeps = 0;
    // "box:<title>" and "beep" in the order they happened.
    std::vector<std::string> events;

    [[nodiscard]] const MessageRequest& Last() const { return shown.back(); }
    void Reset() {
        shown.clear();
        events.clear();
        beeps = 0;
        answers_.clear();
    }

private:
    std::deque<MessageResult> answers_;
};

}  // namespace platform::testing
