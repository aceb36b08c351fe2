// SPDX-License-Identifier: LicenseRef-Quantavo
// The calculator inside the running converter: the Tools item and the pop-up items, placement,
// the hand-over and total clear, the read-out colours, created only when first opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "converter/calculator/frmCalc.h"
#include "converter/settings/dfrmPrefs.h"
#include "converter/system/qt/Twips.h"
#include "tests/converter/support/RunningConverter.h"

namespace quantavo {
namespace {

// Works the calculator from the running converter's own menu items, button and keyboard, then
// checks both windows and the state they share. The calculator exists only while it is open, so
// tests fetch it through OpenCalculator or ask the window for it again after each toggle. Values
// travel from the calculator's keys to the input box and are converted there, which needs units
// chosen beforehand. Activating the converter afterwards is a step of its own, with effects that
// two of the tests check.
constexpr int kLinear = 0;

class CalculatorInConverter : public testing::RunningConverter {
protected:
    QAction* ToolsItem() { return Window().MenuItem(ToolsItem::QuantavoCalculator); }
    // The user picks units and is shown a conversion, so that a hand-over has something to convert.
    void ChooseUnits(const char* from, const char* to) {
        // The conversion type is loaded before the units are looked up in the two lists. A unit
        // that is not found gives index -1, which leaves the list without a selection, so a
        // misspelt name only shows up later in the result.
        Window().LoadConversionType(kLinear);
        for (const auto& [name, unit] : {std::pair{"cboUnit0", from}, std::pair{"cboUnit1", to}}) {
            auto* list = Window().findChild<QComboBox*>(QLatin1String(name));
            list->setCurrentIndex(list->findText(QLatin1String(unit)));
        }
    }
    frmCalc& OpenCalculator() {
        // The item is a toggle, so this opens the calculator only while it is closed. The returned
        // reference is good until the window closes.
        ToolsItem()->trigger();
        frmCalc* calc = Window().Calculator();
        EXPECT_NE(calc, nullptr);
        ActivateWindow(*calc);
        return *calc;
    }
};

TEST_F(CalculatorInConverter, IsNotCreatedAtStartUp) {
    EXPECT_EQ(Window().findChild<frmCalc*>(), nullptr);
    EXPECT_FALSE(ToolsItem()->isChecked());
}

TEST_F(CalculatorInConverter, ToolsItemOpensThenClosesWithItsCheckMark) {
    frmCalc& calc = OpenCalculator();
    EXPECT_TRUE(calc.isVisible());
    EXPECT_TRUE(ToolsItem()->isChecked());
    ToolsItem()->trigger();
    // The window may need the event loop to go away, so the test waits up to two seconds instead
    // of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().Calculator() == nullptr; }, 2000));
    EXPECT_FALSE(ToolsItem()->isChecked());
}

TEST_F(CalculatorInConverter, ClosingTheWindowTakesTheCheckMarkOff) {
    OpenCalculator().close();
    // Checked without waiting: closing the window itself must clear the mark, just as choosing the
    // item does.
    EXPECT_FALSE(ToolsItem()->isChecked());
    OpenCalculator();
    EXPECT_TRUE(ToolsItem()->isChecked()) << "it opens afresh";
}

TEST_F(CalculatorInConverter, PopUpItemsToggleLikeTheToolsItem) {
    Window().mnuPopInput_Click(PopInputItem::Calculator);
    EXPECT_NE(Window().Calculator(), nullptr);
    EXPECT_TRUE(ToolsItem()->isChecked());
    // Opened from one pop-up menu and closed from the other, which shows that both act on the same
    // calculator.
    Window().mnuPopResult_Click(PopResultItem::Calculator);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().Calculator() == nullptr; }, 2000));
    EXPECT_FALSE(ToolsItem()->isChecked());
}

TEST_F(CalculatorInConverter, PictureButtonTogglesLikeTheToolsItem) {
    auto* button = Window().findChild<QToolButton*>("cmdCalculator");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "Quantavo Calculator");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_NE(Window().Calculator(), nullptr);
    EXPECT_TRUE(ToolsItem()->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Window().Calculator(), nullptr);
    EXPECT_FALSE(ToolsItem()->isChecked());
}

TEST_F(CalculatorInConverter, OpensCentredUnderTheConverter) {
    const frmCalc& calc = OpenCalculator();
    const QRect converter = Window().frameGeometry();
    const QRect placed = calc.frameGeometry();
    constexpr int kFrameAllowance = 3;
    EXPECT_LE(std::abs(placed.center().x() - converter.center().x()), kFrameAllowance);
    // QRect::bottom() is the last row inside the rectangle, so one is added to reach the first row
    // below: a window at 100 with height 200 has bottom() 299 and ends before row 300. The 50
    // twips are the gap between the windows.
    EXPECT_NEAR(placed.top(), converter.bottom() + 1 + platform::TwipsToPixels(50), kFrameAllowance);
}

TEST_F(CalculatorInConverter, StaysOnTheScreenUnderAConverterAtItsBottom) {
    const QRect screen = Window().screen()->availableGeometry();
    // Puts the converter's middle at the right edge and its top ten pixels above the bottom one,
    // so the usual place, centred underneath, would lie off the screen both ways.
    Window().move(screen.right() - Window().frameGeometry().width() / 2, screen.bottom() - 10);
    const frmCalc& calc = OpenCalculator();
    EXPECT_TRUE(screen.contains(calc.frameGeometry())) << "placed at " << calc.x() << "," << calc.y();
}

TEST_F(CalculatorInConverter, ToConverterWith12Point5PutsItInTheInputAndConverts) {
    ChooseUnits("foot", "inch");
    frmCalc& calc = OpenCalculator();
    for (const CalcKey key : {DigitKey(1), DigitKey(2), CalcKey::Point, DigitKey(5), CalcKey::ToConverter}) {
        calc.TCButton_Click(key);
    }
    EXPECT_EQ(InputText(), "12.5");
    EXPECT_FALSE(ResultText().isEmpty());
    // 12.5 feet are 150 inches; comparing numbers leaves the formatting of the result open.
    EXPECT_EQ(ResultText().toDouble(), 150.0);
    EXPECT_EQ(calc.DisplayText(), "12.5");
    // The value is also saved along with its conversion type, not just written to the box.
    EXPECT_EQ(Program().Catalog().State().SavedInput(), "12.5");
    EXPECT_EQ(Program().Catalog().State().SavedInputType(), kLinear);

    ActivateWindow(Window());  // back in the converter: the handed-over value is converted again
    EXPECT_EQ(InputText(), "12.5");
    EXPECT_EQ(ResultText().toDouble(), 150.0);
}

TEST_F(CalculatorInConverter, TotalClearEmptiesTheConverterUntilItIsActivated) {
    ChooseUnits("foot", "inch");
    Box("txtInput")->setText("3");
    // Fills the result box, so that the clearing has both an input and a result to remove.
    Window().DoCalc();
    frmCalc& calc = OpenCalculator();
    calc.TCButton_Click(CalcKey::TotalClear);
    EXPECT_TRUE(InputText().isEmpty());
    EXPECT_TRUE(ResultText().isEmpty());
    // The clear stays pending until the converter is activated. That activation uses it up and
    // leaves the boxes empty, whereas after a hand-over it converts the value again.
    EXPECT_TRUE(Program().Coordination().ClearPending());
    ActivateWindow(Window());

    EXPECT_TRUE(InputText().isEmpty());
    EXPECT_FALSE(Program().Coordination().ClearPending());
}

TEST_F(CalculatorInConverter, PreferencesOkColoursTheDisplay) {
    // Opened before the preferences are confirmed, so the new colours must reach a calculator that
    // is already on screen.
    frmCalc& calc = OpenCalculator();
    Program().PrefsDialog().SetSampleColors(QColor(255, 0, 0), QColor(255, 255, 255));
    Program().PrefsDialog().cmdOK_Click(DialogButton::OK);
    const QPalette display = calc.findChild<QLabel*>("pnlResult")->palette();
    EXPECT_EQ(display.color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(display.color(QPalette::Window), QColor(255, 255, 255));
}

TEST_F(CalculatorInConverter, CtrlUInTheInputBoxOpensIt) {
    Box("txtInput")->setFocus();
    Box("txtInput")->setText("42");
    // Sent to the focused input box, where a line edit could take the key before the window's
    // shortcut does.
    QTest::keyClick(Box("txtInput"), Qt::Key_U, Qt::ControlModifier);
    EXPECT_NE(Window().Calculator(), nullptr);
    EXPECT_EQ(InputText(), "42") << "the line edit does not take the key for itself";
}

TEST_F(CalculatorInConverter, StaysOpenWhenTheConverterChangesItsBand) {
    frmCalc& calc = OpenCalculator();
    Window().MenuItem(OptionItem::AlwaysOnTop)->trigger();  // Always On Top
    // The second trigger puts the setting back, so the calculator has to survive the change in
    // both directions.
    Window().MenuItem(OptionItem::AlwaysOnTop)->trigger();
    EXPECT_TRUE(calc.isVisible());
    EXPECT_TRUE(ToolsItem()->isChecked());
    calc.TCButton_Click(DigitKey(8));
    calc.TCButton_Click(CalcKey::ToConverter);
    EXPECT_EQ(InputText(), "8");
}

TEST_F(CalculatorInConverter, OpenedAndClosedManyTimesLeavesNoWindowBehind) {
    for (int opening = 0; opening < 50; ++opening) {
        ToolsItem()->trigger();
        ToolsItem()->trigger();
    }
    // Closed windows may still be waiting for their deferred deletion; handling those events now
    // keeps them from being counted as children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window().findChildren<frmCalc*>().size(), 0);
    EXPECT_FALSE(ToolsItem()->isChecked());
}

}  // namespace
}  // namespace quantavo
