// SPDX-License-Identifier: LicenseRef-Quantavo
// Shows real QMessageBoxes on the offscreen platform, answers them like a user, and checks
// what the box looked like and which Windows code came back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/qt/QtMessageBox.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;

// Drives QtMessageBox through real modal boxes and compares what was on screen, and the result
// returned, with tables of expected values. A timer started before the blocking Show call finds
// the box, copies its properties into this record and then runs the test's answer, a click or a
// key press, which ends the call. The tests cover button sets, icons and text, the default button,
// Escape, and the choice of parent and topmost flag. The parent pointer is kept for comparison and
// is not dereferenced.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget* parent = nullptr;
    bool topmost = false;
};

// Waits for the modal box, records it, then lets `answer` close it.
platform::MessageResult ShowAndAnswer(platform::QtMessageBox& boxes, const MessageRequest& request, SeenBox& seen,
                                      const std::function<void(QMessageBox&)>& answer) {
    // Show does not return until the box is answered, so the answer has to come from a timer that
    // fires inside the box's own event loop. The lambda may capture locals by reference because
    // poll is destroyed when this function returns, and its connection goes with it.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Early ticks can come before the box is up; they do nothing and the next one, 10 ms
        // later, looks again.
        if (!box || !box->isVisible()) {
            return;
        }
        // Stopped before answering, so events processed during the answer cannot trigger a second
        // one. It also means that the answer must close the box, as no later tick will.
        poll.stop();
        // Copied before the answer runs, while the box is still open. The values follow the field
        // order of SeenBox. The default button is turned from a pointer into its enum value, which
        // stays meaningful once the box is gone.
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->standardButtons(),
                box->standardButton(box->defaultButton()),
                box->parentWidget(),
                box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
        answer(*box);
    });
    poll.start();
    return boxes.Show(request);
}

// Captures the button by value because the returned function runs after this call has ended. The
// button must be one the box shows, since box.button gives null for any other.
std::function<void(QMessageBox&)> Click(QMessageBox::StandardButton button) {
    return [button](QMessageBox& box) { box.button(button)->click(); };
}

// One row: the set requested, the Qt buttons expected on screen, the one to click and the result
// that click must give.
struct ButtonCase {
    MessageButtons buttons;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton clicked;
    platform::MessageResult result;
};

// A set appears once for each answer tried: AbortRetryIgnore has three rows, so Retry, Ignore and
// Abort are each told apart.
const ButtonCase kButtonCases[] = {
    {MessageButtons::OK, QMessageBox::Ok, QMessageBox::Ok, platform::MessageResult::OK},
    {MessageButtons::OKCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
     platform::MessageResult::Cancel},
    {MessageButtons::AbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     QMessageBox::Retry, platform::MessageResult::Retry},
    {MessageButtons::AbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     QMessageBox::Ignore, platform::MessageResult::Ignore},
    {MessageButtons::AbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     QMessageBox::Abort, platform::MessageResult::Abort},
    {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
     platform::MessageResult::No},
    {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
     platform::MessageResult::Yes},
    {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, platform::MessageResult::No},
    {MessageButtons::RetryCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
     platform::MessageResult::Retry},
};

TEST(QtMessageBox, ShowsTheButtonsAndAnswersWithTheWindowsCodeOfTheOneClicked) {
    platform::QtMessageBox boxes;
    for (const auto& c : kButtonCases) {
        SeenBox seen;
        // The default position stays 1 in all rows, so a row such as YesNoCancel with No clicked
        // shows that the result follows the click and not the default.
        const platform::MessageResult result = ShowAndAnswer(
            boxes, {"Title", "Text", MessageIcon::Question, c.buttons, 1}, seen, Click(c.clicked));
        EXPECT_EQ(seen.buttons, c.shown) << static_cast<int>(c.buttons);
        EXPECT_EQ(result, c.result) << static_cast<int>(c.buttons) << " clicked " << c.clicked;
    }
}

TEST(QtMessageBox, ShowsTitleTextWithLineBreaksAndIcon) {
    struct IconCase {
        MessageIcon icon;
        QMessageBox::Icon shown;
    };
    const IconCase icons[] = {{MessageIcon::None, QMessageBox::NoIcon},
                              {MessageIcon::Stop, QMessageBox::Critical},
                              {MessageIcon::Question, QMessageBox::Question},
                              {MessageIcon::Exclamation, QMessageBox::Warning},
                              {MessageIcon::Information, QMessageBox::Information}};
    platform::QtMessageBox boxes;
    for (const auto& c : icons) {
        SeenBox seen;
        ShowAndAnswer(boxes,
                      {"Display Overflow!", "The calculated result is too large\r\nand will be <b>reformatted</b>.",
                       c.icon, MessageButtons::OK, 1},
                      seen, Click(QMessageBox::Ok));
        EXPECT_EQ(seen.title, "Display Overflow!");
        // The CR LF pair of the request comes back as a single LF, while the tags stay in the text
        // as typed.
        EXPECT_EQ(seen.text, "The calculated result is too large\nand will be <b>reformatted</b>.");
        EXPECT_EQ(seen.icon, c.shown);
    }
}

// Positions count from 1 in the order of the set: for YesNoCancel, 2 means No and 3 means Cancel.
// Each row is checked twice, by the default button recorded and by the result of pressing Enter.
TEST(QtMessageBox, DefaultButtonIsTheOneAtTheGivenPosition) {
    struct DefaultCase {
        MessageButtons buttons;
        int position;
        QMessageBox::StandardButton expected;
        platform::MessageResult result;
    };
    const DefaultCase cases[] = {
        {MessageButtons::YesNoCancel, 1, QMessageBox::Yes, platform::MessageResult::Yes},
        {MessageButtons::YesNoCancel, 2, QMessageBox::No, platform::MessageResult::No},
        {MessageButtons::YesNoCancel, 3, QMessageBox::Cancel, platform::MessageResult::Cancel},
        {MessageButtons::YesNo, 2, QMessageBox::No, platform::MessageResult::No},
        {MessageButtons::AbortRetryIgnore, 2, QMessageBox::Retry, platform::MessageResult::Retry},
        {MessageButtons::OKCancel, 5, QMessageBox::Ok, platform::MessageResult::OK},  // no such position: the first
    };
    platform::QtMessageBox boxes;
    for (const auto& c : cases) {
        SeenBox seen;
        const platform::MessageResult result = ShowAndAnswer(
            boxes, {"T", "x", MessageIcon::Question, c.buttons, c.position}, seen,
            [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(seen.defaultButton, c.expected) << c.position;
        EXPECT_EQ(result, c.result) << "Enter presses the default button";
    }
}

// Cancel wins where the set has it, so YesNoCancel gives Cancel and not No; YesNo falls back to
// No, and a lone OK is its own answer. AbortRetryIgnore fits none of these and has no row.
TEST(QtMessageBox, EscapeAnswersCancelOrNoOrTheOnlyButton) {
    const std::pair<MessageButtons, platform::MessageResult> cases[] = {
        {MessageButtons::OK, platform::MessageResult::OK},
        {MessageButtons::OKCancel, platform::MessageResult::Cancel},
        {MessageButtons::YesNoCancel, platform::MessageResult::Cancel},
        {MessageButtons::YesNo, platform::MessageResult::No},
        {MessageButtons::RetryCancel, platform::MessageResult::Cancel}};
    platform::QtMessageBox boxes;
    for (const auto& [buttons, expected] : cases) {
        SeenBox seen;
        const platform::MessageResult result = ShowAndAnswer(
            boxes, {"T", "x", MessageIcon::Question, buttons, 1}, seen,
            [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(result, expected) << static_cast<int>(buttons);
    }
}

TEST(QtMessageBox, PlacesTheBoxOverItsOwnerWhileTheOwnerLives) {
    platform::QtMessageBox boxes;
    auto owner = std::make_unique<QWidget>();
    boxes.SetOwner(owner.get());
    SeenBox seen;
    ShowAndAnswer(boxes, {"T", "x", MessageIcon::None, MessageButtons::OK, 1}, seen, Click(QMessageBox::Ok));
    EXPECT_EQ(seen.parent, owner.get());

    // SetOwner is not called again, so the message box object itself has to notice that the widget
    // is gone.
    owner.reset();
    ShowAndAnswer(boxes, {"T", "x", MessageIcon::None, MessageButtons::OK, 1}, seen, Click(QMessageBox::Ok));
    EXPECT_EQ(seen.parent, nullptr) << "a closed owner window leaves the box on its own";
}

// Returns void because a failed ASSERT leaves only this function, not the calling test. The flag
// is set before show, since Qt hides a visible window whose flags change. Waiting for activation
// matters because the tests expect the active window to become the box's parent.
void ShowActive(QWidget& window, bool topmost) {
    window.setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A box that a topmost window cannot hide: a window manager stacks it over its owner, and in
// the topmost band over every topmost window.
TEST(QtMessageBox, WithoutAnOwnerGoesOverTheActiveWindowAndIntoTheBandWhileATopmostWindowIsShown) {
    // SetOwner is never called on this object, so the parent has to come from the active window.
    platform::QtMessageBox boxes;
    QWidget topmost;
    ShowActive(topmost, true);
    SeenBox seen;
    ShowAndAnswer(boxes, {"T", "x", MessageIcon::None, MessageButtons::OK, 1}, seen, Click(QMessageBox::Ok));
    EXPECT_EQ(seen.parent, &topmost);
    EXPECT_TRUE(seen.topmost);

    // Separates the two rules: the parent follows the active window, which is not topmost itself,
    // while the flag follows the topmost window still on screen.
    QWidget other;  // another window of the program, active while the topmost one stays shown
    ShowActive(other, false);
    ShowAndAnswer(boxes, {"T", "x", MessageIcon::None, MessageButtons::OK, 1}, seen, Click(QMessageBox::Ok));
    EXPECT_EQ(seen.parent, &other);
    EXPECT_TRUE(seen.topmost);

    // Hidden but not destroyed, so the flag has to depend on visibility and not on the mere
    // existence of a topmost window.
    topmost.hide();
    ShowAndAnswer(boxes, {"T", "x", MessageIcon::None, MessageButtons::OK, 1}, seen, Click(QMessageBox::Ok));
    EXPECT_FALSE(seen.topmost) << "no topmost window shown, no band";
}

}  // namespace
