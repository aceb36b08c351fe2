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
    void Answer(int result) { answers_.push_back(result); }

    int Show(const MessageRequest& request) override;
    void Beep() override { ++beeps; events.push_back("beep"); }

    std::vector<MessageRequest> shown;
    int beeps = 0;
    // "box:<title>" and "beep" in the order they happened.
    std::vector<std::string> events;

    const MessageRequest& Last() const { return shown.back(); }
    void Reset() { shown.clear(); events.clear(); beeps = 0; answers_.clear(); }

private:
    std::deque<int> answers_;
};

// The result a box gives for its n-th (1-based) button.
int ButtonResult(MessageButtons buttons, int position);

}  // namespace platform::testing
