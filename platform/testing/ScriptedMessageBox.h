// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Test double for IMessageBox: records every box and beep, answers from a script.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace quantavo::testing {

class ScriptedMessageBox : public platform::IMessageBox {
public:
    // Answers are used in order; with none left a box is answered with its default button.
    // A default button the box does not have throws std::out_of_range: a real box would
    // quietly fall back to its first button and hide the caller's mistake.
    void Answer(platform::MessageResult result) { answers_.push_back(result); }

    platform::MessageResult Show(const platform::MessageRequest& request) override;
    void Beep() override {
        ++beeps;
        events.push_back("beep");
    }

    std::vector<platform::MessageRequest> shown;
    // What happens on the machine while the box is up (another program at work, say).
    std::function<void(const platform::MessageRequest&)> onShow;
    int beeps = 0;
    // "box:<title>" and "beep" in the order they happened.
    std::vector<std::string> events;

    [[nodiscard]] const platform::MessageRequest& Last() const { return shown.back(); }
    void Reset() {
        shown.clear();
        events.clear();
        beeps = 0;
        answers_.clear();
    }

private:
    std::deque<platform::MessageResult> answers_;
};

}  // namespace quantavo::testing
