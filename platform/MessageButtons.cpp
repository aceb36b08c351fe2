// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/MessageButtons.h"

#include <array>

namespace platform {

namespace {
constexpr std::array kOK{MessageResult::OK};
constexpr std::array kOKCancel{MessageResult::OK, MessageResult::Cancel};
constexpr std::array kAbortRetryIgnore{MessageResult::Abort, MessageResult::Retry, MessageResult::Ignore};
constexpr std::array kYesNoCancel{MessageResult::Yes, MessageResult::No, MessageResult::Cancel};
constexpr std::array kYesNo{MessageResult::Yes, MessageResult::No};
constexpr std::array kRetryCancel{MessageResult::Retry, MessageResult::Cancel};
}  // namespace

// The spans point at constants that last as long as the program, so a caller may keep one. The
// order within each array is what gives a button its position.
std::span<const MessageResult> ButtonResults(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OK: return kOK;
    case MessageButtons::OKCancel: return kOKCancel;
    case MessageButtons::AbortRetryIgnore: return kAbortRetryIgnore;
    case MessageButtons::YesNoCancel: return kYesNoCancel;
    case MessageButtons::YesNo: return kYesNo;
    case MessageButtons::RetryCancel: return kRetryCancel;
    }
    // Reached only by a number cast to the enum that names no set of buttons; the result is never
    // empty, which DefaultButtonResult relies on when it takes the front.
    return kOK;
}

std::optional<MessageResult> ButtonResult(MessageButtons buttons, int position) {
    const auto results = ButtonResults(buttons);
    // Testing for less than 1 first keeps a negative position from becoming a huge unsigned one.
    // For YesNoCancel, 3 gives Cancel and 4 gives nothing.
    if (position < 1 || static_cast<std::size_t>(position) > results.size()) {
        return std::nullopt;
    }
    return results[static_cast<std::size_t>(position) - 1];
}

MessageResult DefaultButtonResult(const MessageRequest& request) {
    // A Retry Cancel box with defaultButton 3 falls back to Retry.
    return ButtonResult(request.buttons, request.defaultButton).value_or(ButtonResults(request.buttons).front());
}

}  // namespace platform
