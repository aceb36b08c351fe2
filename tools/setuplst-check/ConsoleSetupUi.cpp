// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/setuplst-check/ConsoleSetupUi.h"

namespace setuplst_check {
namespace {

int GivingUpAnswer(platform::MessageButtons buttons) {
    using platform::MessageButtons;
    switch (buttons) {
    case MessageButtons::OK: return platform::IDOK;
    case MessageButtons::OKCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel: return platform::IDCANCEL;
    case MessageButtons::AbortRetryIgnore: return platform::IDABORT;
    case MessageButtons::YesNo: return platform::IDNO;
    }
    return platform::IDCANCEL;
}

}  // namespace

int ConsoleSetupUi::ShowMessage(std::string_view text, const setup::MessageStyle& style, std::string_view, int) {
    messages_ << text << '\n';
    return GivingUpAnswer(style.buttons);
}

setup::Flow<> ConsoleSetupUi::EndSetup(int exitCode) { return setup::Ended(setup::RunEnd{exitCode}); }

}  // namespace setuplst_check
