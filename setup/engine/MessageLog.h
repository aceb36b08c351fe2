// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Every message of a run, with windows or without, is written to a log as one
// "Title: text" line before it is shown: whoever starts setup from a terminal can read
// afterwards what it said.
#include <ostream>

#include "platform/MessageBox.h"

namespace setup {

class LoggedMessageBox : public platform::IMessageBox {
public:
    LoggedMessageBox(platform::IMessageBox& shown, std::ostream& log) : shown_(shown), log_(log) {}

    platform::MessageResult Show(const platform::MessageRequest& request) override;
    void Beep() override { shown_.Beep(); }

private:
    platform::IMessageBox& shown_;
    std::ostream& log_;
};

}  // namespace setup
