// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What the setup engine needs of the setup program's windows: message boxes, the busy
// pointer and the end of the run. The setup driver implements ISetupUi; tests use
// quantavo::testing::ScriptedSetupUi (setup/engine/testing/).
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "platform/MessageBox.h"

namespace setup {

// Exit codes of the setup program.
enum ExitCode : int {
    kExitUserCancel = 3,  // the user asked to exit
    kExitAbort = 4,       // Abort answered, or an unexpected error cancelled
    kExitFatal = 5,
    kExitSuccess = 6,
};

// Mouse pointer kinds understood by SetBusyPointer.
enum PointerKind : int {
    kPointerDefault = 0,
    kPointerHourglass = 11,
};

// Buttons, icon and default button of one message box.
struct MessageStyle {
    platform::MessageButtons buttons = platform::MessageButtons::OK;
    platform::MessageIcon icon = platform::MessageIcon::None;
    int defaultButton = 1;  // 1-based position among the buttons
};

// A run that is over: its final message has been shown and the program leaves with the code.
struct RunEnd {
    int exitCode;
    bool operator==(const RunEnd&) const = default;
};

// What a call that may end the run gives back: its value, or the end the run came to, which
// every caller hands on unchanged up to the driver.
template <typename T = void>
using Flow = tl::expected<T, RunEnd>;

[[nodiscard]] inline tl::unexpected<RunEnd> Ended(RunEnd end) { return tl::unexpected<RunEnd>(end); }
// The end a flow came to, handed on by a caller whose own value is of another type.
template <typename T>
[[nodiscard]] tl::unexpected<RunEnd> EndOf(const Flow<T>& flow) {
    return Ended(flow.error());
}

class ISetupUi {
public:
    virtual ~ISetupUi() = default;

    // Modal box; returns the button chosen. The pointer is
    // the normal arrow while the box is up and restored afterwards. textId is the number of
    // the text the box is about (one of NumberedBoxes), by which an answer file answers it;
    // 0 for a box no answer can name.
    virtual platform::MessageResult ShowMessage(std::string_view text, const MessageStyle& style,
                                                std::string_view title, int textId) = 0;

    // kPointerHourglass / kPointerDefault count busy requests up and down (see
    // BusyPointerCount); any other kind is shown directly.
    virtual void SetBusyPointer(int kind) = 0;

    // Codes 3 and 4 ask for confirmation first and give a value when the user declines (the
    // run goes on); every other path cleans up, shows the final message and gives the end.
    [[nodiscard]] virtual Flow<> EndSetup(int exitCode) = 0;
};

// Ends the run with the fatal code, whatever the implementation gave back.
[[nodiscard]] tl::unexpected<RunEnd> EndSetupFatally(ISetupUi& ui);

// The bookkeeping behind SetBusyPointer, shared by every implementation.
class BusyPointerCount {
public:
    // Applies one request; returns the pointer kind to show now.
    int Apply(int kind);
    [[nodiscard]] int BusyCount() const { return busyCount_; }

private:
    int busyCount_ = 0;
};

// The pointer the windows show.
class IPointerDisplay {
public:
    virtual ~IPointerDisplay() = default;
    virtual void ShowPointer(int kind) = 0;
};

// ShowMessage and SetBusyPointer over the platform's message box and the windows' pointer;
// the driver adds EndSetup.
class MessageBoxSetupUi : public ISetupUi {
public:
    MessageBoxSetupUi(platform::IMessageBox& boxes, IPointerDisplay& pointer) : boxes_(boxes), pointer_(pointer) {}

    platform::MessageResult ShowMessage(std::string_view text, const MessageStyle& style, std::string_view title,
                                        int textId) override;
    void SetBusyPointer(int kind) override;

private:
    platform::IMessageBox& boxes_;
    IPointerDisplay& pointer_;
    BusyPointerCount busy_;
    int shown_ = kPointerDefault;
};

}  // namespace setup
