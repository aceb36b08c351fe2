// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/testing/FakeUserDefinedUnits.h"
#include "converter/shell/dfrmConvType.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "converter/engine/UnitTables.h"
#include "converter/system/qt/Twips.h"
#include "converter/system/qt/WindowBand.h"
#include "converter/system/testing/RecordingHelp.h"
#include "tests/support/ConverterDialogTesting.h"
#include "tests/converter/support/UserDefinedNames.h"

namespace quantavo {
namespace {

// The converter window's lists, and how often a type load emptied its boxes.
class CountingView {
public:
    // Counts every load, even one of the type already shown, which is how the tests tell a reload
    // from no load at all.
    void Show(const TypeLoaded& loaded) {
        ++boxesCleared;
        // Both lists offer the same units, so a single load fills the From and the To side alike.
        names = {loaded.lists.names, loaded.lists.names};
    }
    // at() throws for a list number other than 0 or 1. A negative number becomes a huge index in
    // the cast and throws as well.
    [[nodiscard]] int UnitListCount(int list) const {
        return static_cast<int>(names.at(static_cast<std::size_t>(list)).size());
    }

    int boxesCleared = 0;
    std::array<std::vector<std::string>, 2> names;
};

// Joins the dialog to a real catalogue, with doubles for the converter window, the help and the
// stored units. A load asked of the host goes through the catalogue into the view, so a test can
// check the current type and the lists it produced.
class ConvTypeDialog : public ::testing::Test {
protected:
    ConvTypeDialog() : catalogue(userDefined), dialog(catalogue, coordination, help) {
        // Set before the host is attached, so that the dialog never meets a host without a way to
        // load.
        host.loadConversionType = [this](int type) { view.Show(catalogue.LoadConversionType(type)); };
        dialog.AttachHost(host);
    }

    void Rename(int slot, const std::string& name) { testing::RenameUserDefinedType(catalogue, slot, name); }

    // Shows the dialog modally as the menu command does and runs `whileOpen` in it.
    void RunModal(const std::function<void()>& whileOpen) {
        // ShowModal blocks until the dialog closes, so the body has to run from within it. Bodies
        // that leave the dialog open, or leave early through a failed ASSERT, rely on the last
        // function, which cancels it.
        testing::RunModal(
            dialog, [this] { dialog.ShowModal(); }, whileOpen, [this] { dialog.cmdOK_Click(DialogButton::Cancel); });
    }

    QPushButton* Button(DialogButton button) {
        // The object name ends in the number of the enumerator, so Cancel is "cmdOK1". The result
        // is null if no such button exists.
        return dialog.findChild<QPushButton*>(QStringLiteral("cmdOK%1").arg(static_cast<int>(button)));
    }

    quantavo::testing::RecordingHelp help;
    // Each user-defined type holds one unit.
    testing::FakeUserDefinedUnits userDefined = [] {
        testing::FakeUserDefinedUnits units;
        // The same record goes into every slot. Its first field is the unit's name, the "unit"
        // that the lists show after a user-defined type is loaded.
        units.records.fill({"unit|1e+00|u"});
        return units;
    }();
    CountingView view;
    testing::RecordingConverterHost host;
    WindowCoordination coordination;
    Catalogue catalogue;
    // Last, because it is built from the catalogue, the coordination and the help above: they have
    // to exist before it and outlive it. The catalogue stands after userDefined for the same
    // reason.
    dfrmConvType dialog;
};

TEST_F(ConvTypeDialog, OpeningSelectsTheCurrentTypeAndFocusesOk) {
    // Loaded before opening, because the dialog marks whatever type is current when it is shown.
    host.LoadConversionType(ConvType::Temperature);
    RunModal([&] {
        EXPECT_TRUE(dialog.optConvType(ConvType::Temperature)->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), Button(DialogButton::OK));
        EXPECT_TRUE(coordination.ConvTypeDialogOpen());
    });
    // The flag must fall again on closing, or the rest of the program would take the dialog for
    // open.
    EXPECT_FALSE(coordination.ConvTypeDialogOpen());
}

// Help opens in a window of the dialog's own; coming back from it keeps what the user selected.
TEST_F(ConvTypeDialog, ReturningFromItsOwnWindowKeepsTheSelection) {
    host.LoadConversionType(ConvType::Linear);
    RunModal([&] {
        QRadioButton* mass = dialog.optConvType(ConvType::Mass);
        mass->setChecked(true);
        mass->setFocus();
        // The parent makes it a window of the dialog, which modality does not block, and the
        // window flag makes it a top-level window instead of a widget inside the dialog.
        QWidget helpWindow(&dialog, Qt::Window);
        helpWindow.show();
        helpWindow.activateWindow();
        // Activation is reported by the window system some time after the request, so it has to be
        // waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &helpWindow; }));
        // The flag follows activation and not visibility: the dialog is still on screen here but
        // is not the active window.
        EXPECT_FALSE(coordination.ConvTypeDialogOpen());
        helpWindow.close();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        EXPECT_TRUE(coordination.ConvTypeDialogOpen());
        // Coming back is an activation just like opening, but it must not repeat the opening
        // steps, which would select Linear again and move the focus to OK.
        EXPECT_TRUE(mass->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), mass);
    });
}

TEST_F(ConvTypeDialog, EnterReloadsTheSameTypeAndClearsTheConverter) {
    host.LoadConversionType(ConvType::Temperature);
    // Kept because loading Temperature above has already raised the count.
    const int clearedBefore = view.boxesCleared;
    // Emptied so that the count of units checked at the end can only come from a new load.
    view.names = {};
    RunModal([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::Temperature);
    // One more load although the type is unchanged: accepting the current type is still a way to
    // empty the converter's boxes.
    EXPECT_EQ(view.boxesCleared, clearedBefore + 1);
    EXPECT_EQ(view.UnitListCount(kFromList), static_cast<int>(BuiltInUnitRecords(ConvType::Temperature).size()));
}

TEST_F(ConvTypeDialog, DoubleClickOnPowerMakesItCurrentAndCloses) {
    host.LoadConversionType(ConvType::Linear);
    RunModal([&] {
        QRadioButton* power = dialog.optConvType(ConvType::Power);
        ASSERT_EQ(power->text(), QStringLiteral("&Power"));
        // The double click alone has to select, load and close; OK is never pressed.
        QTest::mouseDClick(power, Qt::LeftButton, {}, power->rect().center());
    });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::Power);
    EXPECT_EQ(catalogue.ConvTypeName(), "Power");
    // Checks the To list, where the Enter test checks the From list, so both sides are covered.
    EXPECT_EQ(view.UnitListCount(kToList), static_cast<int>(BuiltInUnitRecords(ConvType::Power).size()));
}

TEST_F(ConvTypeDialog, SwitchingToAUserDefinedTypeLoadsItsStoredUnits) {
    // Slots count from 0 like the constants, so slot 1 is UserDefined1.
    Rename(1, "Luminance");
    RunModal([&] {
        dialog.optConvType(ConvType::UserDefined1)->setChecked(true);
        Button(DialogButton::OK)->click();
    });
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::UserDefined1);
    EXPECT_EQ(catalogue.ConvTypeName(), "Luminance");
    EXPECT_EQ(view.names[kFromList], std::vector<std::string>{"unit"});
}

TEST_F(ConvTypeDialog, UserDefinedButtonsShowPlaceholdersUntilFirstShownThenTheNames) {
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        // The captions count from 1, so slot 0 reads "UD #1" and slot 3 reads "UD #4".
        EXPECT_EQ(dialog.optConvType(kFirstUserDefinedType + slot)->text(), QStringLiteral("UD #%1").arg(slot + 1));
    }
    // An empty body is enough, since it is the showing that replaces the placeholders.
    RunModal([] {});
    EXPECT_EQ(dialog.optConvType(ConvType::UserDefined2)->text(), QString::fromStdString(catalogue.UDTypeNames()[2]));

    Rename(2, "Radiation Dose");  // renamed in the editor meanwhile
    // The names must be read at each opening; captions kept from the first one would miss the
    // change.
    RunModal([&] {
        EXPECT_EQ(dialog.optConvType(ConvType::UserDefined2)->text(), QStringLiteral("Radiation Dose"));
        EXPECT_EQ(dialog.optConvType(ConvType::UserDefined2)->accessibleName(), QStringLiteral("Radiation Dose"));
    });
}

// Names as long as the editor takes (25 characters) are never cut off mid-letter.
TEST_F(ConvTypeDialog, AUserDefinedNameTooLongForItsButtonEndsInAnEllipsisAndIsWholeInItsTip) {
    const QString longName = QStringLiteral("Specific Heat Capacity/kg");
    Rename(3, longName.toStdString());
    Rename(2, "Dose");
    RunModal([&] {
        const QRadioButton* option = dialog.optConvType(ConvType::UserDefined3);
        // The size hint belongs to the shortened text. This check and the next go together: the
        // text fits its button, and the button was not widened past the edge of the frame to
        // achieve that.
        EXPECT_GE(option->width(), option->sizeHint().width()) << "what it shows fits";
        EXPECT_LE(option->geometry().right(), option->parentWidget()->contentsRect().right());
        EXPECT_TRUE(option->text().endsWith(QChar(0x2026))) << option->text().toStdString();
        // The whole name remains available in the tip and to screen readers. A name that fits,
        // like "Dose", gets no tip, as it would only repeat the caption.
        EXPECT_EQ(option->toolTip(), longName);
        EXPECT_EQ(option->accessibleName(), longName);
        EXPECT_EQ(dialog.optConvType(ConvType::UserDefined2)->text(), QStringLiteral("Dose"));
        EXPECT_TRUE(dialog.optConvType(ConvType::UserDefined2)->toolTip().isEmpty());
    });
    Rename(3, "Dose per kg");  // renamed in the editor meanwhile
    RunModal([&] {
        EXPECT_EQ(dialog.optConvType(ConvType::UserDefined3)->text(), QStringLiteral("Dose per kg"));
        // The tip of the long name must be taken away again, not just left unset for short names.
        EXPECT_TRUE(dialog.optConvType(ConvType::UserDefined3)->toolTip().isEmpty());
    });
}

// Cancel, Esc and the close box all leave the type as it was.
class ConvTypeDialogCancel : public ConvTypeDialog,
                             public ::testing::WithParamInterface<std::function<void(QDialog&)>> {};

TEST_P(ConvTypeDialogCancel, LeavesTheCurrentTypeAndSelectsItAgainNextTime) {
    host.LoadConversionType(ConvType::Linear);
    const int clearedBefore = view.boxesCleared;
    RunModal([&] {
        QRadioButton* mass = dialog.optConvType(ConvType::Mass);
        // Clicks at the left edge, on the round indicator. A radio button reacts only on its
        // indicator and caption, so the middle of a wide button with a short caption could miss.
        QTest::mouseClick(mass, Qt::LeftButton, {}, QPoint(4, mass->height() / 2));
        // Without a changed selection the cancelling would have nothing to discard and the test
        // would prove nothing.
        ASSERT_TRUE(mass->isChecked());
        GetParam()(dialog);
    });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::Linear);
    // The count shows that no load took place, which the type alone could not tell from a reload
    // of Linear.
    EXPECT_EQ(view.boxesCleared, clearedBefore);
    // The dialog object is reused, so Mass would still be checked if opening did not select the
    // current type anew.
    RunModal([&] { EXPECT_TRUE(dialog.optConvType(ConvType::Linear)->isChecked()); });
}

// The three ways of cancelling, in the order of the table below.
std::string CancelWayName(const ::testing::TestParamInfo<std::function<void(QDialog&)>>& info) {
    constexpr const char* kWays[] = {"cancel_button", "escape", "close_box"};
    // Picked by position because a std::function carries no name. A fourth way needs a fourth
    // entry here, or the index runs past the array.
    return kWays[info.index];
}

INSTANTIATE_TEST_SUITE_P(Ways, ConvTypeDialogCancel,
                         ::testing::Values([](QDialog& d) { d.findChild<QPushButton*>("cmdOK1")->click(); },
                                           [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                                           [](QDialog& d) { d.close(); }),
                         CancelWayName);

class ConvTypeDialogOnTop : public ConvTypeDialog, public ::testing::WithParamInterface<DialogButton> {};

TEST_P(ConvTypeDialogOnTop, IsTopmostWhileOpenAndHandsTheBandBackToTheConverter) {
    // Told before opening, so that the dialog already knows the setting when it is shown.
    coordination.AlwaysOnTopChanged(true);
    RunModal([&] {
        EXPECT_TRUE(platform::IsWindowTopmost(dialog));
        Button(GetParam())->click();
    });
    EXPECT_FALSE(platform::IsWindowTopmost(dialog));
    // Compares the whole log: the band is handed back exactly once, whether OK or Cancel closed
    // the dialog, and nothing else is asked of the host.
    EXPECT_EQ(host.calls, std::vector<std::string>{"topmost:on"});
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, ConvTypeDialogOnTop, ::testing::Values(DialogButton::OK, DialogButton::Cancel),
                         [](const ::testing::TestParamInfo<DialogButton>& info) {
                             return std::string(info.param == DialogButton::OK ? "ok" : "cancel");
                         });

TEST_F(ConvTypeDialog, WithoutAlwaysOnTopTheBandIsLeftAlone) {
    RunModal([&] { EXPECT_FALSE(platform::IsWindowTopmost(dialog)); });
    // With the setting off, not even a request to switch the band off may reach the converter.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ConvTypeDialog, HelpButtonAndF1AnywhereOpenTheDialogsTopic) {
    RunModal([&] {
        Button(DialogButton::Help)->click();
        // F1 is sent to an option and to a button to show that it works wherever the focus is.
        // Each must open the same topic as the Help button and leave the dialog open.
        QTest::keyClick(dialog.optConvType(ConvType::Power), Qt::Key_F1);
        QTest::keyClick(Button(DialogButton::OK), Qt::Key_F1);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(help.calls, (std::vector<std::string>{"context:5230", "context:5230", "context:5230"}));
}

// Position and width are in twips. The height is left out because all options share 255.
struct OptionCase {
    int index;
    const char* caption;
    int left;
    int top;
    int width;
};

TEST_F(ConvTypeDialog, OptionsStandInTwoAlphabeticalColumnsWithTheirAccessKeys) {
    // A sample of the options. The columns start at 210 and 2415 and the rows are 315 apart, so
    // Angle is in row 1, Mass at 2835 in row 9 and "UD #4" at 3465 in row 11.
    const OptionCase cases[] = {
        {ConvType::Angle, "A&ngle", 210, 315, 1800},
        {ConvType::FlowMassTime, "Flo&w (Mass/Time)", 210, 1575, 2010},
        {ConvType::FlowVolumeTime, "Flow (Volume/Time)", 210, 1890, 2175},
        {ConvType::Mass, "Ma&ss", 210, 2835, 1905},
        {ConvType::Power, "&Power", 210, 3150, 1800},
        {ConvType::Pressure, "&Pressure", 210, 3465, 1800},
        {ConvType::Temperature, "&Temperature", 2415, 315, 1800},
        {ConvType::Torque, "T&orque", 2415, 945, 1800},
        {ConvType::Volume, "&Volume", 2415, 1575, 2175},
        {ConvType::UserDefined0, "UD #1", 2415, 2520, 2175},
        {ConvType::UserDefined3, "UD #4", 2415, 3465, 2175},
    };
    for (const OptionCase& c : cases) {
        // Adds the caption to any failure below, which would otherwise not tell which option it
        // came from.
        SCOPED_TRACE(c.caption);
        QRadioButton* option = dialog.optConvType(c.index);
        EXPECT_EQ(option->objectName(), QStringLiteral("optConvType%1").arg(c.index));
        EXPECT_EQ(option->text(), QString::fromLatin1(c.caption));
        // The ampersand only marks the access key and must not reach a screen reader, so "A&ngle"
        // is read as "Angle".
        EXPECT_EQ(option->accessibleName(), QString::fromLatin1(c.caption).remove('&'));
        EXPECT_EQ(option->geometry(), platform::TwipsRect(c.left, c.top, c.width, 255));
        EXPECT_EQ(option->parentWidget()->objectName(), QStringLiteral("fraConvType"));
    }
}

TEST_F(ConvTypeDialog, IsAFixedSizeDialogWithoutMinimizeOrMaximize) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Conversion Types"));
    // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.size(), platform::TwipsSize(6315, 4110));
    // The mask gives a nonzero value if either button is present, so one check rules out both.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Button(DialogButton::OK)->isDefault());
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblUDTypes"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->text(), QStringLiteral("User-Defined Types:"));
}

}  // namespace
}  // namespace quantavo
