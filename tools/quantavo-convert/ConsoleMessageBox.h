// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter's message boxes on a terminal: "Title: text" on standard error.
#include <cstdio>

#include "platform/MessageBox.h"

namespace quantavo::cli {

class ConsoleMessageBox : public platform::IMessageBox {
public:
    explicit ConsoleMessageBox(std::FILE* out) : out_(out) {}

    // Batch mode names the input line in front of each message ("line 7: ").
    void SetLineNumber(long line) { line_ = line; }

    // One line per message: a line break inside the text becomes a blank. Answers with the
    // default button, as nobody is there to choose.
    platform::MessageResult Show(const platform::MessageRequest& request) override;
    // A terminal bell would only disturb scripts.
    void Beep() override {}

private:
    std::FILE* out_;
    long line_ = 0;
};

}  // namespace quantavo::cli
