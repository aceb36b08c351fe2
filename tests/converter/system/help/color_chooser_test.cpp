// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/ColorChooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "converter/system/testing/RecordingHelp.h"

namespace platform {
namespace {

// Answers the chooser once it is the active modal window.
void WhenChooserOpens(const std::function<void(QDialog&)>& answer) {
    // ChooseColor hands back the choice as its result, so the test cannot act after the call. The
    // answer is arranged beforehand, and the timer delivers it from the event loop that runs while
    // the dialog is open.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->objectName() == QLatin1String("dlgColor")) {
            // Stopped before answering, so events handled during the answer cannot trigger a
            // second one. deleteLater is needed because the timer is still emitting its signal
            // here.
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(10);
}

QPushButton* ButtonOf(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

TEST(ColorChooser, StartsFromTheColourAndReturnsTheChosenOne) {
    quantavo::testing::RecordingHelp help;
    QColor shown;
    WhenChooserOpens([&](QDialog& dialog) {
        auto* picker = dialog.findChild<QColorDialog*>();
        // Read before the change below, so it holds the colour the dialog opened with.
        shown = picker->currentColor();
        picker->setCurrentColor(QColor(12, 34, 56));
        ButtonOf(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(ChooseColor(QColor(0, 255, 0), nullptr, help, 5460), QColor(12, 34, 56));
    EXPECT_EQ(shown, QColor(0, 255, 0));
}

TEST(ColorChooser, HelpOpensTheGivenTopicAndCancelChoosesNothing) {
    quantavo::testing::RecordingHelp help;
    WhenChooserOpens([&](QDialog& dialog) {
        ButtonOf(dialog, QDialogButtonBox::Help)->click();
        // A colour is picked before cancelling, so the empty result shows that Cancel drops even a
        // changed selection.
        dialog.findChild<QColorDialog*>()->setCurrentColor(Qt::red);
        ButtonOf(dialog, QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(ChooseColor(Qt::black, nullptr, help, 5460), std::nullopt);
    EXPECT_EQ(help.calls, std::vector<std::string>{"context:5460"});
}

}  // namespace
}  // namespace platform
