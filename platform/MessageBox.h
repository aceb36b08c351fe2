// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Message boxes and the system beep, as both programs expect them of the platform.
#include <string>

namespace platform {

// The Windows result codes; callers compare against these.
enum MessageResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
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
    // Modal; returns one of MessageResult.
    virtual int Show(const MessageRequest& request) = 0;
    virtual void Beep() = 0;
};

}  // namespace platform
