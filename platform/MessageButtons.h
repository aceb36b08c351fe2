#pragma once
// Which result each button of a message box gives, in the order Windows lays the buttons out.
#include <span>

#include "platform/MessageBox.h"

namespace platform {

// OK; OK Cancel; Abort Retry Ignore; Yes No Cancel; Yes No; Retry Cancel.
std::span<const int> ButtonResults(MessageButtons buttons);

// The result of the default button, or of the first one when the position names no button.
int DefaultButtonResult(const MessageRequest& request);

}  // namespace platform
