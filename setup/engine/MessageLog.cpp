// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/MessageLog.h"

#include <algorithm>
#include <string>

#include "setup/engine/SetupTexts.h"

namespace setup {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

platform::MessageResult LoggedMessageBox::Show(const platform::MessageRequest& request) {
    // Boxes shown before the list named the application have no title; the log line still
    // says whose message it is, as the boxes shown apart from the setup title do.
    const auto title = Trimmed(request.title);
    std::string line = std::string(title.empty() ? LoadText(text::SetupMessage) : std::string(title)) + ": " +
                       std::string(Trimmed(request.text));
    const auto lineBreak = [](char c) { return c == '\n' || c == '\r'; };
    std::ranges::replace_if(line, lineBreak, ' ');  // one line per message
    log_ << line << '\n' << std::flush;
    return shown_.Show(request);
}

}  // namespace setup
