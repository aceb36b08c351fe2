// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/setuplst-check/ConsoleSetupUi.h"

namespace setuplst_check {
namespace {

// Stands in for a user at the setup's message boxes: ShowMessage writes the text to the stream and
// returns the answer chosen here from the box's buttons, ignoring title and text id. EndSetup asks
// nothing and wraps the exit code in an ended flow for its caller to pass on.
platform::MessageResult GivingUpAnswer(platform::MessageButtons buttons) {
    using platform::MessageButtons;
    switch (buttons) {
    case MessageButtons::OK: return platform::MessageResult::OK;
    case MessageButtons::OKCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel: return platform::MessageResult::Cancel;
    case MessageButtons::AbortRetryIgnore: return platform::MessageResult::Abort;
    case MessageButtons::YesNo: return platform::MessageResult::No;
    }
    return platform::MessageResult::Cancel;
}

}  // namespace

platform::MessageResult ConsoleSetupUi::ShowMessage(std::string_view text, const setup::MessageStyle& style,
                                                    std::string_view, int) {
    messages_ << text << '\n';
    return GivingUpAnswer(style.buttons);
}

setup::Flow<> ConsoleSetupUi::EndSetup(int exitCode) { return setup::Ended(setup::RunEnd{exitCode}); }

}  // namespace setuplst_check
