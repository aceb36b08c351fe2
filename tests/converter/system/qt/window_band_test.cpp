// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "converter/system/qt/WindowBand.h"

namespace {

// Checks that moving a window in and out of the topmost band changes nothing else the user would
// notice: place, visibility, activation and focus. The helper first brings a real window on screen
// and waits until it is active, because the comparison needs a settled state to start from.
struct ShownWindow {
    ShownWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QPushButton("First"));
        layout->addWidget(edit = new QLineEdit);
        window.setGeometry(100, 120, 300, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The second widget takes the focus, so a fall back to the first one would show.
        edit->setFocus();
    }
    QWidget window;
    QLineEdit* edit = nullptr;
};

TEST(WindowBand, EnteringAndLeavingTheBandKeepsPlaceActivationAndFocus) {
    ShownWindow shown;
    const QRect before = shown.window.geometry();
    // On comes first, so that leaving the band starts from a window that is in it.
    for (const bool on : {true, false}) {
        platform::SetWindowTopmost(shown.window, on);
        EXPECT_EQ(platform::IsWindowTopmost(shown.window), on);
        EXPECT_TRUE(shown.window.isVisible());
        EXPECT_EQ(shown.window.geometry(), before);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown.window));
        EXPECT_EQ(shown.window.focusWidget(), shown.edit);
    }
}

TEST(WindowBand, AHiddenWindowStaysHidden) {
    QWidget window;
    platform::SetWindowTopmost(window, true);
    EXPECT_TRUE(platform::IsWindowTopmost(window));
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
