// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/testing/FakeUserDefinedUnits.h"
#include "converter/settings/dfrmPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "converter/system/qt/WindowBand.h"
#include "converter/system/testing/RecordingHelp.h"
#include "tests/support/ConverterDialogTesting.h"
#include "platform/testing/ScriptedMessageBox.h"

namespace quantavo {
namespace {

// Drives the preferences dialog with recording helpers and checks what is only shown, what is
// committed and what reaches the converter. The fixture first puts the hidden dialog into the
// state a settings load leaves. RunModal then opens it and runs a test's steps inside, so the
// effects of OK or Cancel are mostly checked after it returns. Choosing a format changes the
// conversion at once, while the committed texts and the host change with OK, and Cancel puts the
// format back.
const QColor kGreen(0, 255, 0);
// Green on black are the colours the host starts with, so they are also what the sample shows
// until a test picks others.
const QColor kBlack(0, 0, 0);

class PrefsDialog : public ::testing::Test {
protected:
    PrefsDialog()
        : catalogue(userDefined), conversion(catalogue, messages), dialog(conversion, committed, coordination, help) {
        dialog.AttachHost(host);
        // Takes the place of the colour dialog: it records the colour it was started with and
        // hands out the next queued answer, where nullopt means cancelled. The queue must not be
        // empty, so a test has to supply one answer for each click on a colour button.
        dialog.SetColorChooser([this](const QColor& initial, QWidget*) {
            chooserStarts.push_back(initial);
            std::optional<QColor> answer = chooserAnswers.front();
            chooserAnswers.pop_front();
            return answer;
        });
        // What the settings load hands the hidden dialog.
        dialog.SetSampleColors(host.fore, host.back);
        dialog.SetSampleBold(committed.Bold());
        dialog.SetClearChecks(1, 1);
        // Also sets the conversion's active pattern. The default index is 14, which gives "General
        // Number".
        dialog.SelectFormat(committed.AccuracyIndex());
    }

    // Shows the dialog modally as the menu command does and runs `whileOpen` in it.
    void RunModal(const std::function<void()>& whileOpen) {
        // The last argument is the closing step. It cancels, so it commits nothing on behalf of a
        // test that leaves the dialog open.
        testing::RunModal(
            dialog, [this] { dialog.ShowModal(); }, whileOpen, [this] { dialog.cmdOK_Click(DialogButton::Cancel); });
    }

    template <typename T>
    T* Control(const char* name) {
        // Both the object name and the type must match, so a check box asked for as a push button
        // is not found. A miss is reported and null is still returned.
        T* control = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit* Sample() { return Control<QLineEdit>("txtReadout"); }
    QComboBox* Formats() { return Control<QComboBox>("cboFormat"); }
    void Click(const char* name) { Control<QAbstractButton>(name)->click(); }

    // Changes every part of the working state away from the defaults.
    void ChangeEverything() {
        // Answers are used in click order: yellow becomes the font colour and blue the background.
        chooserAnswers = {QColor(Qt::yellow), QColor(Qt::blue)};
        Click("cmdColor0");
        Click("cmdColor1");
        Click("optFontBold1");
        // Both boxes start ticked and a click toggles them, so this clears them only when called
        // from the default state.
        Click("chkClearUnitChg");
        Click("chkClearSwapChg");
        // Index 9 is the pattern "0.0000E+00", which shows the sample as 1.2312E+02.
        Formats()->setCurrentIndex(9);
    }

    // Members are built in the order of their declaration, and the later ones receive the earlier
    // ones: userDefined goes into catalogue, catalogue into conversion, and conversion, committed,
    // coordination and help into dialog. Keep that order when adding or moving a member.
    quantavo::testing::ScriptedMessageBox messages;
    quantavo::testing::RecordingHelp help;
    testing::FakeUserDefinedUnits userDefined;
    testing::RecordingConverterHost host;
    WindowCoordination coordination;
    CommittedPreferences committed;
    Catalogue catalogue;
    Conversion conversion;
    dfrmPrefs dialog;
    std::deque<std::optional<QColor>> chooserAnswers;
    std::vector<QColor> chooserStarts;
};

TEST_F(PrefsDialog, OpensWithTheFocusOnTheFirstControlTheUserActsOn) {
    RunModal([&] { EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("cmdColor0")); });
    // A second showing starts there again, wherever the focus was left.
    RunModal([&] {
        // Closes with the focus on the format list, so that the next showing has to move it back.
        Formats()->setFocus();
        dialog.cmdOK_Click(DialogButton::Cancel);
    });
    RunModal([&] { EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("cmdColor0")); });
}

// The last field is the object name of the option that Tab has to enter when the given weight is
// committed.
struct FontOptionCase {
    const char* name;
    bool bold;
    const char* entered;
};

// The fixture already derives from the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class TabbingIntoTheFontChoice : public PrefsDialog, public ::testing::WithParamInterface<FontOptionCase> {};

TEST_P(TabbingIntoTheFontChoice, LandsOnTheChosenOptionFromEitherSide) {
    // Set before opening, because the dialog takes its controls from the committed texts when it
    // is shown.
    committed.FontBold = GetParam().bold ? "True" : "False";
    RunModal([&] {
        Control<QPushButton>("cmdColor1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(GetParam().entered));
        // The two options form a single Tab stop: the next Tab goes on to the format list, and
        // going back enters the chosen option, not simply the nearest one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Formats()) << "one stop for the choice, then on";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(GetParam().entered));
    });
}

INSTANTIATE_TEST_SUITE_P(Options, TabbingIntoTheFontChoice,
                         ::testing::Values(FontOptionCase{"normal", false, "optFontBold0"},
                                           FontOptionCase{"bold", true, "optFontBold1"}),
                         [](const ::testing::TestParamInfo<FontOptionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PrefsDialog, TheArrowKeysStillMoveBetweenTheFontOptions) {
    RunModal([&] {
        Control<QRadioButton>("optFontBold0")->setFocus();
        // In a group of radio buttons an arrow key moves the focus and the choice together, so the
        // bold option is now checked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_TRUE(Control<QRadioButton>("optFontBold1")->isChecked());
        EXPECT_TRUE(Sample()->font().bold());
        // Enters the group again from outside to show that its Tab stop has moved along with the
        // new choice.
        Control<QPushButton>("cmdColor1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QRadioButton>("optFontBold1"));
    });
}

TEST_F(PrefsDialog, OpensWithTheDefaults) {
    RunModal([&] {
        EXPECT_EQ(Formats()->currentText(), QStringLiteral("Floating Decimal"));
        EXPECT_EQ(Sample()->text(), QStringLiteral("123.123456789"));
        EXPECT_EQ(dialog.SampleForeColor(), kGreen);
        EXPECT_EQ(dialog.SampleBackColor(), kBlack);
        EXPECT_TRUE(Control<QRadioButton>("optFontBold0")->isChecked());
        EXPECT_FALSE(Control<QRadioButton>("optFontBold1")->isChecked());
        EXPECT_FALSE(Sample()->font().bold());
        EXPECT_TRUE(Control<QCheckBox>("chkClearUnitChg")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>("chkClearSwapChg")->isChecked());
    });
    EXPECT_EQ(conversion.ResultFormat(), "General Number");
}

// The index is the position in the list and also the number that is stored as text when OK is
// pressed.
struct SampleCase {
    int index;
    const char* listText;
    const char* pattern;
    const char* sample;
};

TEST_F(PrefsDialog, SampleFollowsEveryFormatAtOnce) {
    const SampleCase cases[] = {
        {0, "Fixed: 2 Place Decimal", "0.00", "123.12"},
        {1, "Fixed: 3 Place Decimal", "0.000", "123.123"},
        {2, "Fixed: 4 Place Decimal", "0.0000", "123.1235"},
        {3, "Fixed: 5 Place Decimal", "0.00000", "123.12346"},
        {4, "Fixed: 6 Place Decimal", "0.000000", "123.123457"},
        {5, "Fixed: 7 Place Decimal", "0.0000000", "123.1234568"},
        {6, "Fixed: 8 Place Decimal", "0.00000000", "123.12345679"},
        {7, "Scientific: 2 Place Decimal", "0.00E+00", "1.23E+02"},
        {8, "Scientific: 3 Place Decimal", "0.000E+00", "1.231E+02"},
        {9, "Scientific: 4 Place Decimal", "0.0000E+00", "1.2312E+02"},
        {10, "Scientific: 5 Place Decimal", "0.00000E+00", "1.23123E+02"},
        {11, "Scientific: 6 Place Decimal", "0.000000E+00", "1.231235E+02"},
        {12, "Scientific: 7 Place Decimal", "0.0000000E+00", "1.2312346E+02"},
        {13, "Scientific: 8 Place Decimal", "0.00000000E+00", "1.23123457E+02"},
        {14, "Floating Decimal", "General Number", "123.123456789"},
    };
    // Ties the table to the list in both directions: an added format fails here until it gets a
    // case, and no case can name a missing entry.
    ASSERT_EQ(Formats()->count(), static_cast<int>(std::size(cases)));
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.listText);
        // No OK is needed, and the dialog is not even visible: the change of index alone updates
        // the sample and the conversion. The shown digits are rounded, so 123.123456789 becomes
        // 123.1235 with four places and 1.2312E+02 in the matching scientific format.
        Formats()->setCurrentIndex(c.index);
        EXPECT_EQ(Formats()->currentText(), QString::fromLatin1(c.listText));
        EXPECT_EQ(Sample()->text(), QString::fromLatin1(c.sample));
        EXPECT_EQ(conversion.ResultFormat(), c.pattern);
    }
}

TEST_F(PrefsDialog, OkCommitsAppliesAndConvertsTheShownResultAgain) {
    RunModal([&] {
        ChangeEverything();
        EXPECT_EQ(Sample()->text(), QStringLiteral("1.2312E+02"));
        EXPECT_TRUE(Sample()->font().bold());
        Click("cmdOK0");
    });
    EXPECT_FALSE(dialog.isVisible());
    // Comparing the whole list fixes the order, readout before convert, and rules out further
    // calls such as one about staying on top.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"readout", "convert"}));
    EXPECT_EQ(host.fore, QColor(Qt::yellow));
    EXPECT_EQ(host.back, QColor(Qt::blue));
    EXPECT_TRUE(host.boxesBold);
    // The committed values are texts with different forms: the weight is "True" or "False", a
    // cleared check box is "0" and the format is its index.
    EXPECT_EQ(committed.FontBold, "True");
    EXPECT_EQ(committed.ClrUnitChg, "0");
    EXPECT_EQ(committed.ClrSwapChg, "0");
    EXPECT_EQ(committed.AccFormat, "9");
    EXPECT_EQ(conversion.ResultFormat(), "0.0000E+00");
}

TEST_F(PrefsDialog, OkWithAnEmptyResultConvertsNothing) {
    host.resultEmpty = true;
    RunModal([&] {
        Formats()->setCurrentIndex(0);
        Click("cmdOK0");
    });
    // Colours and weight still go to the converter. Only the new conversion is left out when there
    // is no result to convert.
    EXPECT_EQ(host.calls, std::vector<std::string>{"readout"});
    EXPECT_EQ(committed.AccFormat, "0");
    EXPECT_EQ(conversion.ResultFormat(), "0.00");
}

// Cancel, Esc and the close box all return to the committed state.
class PrefsDialogCancel : public PrefsDialog, public ::testing::WithParamInterface<std::function<void(QDialog&)>> {};

TEST_P(PrefsDialogCancel, RestoresEverythingAndCommitsNothing) {
    // A copy, so it keeps the texts from before the dialog opened and can be compared with
    // whatever is there afterwards.
    const CommittedPreferences before = committed;
    RunModal([&] {
        ChangeEverything();
        GetParam()(dialog);
    });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.fore, kGreen);
    EXPECT_EQ(committed.FontBold, before.FontBold);
    EXPECT_EQ(committed.ClrUnitChg, before.ClrUnitChg);
    EXPECT_EQ(committed.ClrSwapChg, before.ClrSwapChg);
    EXPECT_EQ(committed.AccFormat, before.AccFormat);
    // The pattern had already changed while the dialog was open, so cancelling has to set it back
    // actively. Merely not committing would leave "0.0000E+00" in force.
    EXPECT_EQ(conversion.ResultFormat(), "General Number");
    // The hidden dialog shows the committed state again, ready for the accuracy keys.
    EXPECT_EQ(dialog.SelectedFormat(), 14);
    EXPECT_EQ(Sample()->text(), QStringLiteral("123.123456789"));
    EXPECT_EQ(dialog.SampleForeColor(), kGreen);
    EXPECT_EQ(dialog.SampleBackColor(), kBlack);
    EXPECT_FALSE(dialog.SampleBold());
    EXPECT_TRUE(Control<QRadioButton>("optFontBold0")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("chkClearUnitChg")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("chkClearSwapChg")->isChecked());
}

// The three ways of cancelling, in the order of the table below.
std::string CancelWayName(const ::testing::TestParamInfo<std::function<void(QDialog&)>>& info) {
    // Names are found by position, so a way added to the list below needs its name at the same
    // place here.
    constexpr const char* kWays[] = {"cancel_button", "escape", "close_box"};
    return kWays[info.index];
}

// Esc and closing the window do not press the button. A QDialog turns both into a rejection, so
// the restoring has to happen on that path as well.
INSTANTIATE_TEST_SUITE_P(Ways, PrefsDialogCancel,
                         ::testing::Values([](QDialog& d) { d.findChild<QPushButton*>("cmdOK1")->click(); },
                                           [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                                           [](QDialog& d) { d.close(); }),
                         CancelWayName);

TEST_F(PrefsDialog, ACancelledBackgroundNeverReachesTheConverter) {
    RunModal([&] {
        chooserAnswers = {QColor(Qt::red)};
        Click("cmdColor1");
        EXPECT_EQ(dialog.SampleBackColor(), QColor(Qt::red));
        Click("cmdOK1");
    });
    // Shows that the rejected red is gone from the sample when the dialog opens again.
    RunModal([&] { EXPECT_EQ(dialog.SampleBackColor(), kBlack); });

    // An accuracy shortcut key in the converter: select, then OK on the hidden dialog.
    dialog.SelectFormat(2);
    // OK hands the sample's colours to the converter even when only the format was meant to
    // change, so a red left over in the hidden dialog would come out here.
    dialog.cmdOK_Click(DialogButton::OK);
    EXPECT_EQ(host.back, kBlack);
    EXPECT_EQ(host.fore, kGreen);
}

TEST_F(PrefsDialog, ColourChooserStartsFromTheSampleAndItsCancelChangesNothing) {
    RunModal([&] {
        // One cancelled answer for each of the two buttons.
        chooserAnswers = {std::nullopt, std::nullopt};
        Click("cmdColor0");
        Click("cmdColor1");
        EXPECT_EQ(dialog.SampleForeColor(), kGreen);
        EXPECT_EQ(dialog.SampleBackColor(), kBlack);
        chooserAnswers = {QColor(Qt::white)};
        Click("cmdColor0");
        // The queue is replaced before each click, so this cancel follows an accepted white and
        // must leave white in place.
        chooserAnswers = {std::nullopt};
        Click("cmdColor0");
        EXPECT_EQ(dialog.SampleForeColor(), QColor(Qt::white));
    });
    // The last start is white and not green: the chooser begins with the colour in the sample,
    // including one that has not been committed.
    EXPECT_EQ(chooserStarts, (std::vector<QColor>{kGreen, kBlack, kGreen, QColor(Qt::white)}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PrefsDialog, OkWorksWhileTheDialogIsHidden) {
    dialog.SelectFormat(0);
    dialog.cmdOK_Click(DialogButton::OK);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(committed.AccFormat, "0");
    EXPECT_EQ(conversion.ResultFormat(), "0.00");
    // The same calls as from a visible dialog, so the accuracy keys can rely on the hidden one.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"readout", "convert"}));
    EXPECT_EQ(host.fore, kGreen);
    EXPECT_FALSE(host.boxesBold);
}

// Builds its own objects because the fixture's constructor selects a format, which would replace
// the pattern this test wants to see untouched.
TEST(PrefsDialogCreation, LeavesTheActiveFormatAlone) {
    quantavo::testing::ScriptedMessageBox messages;
    quantavo::testing::RecordingHelp help;
    testing::FakeUserDefinedUnits userDefined;
    Catalogue catalogue(userDefined);
    Conversion conversion(catalogue, messages);
    // Has to come before the dialog is built, so that a change made during construction would
    // show.
    conversion.SelectAccuracyFormat(1);  // "0.000"
    CommittedPreferences committed;
    WindowCoordination coordination;
    const dfrmPrefs dialog(conversion, committed, coordination, help);
    EXPECT_EQ(conversion.ResultFormat(), "0.000");
}

TEST_F(PrefsDialog, SelectingTheSameEntryAgainStillSetsItsPattern) {
    conversion.SelectAccuracyFormat(1);  // "0.000", chosen elsewhere meanwhile
    // The list still stands at index 14, and a combo box sends no change signal when it is given
    // its current index. SelectFormat must therefore set the pattern itself and not wait for the
    // signal.
    dialog.SelectFormat(dialog.SelectedFormat());
    EXPECT_EQ(conversion.ResultFormat(), "General Number");
}

TEST_F(PrefsDialog, StoredBoldAndClearTextsAreShownWhenOpened) {
    committed.FontBold = "True";
    committed.ClrUnitChg = "0";
    // Index 7 is "0.00E+00", hence the sample 1.23E+02 below. The text for the swap box is left
    // alone, so the two check boxes are seen to be read separately.
    committed.AccFormat = "7";
    RunModal([&] {
        EXPECT_TRUE(Control<QRadioButton>("optFontBold1")->isChecked());
        EXPECT_TRUE(dialog.SampleBold());
        EXPECT_FALSE(Control<QCheckBox>("chkClearUnitChg")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>("chkClearSwapChg")->isChecked());
        EXPECT_EQ(Sample()->text(), QStringLiteral("1.23E+02"));
    });
}

TEST_F(PrefsDialog, AlwaysOnTopKeepsTheConverterTopmostAfterOk) {
    // Given before the dialog opens, so that the dialog itself comes up topmost and not hidden
    // behind the converter.
    coordination.AlwaysOnTopChanged(true);
    RunModal([&] {
        EXPECT_TRUE(platform::IsWindowTopmost(dialog));
        Click("cmdOK0");
    });
    EXPECT_FALSE(platform::IsWindowTopmost(dialog));
    // The converter is made topmost again between taking over the readout and converting, once OK
    // has been given.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"readout", "topmost:on", "convert"}));
}

TEST_F(PrefsDialog, HelpButtonAndF1OpenThePreferencesTopic) {
    RunModal([&] {
        // This is the Help button. Although its name belongs with OK and Cancel, it must leave the
        // dialog open, as the visibility check below confirms.
        Click("cmdOK2");
        QTest::keyClick(Formats(), Qt::Key_F1);
        QTest::keyClick(Control<QCheckBox>("chkClearSwapChg"), Qt::Key_F1);
        EXPECT_TRUE(dialog.isVisible());
    });
    // The button and F1 on two different controls all ask for the same context number, so help
    // here belongs to the dialog and not to a single control.
    EXPECT_EQ(help.calls, (std::vector<std::string>{"context:5460", "context:5460", "context:5460"}));
}

TEST_F(PrefsDialog, ControlsCarryReadableNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"txtReadout", "Readout Sample"},
        {"fraSample", "Readout Sample"},
        {"cmdColor0", "Font Color..."},
        {"cmdColor1", "Background Color..."},
        {"optFontBold0", "Normal Font"},
        {"optFontBold1", "Bold Font"},
        {"chkClearUnitChg", "Clear converter with unit type change"},
        {"chkClearSwapChg", "Clear converter with unit type swap"},
        {"cmdOK0", "OK"},
        {"cmdOK1", "Cancel"},
        {"cmdOK2", "Help"},
        {"cboFormat", "Result Accuracy Format"},
    };
    for (const auto& [name, accessible] : cases) {
        // Asking for a plain QWidget finds a control of any class by its object name.
        QWidget* control = Control<QWidget>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->accessibleName(), QString::fromLatin1(accessible)) << name;
    }
    EXPECT_TRUE(Sample()->isReadOnly());
    EXPECT_FALSE(Formats()->isEditable());
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

}  // namespace
}  // namespace quantavo
