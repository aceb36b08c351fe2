/*
 * Flushes each message to the log before the wrapped box opens, then passes on the request with
 * its own line breaks intact.
 */
#include "setup/engine/MessageLog.h"

#include <algorithm>
#include <string>

namespace setup {

int LoggedMessageBox::Show(const platform::MessageRequest& request) {
    std::string line = request.title + ": " + request.text;
    const auto lineBreak = [](char c) { return c == '\n' || c == '\r'; };
    std::ranges::replace_if(line, lineBreak, ' ');  // one line per message
    log_ << line << '\n' << std::flush;
    return shown_.Show(request);
}

}  // namespace setup
