// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/ScriptedMessageBox.h"
#include "setup/engine/SetupUi.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "tests/setup/support/FlowOutcomes.h"

namespace setup {
namespace {

// Checks the parts of the setup user interface that the engine leans on: the counted busy pointer,
// ending setup, and message boxes. Small fakes stand in for the screen, recording pointers, boxes
// and exit codes so that a test can compare the whole sequence afterwards. Several tests depend on
// state carried from one call to the next, such as outstanding pointer requests or queued answers,
// so the order of their steps matters.
struct PointerStep {
    int kind;
    int shown;
    int count;
};

TEST(BusyPointerCount, HourglassWhileRequestsAreOutstanding) {
    BusyPointerCount busy;
    // One counter runs through all the steps, so a row's expectation depends on the rows before
    // it. Two hourglass requests need two default requests before the normal pointer returns.
    const std::vector<PointerStep> steps{
        {kPointerDefault, kPointerDefault, 0},  // never below 0
        {kPointerHourglass, kPointerHourglass, 1},
        {kPointerHourglass, kPointerHourglass, 2},
        {kPointerDefault, kPointerHourglass, 1},  // nested request still out
        {1, 1, 1},                                // another kind is shown directly
        {kPointerDefault, kPointerDefault, 0},
        {kPointerDefault, kPointerDefault, 0},
        {kPointerHourglass, kPointerHourglass, 1},
    };
    for (const PointerStep& step : steps) {
        // Apply changes the count, so it has to come before BusyCount is read.
        EXPECT_EQ(busy.Apply(step.kind), step.shown) << "kind " << step.kind;
        EXPECT_EQ(busy.BusyCount(), step.count) << "kind " << step.kind;
    }
}

// An implementation whose EndSetup goes on even for the fatal code.
class ReturningUi : public ISetupUi {
public:
    platform::MessageResult ShowMessage(std::string_view, const MessageStyle&, std::string_view, int) override {
        return platform::MessageResult::OK;
    }
    void SetBusyPointer(int) override {}
    Flow<> EndSetup(int exitCode) override {
        codes.push_back(exitCode);
        // An empty Flow means that the caller goes on.
        return {};
    }
    std::vector<int> codes;
};

TEST(EndSetupFatally, NeverGoesOnIntoTheEngine) {
    ReturningUi ui;
    const Flow<> ended = EndSetupFatally(ui);
    // The UI returned as if setup should continue, yet the result must still be an end with the
    // fatal code. The list below also shows that the UI was asked exactly once.
    EXPECT_EQ(ended, EndedWith(kExitFatal));
    EXPECT_EQ(ui.codes, std::vector<int>{kExitFatal});
}

TEST(ScriptedSetupUi, DeclinedExitGoesOnOnlyForConfirmableCodes) {
    quantavo::testing::ScriptedSetupUi ui;
    // Two refusals are queued. The fatal exit in between does not use one up, so the first abort
    // still meets the second refusal and only the next abort ends setup.
    ui.DeclineNextExit();
    ui.DeclineNextExit();
    EXPECT_EQ(ui.EndSetup(kExitUserCancel), GoesOn());
    EXPECT_EQ(ui.EndSetup(kExitFatal), EndedWith(kExitFatal));
    EXPECT_EQ(ui.EndSetup(kExitAbort), GoesOn());
    EXPECT_EQ(ui.EndSetup(kExitAbort), EndedWith(kExitAbort));
    // Declined requests are recorded too: 3 is the user's cancel, 5 the fatal exit and 4 each
    // abort.
    EXPECT_EQ(ui.endRequests, (std::vector<int>{3, 5, 4, 4}));
}

// Keeps the pointers in the order shown, so the last entry is the one now on display.
class RecordingPointer : public IPointerDisplay {
public:
    void ShowPointer(int kind) override { shown.push_back(kind); }
    std::vector<int> shown;
};

// Records the pointer shown while each box is up.
class PointerWatchingBox : public quantavo::testing::ScriptedMessageBox {
public:
    explicit PointerWatchingBox(const RecordingPointer& pointer) : pointer_(pointer) {}
    platform::MessageResult Show(const platform::MessageRequest& request) override {
        // Read before the scripted answer is fetched, while the box counts as up. The value -1
        // means that no pointer had been shown yet.
        pointerDuringBox.push_back(pointer_.shown.empty() ? -1 : pointer_.shown.back());
        return ScriptedMessageBox::Show(request);
    }
    std::vector<int> pointerDuringBox;

private:
    // Held by reference, so the pointer display must outlive the box.
    const RecordingPointer& pointer_;
};

// Supplies an EndSetup that simply goes on, leaving the inherited message and pointer handling as
// the part under test.
class TestMessageBoxUi : public MessageBoxSetupUi {
public:
    using MessageBoxSetupUi::MessageBoxSetupUi;
    Flow<> EndSetup(int) override { return {}; }
};

TEST(MessageBoxSetupUi, BoxGetsItsRequestAndTheNormalPointerWhileUp) {
    RecordingPointer pointer;
    PointerWatchingBox boxes(pointer);
    TestMessageBoxUi ui(boxes, pointer);
    ui.SetBusyPointer(kPointerHourglass);
    // The answer must be queued before ShowMessage, which asks for it while it runs.
    boxes.Answer(platform::MessageResult::Retry);
    const platform::MessageResult result = ui.ShowMessage(
        "Disk full", {platform::MessageButtons::AbortRetryIgnore, platform::MessageIcon::Exclamation, 2},
        "Quantavo Setup", 434);
    EXPECT_EQ(result, platform::MessageResult::Retry);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.Last().text, "Disk full");
    EXPECT_EQ(boxes.Last().title, "Quantavo Setup");
    EXPECT_EQ(boxes.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(boxes.Last().buttons, platform::MessageButtons::AbortRetryIgnore);
    EXPECT_EQ(boxes.Last().defaultButton, 2);
    EXPECT_EQ(boxes.Last().textId, 434) << "the number an answer file answers the box by";
    EXPECT_EQ(boxes.pointerDuringBox, std::vector<int>{kPointerDefault});
    EXPECT_EQ(pointer.shown.back(), kPointerHourglass) << "the busy pointer comes back after the box";
    // A single release is enough to reach the normal pointer, so showing the box has left no extra
    // busy request behind.
    ui.SetBusyPointer(kPointerDefault);
    EXPECT_EQ(pointer.shown.back(), kPointerDefault);
}

}  // namespace
}  // namespace setup
