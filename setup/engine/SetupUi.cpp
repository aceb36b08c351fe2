// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/SetupUi.h"

namespace setup {

tl::unexpected<RunEnd> EndSetupFatally(ISetupUi& ui) {
    static_cast<void>(ui.EndSetup(kExitFatal));  // a fatal end is never taken back
    return Ended(RunEnd{kExitFatal});
}

int BusyPointerCount::Apply(int kind) {
    if (kind == kPointerHourglass) {
        ++busyCount_;
    } else if (kind == kPointerDefault) {
        // Two hourglass requests and one default leave a count of 1, so the hourglass stays;
        // surplus default requests stop at zero.
        if (busyCount_ > 0) {
            --busyCount_;
        }
    } else {
        return kind;
    }
    return busyCount_ > 0 ? kPointerHourglass : kPointerDefault;
}

platform::MessageResult MessageBoxSetupUi::ShowMessage(std::string_view text, const MessageStyle& style,
                                                       std::string_view title, int textId) {
    pointer_.ShowPointer(kPointerDefault);
    const platform::MessageResult result = boxes_.Show(
        {std::string(title), std::string(text), style.icon, style.buttons, style.defaultButton, textId});
    pointer_.ShowPointer(shown_);
    return result;
}

void MessageBoxSetupUi::SetBusyPointer(int kind) {
    shown_ = busy_.Apply(kind);
    pointer_.ShowPointer(shown_);
}

}  // namespace setup
