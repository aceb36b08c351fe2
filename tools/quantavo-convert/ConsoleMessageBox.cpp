// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/ConsoleMessageBox.h"

#include <string>

#include "platform/MessageButtons.h"
#include "tools/quantavo-convert/Text.h"

namespace quantavo::cli {

namespace {
std::string OnOneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // the "\n" that follows becomes the blank
        }
        line += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return line;
}
}  // namespace

platform::MessageResult ConsoleMessageBox::Show(const platform::MessageRequest& request) {
    // The engine's texts name units and factors of the user's own data.
    const std::string title = EscapeControls(request.title);
    const std::string text = EscapeControls(OnOneLine(request.text));
    if (line_ > 0) {
        std::fprintf(out_, "line %ld: %s: %s\n", line_, title.c_str(), text.c_str());
    } else {
        std::fprintf(out_, "%s: %s\n", title.c_str(), text.c_str());
    }
    return platform::DefaultButtonResult(request);
}

}  // namespace quantavo::cli
