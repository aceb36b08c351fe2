// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Which result each button of a message box gives, in the order Windows lays the buttons out.
#include <optional>
#include <span>

#include "platform/MessageBox.h"

namespace platform {

// OK; OK Cancel; Abort Retry Ignore; Yes No Cancel; Yes No; Retry Cancel.
std::span<const MessageResult> ButtonResults(MessageButtons buttons);

// The result of the button at a 1-based position; nothing when the box has no such button.
std::optional<MessageResult> ButtonResult(MessageButtons buttons, int position);

// The result of the default button, or of the first one when the position names no button.
MessageResult DefaultButtonResult(const MessageRequest& request);

}  // namespace platform
