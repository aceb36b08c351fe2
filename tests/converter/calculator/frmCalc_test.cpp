// SPDX-License-Identifier: LicenseRef-Quantavo
// The calculator window on its own: keys, captions, the keyboard with its pressed look, the
// display colours, closing.
#include "converter/calculator/frmCalc.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "converter/system/qt/Twips.h"
#include "converter/system/testing/FakeClipboard.h"
#include "converter/system/testing/RecordingHelp.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tests/converter/calculator/RecordingConverter.h"
#include "tests/support/CaseName.h"
#include "tests/support/ConverterDialogTesting.h"
#include "tests/support/ScopedLocale.h"

namespace quantavo {
namespace {

using testing::RecordingConverter;

// Drives a real calculator window with mouse clicks and key events and checks what it shows and
// what it passes on. Every test gets a new window in SetUp, built on the recording doubles of the
// fixture, so counts such as beeps start afresh. Typed input goes to whichever widget holds the
// focus, which is why SetUp waits until the window is active. The keyboard and paste suites derive
// from the same fixture and run one table row per window.
class CalculatorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Held through a QPointer and not deleted here, because the window may destroy itself when
        // it is closed.
        calc_ = new frmCalc(converter, host, messages, help, clipboard, &owner_);
        calc_->show();
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences or
        // types into a window that never came up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(calc_));
        calc_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(calc_));
    }
    // Valid only while the window lives: once it has been destroyed, calc_ is null and this would
    // dereference it.
    frmCalc& Calc() { return *calc_; }
    QPushButton* Key(CalcKey key) { return Calc().TCButton(key); }
    void Click(CalcKey key) { QTest::mouseClick(Key(key), Qt::LeftButton); }
    // Typed where the keyboard focus is, as a user types.
    void Type(Qt::Key key, const QString& text = {}) {
        // Looked up afresh for each key, since the key before may have moved the focus. When
        // nothing has the focus the assertion leaves only this function, and the calling test goes
        // on.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(focus, &press);
        // The release goes to the widget that got the press, even if handling the press moved the
        // focus.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(focus, &release);
    }
    // Sends each character as its own press and release. Qt's key codes for ASCII are the codes of
    // the upper-case characters, so 'a' gives Key_A with the text "a" and '+' gives Key_Plus. Keys
    // without a printable character, such as Return or F2, have to go through Type.
    void TypeText(const QString& text) {
        for (const QChar c : text) {
            Type(static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
        }
    }
    // Found by object name among the window's children; null if there is none, so assert before
    // use.
    QTimer* Timer1() { return Calc().findChild<QTimer*>(QStringLiteral("Timer1")); }
    // Reads the colour from the palette, so no painting has to take place first.
    QColor CaptionColor(CalcKey key) { return Key(key)->palette().color(QPalette::ButtonText); }

    RecordingConverter converter;
    testing::RecordingConverterHost host;
    quantavo::testing::ScriptedMessageBox messages;
    quantavo::testing::RecordingHelp help;
    quantavo::testing::FakeClipboard clipboard;

private:
    // Declared after the doubles and therefore destroyed before them, so whatever goes down with
    // the owner can still reach them.
    QMainWindow owner_;
    QPointer<frmCalc> calc_;
};

TEST_F(CalculatorWindow, HasItsKeysAtTheirPlacesWithTheirCaptions) {
    EXPECT_EQ(Calc().windowTitle(), "Quantavo");
    // The search covers nested children too, so a button added anywhere in the window changes this
    // count.
    EXPECT_EQ(Calc().findChildren<QPushButton*>().size(), kCalcKeyCount);
    for (const CalcKey key : kAllCalcKeys) {
        ASSERT_NE(Key(key), nullptr) << IndexOf(key);
        EXPECT_EQ(Key(key)->objectName(), QStringLiteral("TCButton%1").arg(IndexOf(key)));
        // Captions such as a root sign or plus-minus say little when read aloud, so each key needs
        // a spoken name as well.
        EXPECT_FALSE(Key(key)->accessibleName().isEmpty()) << IndexOf(key);
    }
    EXPECT_EQ(Key(CalcKey::SquareRoot)->text(), QString(QChar(0x221A)));
    EXPECT_EQ(Key(CalcKey::ChangeSign)->text(), QString(QChar(0x00B1)));
    EXPECT_EQ(Key(CalcKey::ToConverter)->text(), "To &Converter");
    EXPECT_EQ(Key(CalcKey::Multiply)->text(), "x");
    // Twips are 1440 to the inch. At 96 dots per inch 15 of them make a pixel, so this key stands
    // at 16, 49 and measures 97 by 25 pixels.
    EXPECT_EQ(Key(CalcKey::ToConverter)->geometry(), platform::TwipsRect(240, 735, 1455, 375));
    EXPECT_EQ(Key(CalcKey::Equals)->geometry(), platform::TwipsRect(1440, 2280, 735, 375));
    EXPECT_EQ(Key(DigitKey(6))->geometry(), platform::TwipsRect(960, 1560, 375, 375));
    EXPECT_EQ(Key(CalcKey::Reciprocal)->geometry(), platform::TwipsRect(2280, 1920, 375, 375));
    EXPECT_EQ(Calc().findChild<QLabel*>("pnlResult")->geometry(), platform::TwipsRect(240, 240, 2415, 375));
    EXPECT_EQ(Calc().DisplayText(), "0");
}

TEST_F(CalculatorWindow, TheLongestNumbersShowWhole) {
    // 1 / 3 shown as -1.23456789012346E-100 is the widest text the display gets.
    TypeText("81");
    // F2 supplies the minus sign. 81 / 6561 is 1 / 81, or 0.012345679..., whose digits do not end
    // and so fill every place, while the row of zeros drives the exponent to three digits.
    Type(Qt::Key_F2);
    TypeText("/");
    TypeText(
        "65610000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000");
    Type(Qt::Key_Return);
    TypeText("*");
    TypeText("10");
    Type(Qt::Key_Return);
    const auto* display = Calc().findChild<QLabel*>("pnlResult");
    // Minus, one digit, the point, 14 decimals and the five characters of the exponent make 22.
    // Asserted first, because the width check below proves something only for the widest form.
    ASSERT_EQ(display->text().size(), 22) << display->text().toStdString();
    EXPECT_LE(display->fontMetrics().horizontalAdvance(display->text()), display->contentsRect().width());
    // After Return a digit starts a new entry, so the display now holds one character and must be
    // back at the size of the key captions.
    TypeText("5");
    EXPECT_EQ(display->font().pointSizeF(), Key(DigitKey(5))->font().pointSizeF()) << "short texts in the full face";
}

TEST_F(CalculatorWindow, ClicksComputeAndLeaveTheFocusOnEquals) {
    // Operations apply in the order they are entered: 2 + 3 gives 5, times 4 gives 20, where the
    // usual precedence would give 14.
    for (const CalcKey key :
         {DigitKey(2), CalcKey::Add, DigitKey(3), CalcKey::Multiply, DigitKey(4), CalcKey::Equals}) {
        Click(key);
    }
    EXPECT_EQ(Calc().DisplayText(), "20");
    Click(DigitKey(7));
    // A clicked key must not keep the focus, or a later Return would no longer meet the "=" key.
    EXPECT_EQ(QApplication::focusWidget(), Key(CalcKey::Equals));
}

struct KeyboardCase {
    // Distinct in each row and made of letters, digits and underscores, the form gtest demands of
    // parameterized test names.
    const char* name;
    // Key code and text are given apart because a keyboard delivers both. Return comes with "\r",
    // while function keys come with no text.
    std::vector<std::pair<Qt::Key, const char*>> keys;
    const char* display;
    const char* locale = "en_US";
};

class CalculatorKeyboard : public CalculatorWindow, public ::testing::WithParamInterface<KeyboardCase> {};

TEST_P(CalculatorKeyboard, TypedKeysSelectTheirKeys) {
    // Set when SetUp has already shown the window, so the comma rows need the window to heed the
    // locale as the key arrives.
    const testing::ScopedLocale locale(GetParam().locale);
    for (const auto& [key, text] : GetParam().keys) {
        Type(key, QString::fromUtf8(text));
    }
    EXPECT_EQ(Calc().DisplayText(), QString::fromUtf8(GetParam().display));
}

// Some rows need a second look. In "percent" the 10 is taken of the left operand, so 200 + 10% is
// 200 + 20 = 220. "space_presses_nothing" ends on 2 because a pressed "=" would show 4.
// "delete_leaves_error" types a 4 after Delete to prove that the error no longer blocks entry. In
// the last row the comma is dropped, so 1 and 5 join to 15.
const KeyboardCase kKeyboardCases[] = {
    {"enter_is_equals", {{Qt::Key_2, "2"}, {Qt::Key_Plus, "+"}, {Qt::Key_3, "3"}, {Qt::Key_Return, "\r"}}, "5"},
    {"equals_sign", {{Qt::Key_6, "6"}, {Qt::Key_Slash, "/"}, {Qt::Key_4, "4"}, {Qt::Key_Equal, "="}}, "1.5"},
    {"star_multiplies", {{Qt::Key_6, "6"}, {Qt::Key_Asterisk, "*"}, {Qt::Key_4, "4"}, {Qt::Key_Enter, "\r"}}, "24"},
    {"caret_is_power", {{Qt::Key_2, "2"}, {Qt::Key_AsciiCircum, "^"}, {Qt::Key_8, "8"}, {Qt::Key_Return, "\r"}}, "256"},
    {"minus_subtracts", {{Qt::Key_2, "2"}, {Qt::Key_Minus, "-"}, {Qt::Key_8, "8"}, {Qt::Key_Return, "\r"}}, "-6"},
    {"percent",
     {{Qt::Key_2, "2"},
      {Qt::Key_0, "0"},
      {Qt::Key_0, "0"},
      {Qt::Key_Plus, "+"},
      {Qt::Key_1, "1"},
      {Qt::Key_0, "0"},
      {Qt::Key_Percent, "%"}},
     "220"},
    {"point", {{Qt::Key_Period, "."}, {Qt::Key_5, "5"}}, "0.5"},
    {"f2_changes_sign", {{Qt::Key_5, "5"}, {Qt::Key_F2, ""}}, "-5"},
    {"f3_square_root", {{Qt::Key_8, "8"}, {Qt::Key_1, "1"}, {Qt::Key_F3, ""}}, "9"},
    {"f4_reciprocal", {{Qt::Key_8, "8"}, {Qt::Key_F4, ""}}, "0.125"},
    {"backspace", {{Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_Backspace, "\b"}}, "1"},
    {"delete_clears_entry", {{Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_Delete, "\x7f"}}, "0"},
    {"escape_clears_all",
     {{Qt::Key_1, "1"}, {Qt::Key_Slash, "/"}, {Qt::Key_0, "0"}, {Qt::Key_Return, "\r"}, {Qt::Key_Escape, "\x1b"}},
     "0"},
    {"delete_leaves_error",
     {{Qt::Key_1, "1"},
      {Qt::Key_Slash, "/"},
      {Qt::Key_0, "0"},
      {Qt::Key_Return, "\r"},
      {Qt::Key_Delete, "\x7f"},
      {Qt::Key_4, "4"}},
     "4"},
    {"space_presses_nothing", {{Qt::Key_2, "2"}, {Qt::Key_Plus, "+"}, {Qt::Key_2, "2"}, {Qt::Key_Space, " "}}, "2"},
    {"letters_select_nothing", {{Qt::Key_7, "7"}, {Qt::Key_A, "a"}, {Qt::Key_X, "x"}}, "7"},
    {"comma_is_the_point_where_the_locale_writes_one",
     {{Qt::Key_1, "1"}, {Qt::Key_Comma, ","}, {Qt::Key_5, "5"}},
     "1.5",
     "de_DE"},
    {"comma_selects_nothing_elsewhere", {{Qt::Key_1, "1"}, {Qt::Key_Comma, ","}, {Qt::Key_5, "5"}}, "15", "en_US"},
};

INSTANTIATE_TEST_SUITE_P(Calculator, CalculatorKeyboard, ::testing::ValuesIn(kKeyboardCases), testing::CaseName());

TEST_F(CalculatorWindow, SpaceDoesNotPressTheFocusedKey) {
    TypeText("2+2");  // the focus is on "="
    // Qt clicks a focused push button on Space, which here would work out 2+2 and show 4. Type
    // sends the release as well, the event on which that click would happen.
    Type(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(Calc().DisplayText(), "2");
    EXPECT_EQ(QApplication::focusWidget(), Key(CalcKey::Equals));
}

TEST_F(CalculatorWindow, TypedPlusShowsThePlusKeyPressedFor300Milliseconds) {
    TypeText("2");
    Type(Qt::Key_Plus, QStringLiteral("+"));
    // Type has already sent the release, so the pressed look comes from the timer and not from a
    // key being held.
    EXPECT_TRUE(Key(CalcKey::Add)->isDown());
    ASSERT_NE(Timer1(), nullptr);
    EXPECT_TRUE(Timer1()->isActive());
    EXPECT_EQ(Timer1()->interval(), kKeyShownMilliseconds);
    // Waiting runs the event loop, without which the timer could not fire. The 2000 ms are only an
    // upper limit, and the wait ends as soon as the key is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Key(CalcKey::Add)->isDown(); }, 2000));
    EXPECT_FALSE(Timer1()->isActive());
}

TEST_F(CalculatorWindow, NextKeyReleasesTheShownKeyAtOnce) {
    Type(Qt::Key_Plus, QStringLiteral("+"));
    // No event loop runs between the two keys, so the timer has no chance to fire and the plus key
    // can only be released by the handling of the 5.
    Type(Qt::Key_5, QStringLiteral("5"));
    EXPECT_FALSE(Key(CalcKey::Add)->isDown());
    EXPECT_TRUE(Key(DigitKey(5))->isDown());
}

TEST_F(CalculatorWindow, OperationKeysMoveTheWhiteCaption) {
    // White marks the operation that waits for its second operand. Typing "*" straight after "+"
    // replaces that operation, and the first digit of the operand turns all captions black again.
    TypeText("6+");
    EXPECT_EQ(CaptionColor(CalcKey::Add), QColor(Qt::white));
    EXPECT_EQ(CaptionColor(CalcKey::Multiply), QColor(Qt::black));
    TypeText("*");
    EXPECT_EQ(CaptionColor(CalcKey::Add), QColor(Qt::black));
    EXPECT_EQ(CaptionColor(CalcKey::Multiply), QColor(Qt::white));
    TypeText("2");
    for (const CalcKey key : kOperationKeys) {
        EXPECT_EQ(CaptionColor(key), QColor(Qt::black)) << IndexOf(key);
    }
}

TEST_F(CalculatorWindow, F8AndTheKeyHandTheDisplayToTheConverter) {
    TypeText("12.5");
    Type(Qt::Key_F8);
    Click(CalcKey::ToConverter);
    // One entry comes from F8 and one from the click. Handing over does not clear the display,
    // otherwise the second entry would differ.
    EXPECT_EQ(converter.received, (std::vector<std::string>{"12.5", "12.5"}));
    EXPECT_EQ(Calc().DisplayText(), "12.5");
}

// ---- the display: copied, pasted into, read aloud ----

TEST_F(CalculatorWindow, CtrlCCopiesTheShownValue) {
    TypeText("2+3*4=");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text, "20");
    // A beep is the sign of a refused action, so a copy that worked must be silent.
    EXPECT_EQ(messages.beeps, 0);
}

struct PasteCase {
    const char* name;
    const char* locale;
    const char* typedBefore;
    const char* clipboard;
    const char* display;  // after the paste
    // Typed after the paste to show that the pasted number really became an operand and was not
    // merely displayed.
    const char* typedAfter;
    const char* finalDisplay;
    int beeps;
};

class CalculatorPaste : public CalculatorWindow, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(CalculatorPaste, EntersANumberAsTypingItWould) {
    const testing::ScopedLocale locale(GetParam().locale);
    TypeText(QString::fromLatin1(GetParam().typedBefore));
    // Filled after the first keys, just before Ctrl+V, so that the paste has to read the clipboard
    // at that moment.
    clipboard.text = GetParam().clipboard;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Calc().DisplayText(), QString::fromLatin1(GetParam().display));
    EXPECT_EQ(QApplication::focusWidget(), Key(CalcKey::Equals));
    TypeText(QString::fromLatin1(GetParam().typedAfter));
    EXPECT_EQ(Calc().DisplayText(), QString::fromLatin1(GetParam().finalDisplay));
    // Counts the whole case, so the typing before and after the paste must be silent too.
    EXPECT_EQ(messages.beeps, GetParam().beeps);
}

// Blanks around a number are ignored: 7+ with " -3 " pasted gives 4. A paste replaces the entry,
// so 99 becomes 4 and not 994. Refused text leaves the display alone and beeps once. 1e999 is a
// number but exceeds the range of a double, so it is accepted and shows Overflow without a beep,
// whereas pasting while Overflow already shows is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, CalculatorPaste,
    ::testing::Values(PasteCase{"number", "en_US", "", "12.5", "12.5", "*2=", "25", 0},
                      PasteCase{"right_operand", "en_US", "7+", " -3 ", "-3", "=", "4", 0},
                      PasteCase{"replaces_the_entry", "en_US", "99", "4", "4", "+1=", "5", 0},
                      PasteCase{"after_a_result", "en_US", "2+3=", "1E+20", "1E+20", "=", "1E+20", 0},
                      PasteCase{"decimal_comma", "de_DE", "", "12,5", "12.5", "", "12.5", 0},
                      PasteCase{"comma_where_none_is_written", "en_US", "8", "12,5", "8", "", "8", 1},
                      PasteCase{"words", "en_US", "8", "abc", "8", "", "8", 1},
                      PasteCase{"empty", "en_US", "8", "", "8", "", "8", 1},
                      PasteCase{"beyond_the_double_range", "en_US", "", "1e999", "Overflow", "", "Overflow", 0},
                      PasteCase{"while_overflow_shows", "en_US", "1/0=", "5", "Overflow", "", "Overflow", 1}),
    testing::CaseName());

// Screen readers read the display's number as its text and as its value.
TEST_F(CalculatorWindow, TheDisplayOffersItsNumberAsTextAndValue) {
    TypeText("12.5");
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* display = QAccessible::queryAccessibleInterface(Calc().findChild<QLabel*>("pnlResult"));
    ASSERT_NE(display, nullptr);
    // The name stays a fixed label; the number is offered through the text and value interfaces
    // instead.
    EXPECT_EQ(display->text(QAccessible::Name), "Display");
    QAccessibleTextInterface* text = display->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 4);
    EXPECT_EQ(text->text(0, text->characterCount()), "12.5");
    EXPECT_TRUE(text->characterRect(0).isValid());
    QAccessibleValueInterface* value = display->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 12.5);
    // The interfaces fetched earlier are kept on purpose, since they must follow the display. With
    // Overflow showing, the value is an invalid variant and not 0 or the previous 12.5.
    TypeText("/0=");
    EXPECT_EQ(text->text(0, text->characterCount()), "Overflow");
    EXPECT_FALSE(value->currentValue().isValid());
}

TEST_F(CalculatorWindow, F9ClearsConverterAndCalculator) {
    TypeText("7+");
    Type(Qt::Key_F9);
    EXPECT_EQ(converter.clears, 1);
    EXPECT_EQ(Calc().DisplayText(), "0");
}

TEST_F(CalculatorWindow, ErrorKeysBeep) {
    TypeText("1/0=");
    EXPECT_EQ(Calc().DisplayText(), "Overflow");
    Type(Qt::Key_F8);
    TypeText("5");
    // F8 and the digit beep once each. The division that led to the error adds no beep, and F8
    // sends nothing to the converter.
    EXPECT_EQ(messages.beeps, 2);
    EXPECT_TRUE(converter.received.empty());
}

TEST_F(CalculatorWindow, ActivationTakesTheConverterReadoutColours) {
    // Changed while the calculator is already active, so the new colours can only arrive with
    // another activation. The second window takes the activation away to make one happen.
    host.fore = QColor(255, 255, 0);
    host.back = QColor(0, 0, 128);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Calc().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Calc()));
    const QPalette display = Calc().findChild<QLabel*>("pnlResult")->palette();
    EXPECT_EQ(display.color(QPalette::WindowText), host.fore);
    EXPECT_EQ(display.color(QPalette::Window), host.back);
}

TEST_F(CalculatorWindow, F1ShowsItsHelpTopic) {
    Type(Qt::Key_F1);
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(help.calls.empty());
    EXPECT_EQ(help.calls.back(), "context:" + std::to_string(kCalculatorHelpTopic));
}

TEST_F(CalculatorWindow, ClosingReportsAndDiscardsTheWindow) {
    QPointer<frmCalc> calc(&Calc());
    // Attached before the close, since a spy records only what is emitted after its creation.
    QSignalSpy unloaded(calc.data(), &frmCalc::unloaded);
    calc->close();
    EXPECT_EQ(unloaded.count(), 1);
    // The signal is counted straight after close(), but the window itself goes later, once pending
    // events are handled. The wait handles them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calc.isNull(); }, 2000));
}

}  // namespace
}  // namespace quantavo
