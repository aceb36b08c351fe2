// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/MessageButtons.h"

#include <array>

namespace platform {

namespace {
constexpr std::array kOK{int{IDOK}};
constexpr std::array kOKCancel{int{IDOK}, int{IDCANCEL}};
constexpr std::array kAbortRetryIgnore{int{IDABORT}, int{IDRETRY}, int{IDIGNORE}};
constexpr std::array kYesNoCancel{int{IDYES}, int{IDNO}, int{IDCANCEL}};
constexpr std::array kYesNo{int{IDYES}, int{IDNO}};
constexpr std::array kRetryCancel{int{IDRETRY}, int{IDCANCEL}};
}  // namespace

std::span<const int> ButtonResults(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OK: return kOK;
    case MessageButtons::OKCancel: return kOKCancel;
    case MessageButtons::AbortRetryIgnore: return kAbortRetryIgnore;
    case MessageButtons::YesNoCancel: return kYesNoCancel;
    case MessageButtons::YesNo: return kYesNo;
    case MessageButtons::RetryCancel: return kRetryCancel;
    }
    return kOK;
}

std::optional<int> ButtonResult(MessageButtons buttons, int position) {
    const auto results = ButtonResults(buttons);
    if (position < 1 || static_cast<std::size_t>(position) > results.size()) {
        return std::nullopt;
    }
    return results[static_cast<std::size_t>(position) - 1];
}

int DefaultButtonResult(const MessageRequest& request) {
    return ButtonResult(request.buttons, request.defaultButton).value_or(ButtonResults(request.buttons).front());
}

}  // namespace platform
