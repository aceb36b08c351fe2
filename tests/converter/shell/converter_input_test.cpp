// SPDX-License-Identifier: LicenseRef-Quantavo
// Which keys the converter window takes for itself before its controls see them.
#include "converter/shell/ConverterInput.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <string>

namespace quantavo {
namespace {

// Feeds single key presses to KeyShortcutOf and checks which command, if one at all, comes back. A
// case pairs a key and its modifiers with the expected command, and an empty command stands for a
// key that is left to the controls. No window is needed, since the function is handed just the key
// event.
struct ShortcutCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<KeyCommand> command;
    int accuracyIndex;
};

class WindowShortcutKeys : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(WindowShortcutKeys, AreRecognisedWithTheirModifiers) {
    const QKeyEvent key(QEvent::KeyPress, GetParam().key, GetParam().modifiers);
    const auto shortcut = KeyShortcutOf(key);

    // Stops here when only one side has a command. Past this line both have one or neither has, so
    // reading the expected command inside the branch is valid.
    ASSERT_EQ(shortcut.has_value(), GetParam().command.has_value());
    if (shortcut) {
        EXPECT_EQ(shortcut->command, *GetParam().command);
        EXPECT_EQ(shortcut->accuracyIndex, GetParam().accuracyIndex);
    }
}

constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;

// With Shift the index is the key's distance from F2, so F5 gives 3 and F8 gives 6. Ctrl adds
// seven to that: F2 gives 7 and F8 gives 13. Shift+F12 is 14, and the commands without a format
// leave the index at 0. The keypad modifier does not count, while Shift added to Ctrl+C makes it
// no shortcut.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowShortcutKeys,
    ::testing::Values(ShortcutCase{"shift_f2_first_fixed_format", Qt::Key_F2, kShift, KeyCommand::Accuracy, 0},
                      ShortcutCase{"shift_f8_last_fixed_format", Qt::Key_F8, kShift, KeyCommand::Accuracy, 6},
                      ShortcutCase{"ctrl_f2_first_scientific_format", Qt::Key_F2, kCtrl, KeyCommand::Accuracy, 7},
                      ShortcutCase{"ctrl_f8_last_scientific_format", Qt::Key_F8, kCtrl, KeyCommand::Accuracy, 13},
                      ShortcutCase{"shift_wins_over_ctrl", Qt::Key_F5, kShift | kCtrl, KeyCommand::Accuracy, 3},
                      ShortcutCase{"shift_f12_floating_decimal", Qt::Key_F12, kShift, KeyCommand::Accuracy, 14},
                      ShortcutCase{"plain_f2_is_no_shortcut", Qt::Key_F2, kNone, std::nullopt, 0},
                      ShortcutCase{"shift_f9_is_no_shortcut", Qt::Key_F9, kShift, std::nullopt, 0},
                      ShortcutCase{"ctrl_f12_is_no_shortcut", Qt::Key_F12, kCtrl, std::nullopt, 0},
                      ShortcutCase{"delete_clears", Qt::Key_Delete, kNone, KeyCommand::Clear, 0},
                      ShortcutCase{"f11_swaps", Qt::Key_F11, kNone, KeyCommand::Swap, 0},
                      ShortcutCase{"ctrl_c_copies_the_result", Qt::Key_C, kCtrl, KeyCommand::CopyResult, 0},
                      ShortcutCase{"ctrl_i_copies_the_input", Qt::Key_I, kCtrl, KeyCommand::CopyInput, 0},
                      ShortcutCase{"ctrl_v_pastes", Qt::Key_V, kCtrl, KeyCommand::Paste, 0},
                      ShortcutCase{"ctrl_shift_c_is_no_shortcut", Qt::Key_C, kCtrl | kShift, std::nullopt, 0},
                      ShortcutCase{"keypad_ctrl_v_still_pastes", Qt::Key_V, kCtrl | Qt::KeypadModifier,
                                   KeyCommand::Paste, 0},
                      ShortcutCase{"plain_c_is_typed", Qt::Key_C, kNone, std::nullopt, 0}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quantavo
