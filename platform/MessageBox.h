// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Message boxes and the system beep, as both programs expect them of the platform.
#include <string>

namespace platform {

// The button a box was answered with. The numbers are the ones answer files and logs have always
// used for them.
enum class MessageResult : int {
    OK = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

enum class MessageIcon { None, Stop, Question, Exclamation, Information };

enum class MessageButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

struct MessageRequest {
    std::string title;
    std::string text;  // UTF-8; "\r\n" and "\n" break lines
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::OK;
    int defaultButton = 1;  // 1-based position among the buttons
    // The caller's number for what the box is about, whatever the text around it; 0 for none.
    int textId = 0;
};

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Modal; the button chosen.
    virtual MessageResult Show(const MessageRequest& request) = 0;
    virtual void Beep() = 0;
};

}  // namespace platform
