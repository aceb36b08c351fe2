#include "platform/testing/ScriptedMessageBox.h"

#include <array>
#include <stdexcept>

namespace platform::testing {

int ButtonResult(MessageButtons buttons, int position) {
    static constexpr std::array<std::array<int, 3>, 6> results{{
        {IDOK, 0, 0},
        {IDOK, IDCANCEL, 0},
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, 0},
        {IDRETRY, IDCANCEL, 0},
    }};
    const auto& row = results.at(static_cast<std::size_t>(buttons));
    if (position < 1 || position > 3 || row[position - 1] == 0) {
        throw std::out_of_range("no such button");
    }
    return row[position - 1];
}

int ScriptedMessageBox::Show(const MessageRequest& request) {
    shown.push_back(request);
    events.push_back("box:" + request.title);
    if (answers_.empty()) {
        return ButtonResult(request.buttons, request.defaultButton);
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace platform::testing
