// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include "platform/testing/ScriptedMessageBox.h"

using platform::MessageButtons;
using platform::MessageIcon;
using quantavo::testing::ScriptedMessageBox;

// Drives the scripted message box as code under test would and checks its log. Answers queued with
// Answer are used first, then the default button replies; beeps and boxes share one event list,
// which is what proves their order.
TEST(ScriptedMessageBox, RecordsBoxesAndBeepsInOrderAndAnswersFromScript) {
    ScriptedMessageBox box;
    box.Answer(platform::MessageResult::No);
    box.Beep();
    EXPECT_EQ(box.Show({"Save?", "Save changes?", MessageIcon::Question, MessageButtons::YesNoCancel}),
              platform::MessageResult::No);
    // Script exhausted: the default button answers.
    EXPECT_EQ(box.Show({"Setup", "Retry?", MessageIcon::Exclamation, MessageButtons::AbortRetryIgnore, 2}),
              platform::MessageResult::Retry);
    EXPECT_EQ(box.beeps, 1);
    EXPECT_EQ(box.events, (std::vector<std::string>{"beep", "box:Save?", "box:Setup"}));
    EXPECT_EQ(box.Last().icon, MessageIcon::Exclamation);
}

TEST(ScriptedMessageBox, DefaultButtonOutsideTheBoxIsAnError) {
    ScriptedMessageBox box;
    // Default buttons count from 1, as 2 gave Retry above. An OK box has one button, so 2 has to
    // throw.
    EXPECT_THROW(box.Show({"t", "x", MessageIcon::None, MessageButtons::OK, 2}), std::out_of_range);
}
