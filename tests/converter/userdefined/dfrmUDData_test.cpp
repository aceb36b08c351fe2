// SPDX-License-Identifier: LicenseRef-Quantavo
// The user-defined data editor's window, headless: its controls, keys, presses and help, and
// the editor opened from the converter window's menu over a real settings file.
#include "converter/userdefined/dfrmUDData.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "converter/engine/UnitTables.h"
#include "converter/shell/Application.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"
#include "converter/system/testing/RecordingHelp.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tests/converter/support/FakePlatform.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/converter/support/ProgramServices.h"
#include "tests/support/CaseName.h"
#include "tests/support/ConverterDialogTesting.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

using platform::MessageResult::No;
using platform::MessageResult::Yes;

// Drives the editor window as a user would, with real key, mouse, paste and input-method events,
// and checks the controls, the message boxes and the stored settings. The first fixture opens the
// editor alone over settings held in memory, with recorders standing in for message boxes, help
// and the converter window. Edits pass from the fields to the list and from the list to the
// settings, and the tests follow them through both steps. The second fixture starts the whole
// program over a settings file in a temporary directory and opens the editor as a modal dialog
// from the menu.
class UDDataWindow : public ::testing::Test {
protected:
    // The rows must be in the settings before the type names are loaded and the window is built,
    // since the window opens on them. They go in through Preset because tests below take an empty
    // settings log to mean that nothing was saved. The window has to be active before a test
    // starts, or the focus checks would fail.
    UDDataWindow() : storage(settings, messages), catalogue(storage) {
        settings.Preset("UserDefConv0", "UnitCount", "3");
        settings.Preset("UserDefConv0", "Unit0", "inch|0.0254|in");
        settings.Preset("UserDefConv0", "Unit1", "foot|0.3048|ft");
        settings.Preset("UserDefConv0", "Unit2", "nautical mile (Intl)|1852|nmi");
        catalogue.LoadUDTypeNames(settings);
        dialog = std::make_unique<dfrmUDData>(UDDataServices{storage, catalogue, messages}, coordination, help);
        dialog->AttachHost(host);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T>
    T* Control(const QString& name) {
        // A missing control is reported by name here. ASSERT_NE cannot be used, as it needs a
        // function that returns void.
        T* control = dialog->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // Field 0 is the unit's name, 1 its factor and 2 its abbreviation.
    QLineEdit* Field(int index) { return Control<QLineEdit>(QStringLiteral("txtEdit%1").arg(index)); }
    QLineEdit* SlotName(int slot) { return Control<QLineEdit>(QStringLiteral("txtConvType%1").arg(slot)); }
    // Button 0 applies the fields to the selected row, 1 adds a row, 2 inserts one and 3 deletes
    // one.
    QPushButton* RowButton(int index) { return Control<QPushButton>(QStringLiteral("cmdUpdate%1").arg(index)); }
    QListWidget* List() { return Control<QListWidget>(QStringLiteral("lstUnitData")); }
    void ClickRow(int row) {
        // The list's items are drawn on its viewport, so the click goes there. A real click,
        // unlike setting the row in code, also moves the focus and lets the editor refuse the
        // change.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(row)).center());
    }
    // Typed as a keyboard types, also the characters QTest has no key for.
    static void TypeText(QWidget* field, const QString& text) {
        // Goes by UTF-16 units, so a character outside the basic plane would arrive as two halves;
        // such characters are only pasted in these tests.
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(field, c.toLatin1());
                continue;
            }
            // The key code says nothing about the character; the field gets it from the event's
            // text alone.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
        }
    }
    // The user tabs or clicks into a field: its whole text is selected.
    void FocusField(int index) {
        Field(index)->setFocus();
        // Lets the event loop run once, so that work queued by the focus change is done before the
        // selection is read.
        QTest::qWait(1);
        // Tests rely on this selection: the next typed character replaces the old text instead of
        // adding to it.
        EXPECT_EQ(Field(index)->selectedText(), Field(index)->text());
    }

    // The order of these members matters. The storage is built on the settings and messages, the
    // catalogue on the storage, and the window on most of them, so it comes last and is destroyed
    // first.
    testing::MemorySettings settings;
    quantavo::testing::ScriptedMessageBox messages;
    quantavo::testing::RecordingHelp help;
    testing::RecordingConverterHost host;
    WindowCoordination coordination;
    UserDefinedStorage storage;
    Catalogue catalogue;
    std::unique_ptr<dfrmUDData> dialog;
};

TEST_F(UDDataWindow, OpensOnTheFirstSlotWithItsRowsInColumns) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("User-Defined Conversion Data"));
    EXPECT_TRUE(Control<QRadioButton>(QStringLiteral("optConvType0"))->isChecked());
    EXPECT_EQ(SlotName(0)->text(), QStringLiteral("User-Defined #1"));
    EXPECT_TRUE(SlotName(0)->isEnabled());
    EXPECT_FALSE(SlotName(1)->isEnabled());
    ASSERT_EQ(List()->count(), 3);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Field(0)->text(), QStringLiteral("inch"));
    EXPECT_EQ(Field(1)->text(), QStringLiteral("0.0254"));
    EXPECT_EQ(Field(2)->text(), QStringLiteral("in"));
    // Nothing has been edited yet, so there is nothing to apply to the row.
    EXPECT_FALSE(RowButton(0)->isEnabled());
    for (int button = 1; button < kRowButtonCount; ++button) {
        EXPECT_TRUE(RowButton(button)->isEnabled()) << button;
    }
    // The columns start within the list and one after the other, each wide enough for a few
    // characters of the list's font.
    const auto& stops = dialog->TabStops();
    // Measuring in average character widths keeps the limits valid whatever font the test machine
    // has.
    const int character = List()->fontMetrics().averageCharWidth();
    EXPECT_GT(stops[0], 8 * character);
    EXPECT_GT(stops[1], stops[0] + 8 * character);
    EXPECT_LT(stops[1], List()->viewport()->width() - 5 * character);
    EXPECT_EQ(List()->item(2)->toolTip(), QStringLiteral("nautical mile (Intl), 1852, nmi"));
}

TEST_F(UDDataWindow, AZeroTypedOverTheFactorEmptiesItAndAPointFiveStays) {
    FocusField(1);
    QTest::keyClick(Field(1), Qt::Key_0);
    // The zero is dropped without a beep: the single beep counted at the end belongs to the x.
    EXPECT_EQ(Field(1)->text(), QString());
    QTest::keyClicks(Field(1), QStringLiteral(".5"));
    EXPECT_EQ(Field(1)->text(), QStringLiteral(".5"));
    // An edit not yet applied turns the apply button on and the add button off.
    EXPECT_TRUE(RowButton(0)->isEnabled());
    EXPECT_FALSE(RowButton(1)->isEnabled());
    QTest::keyClicks(Field(1), QStringLiteral("x"));  // not a number key
    EXPECT_EQ(Field(1)->text(), QStringLiteral(".5"));
    EXPECT_EQ(messages.beeps, 1);
}

// What the settings file cannot hold never gets into a field: a typed character beeps, a
// pasted one shows as "?" at once.
struct FieldTextCase {
    const char* name;
    const char* field;
    const char* typed;  // UTF-8
    const char* pasted;
    const char* shown;
    int beeps;
};

class UDDataFieldText : public UDDataWindow, public ::testing::WithParamInterface<FieldTextCase> {};

TEST_P(UDDataFieldText, HoldsOnlyWhatTheSettingsFileCanHold) {
    auto* field = Control<QLineEdit>(QLatin1String(GetParam().field));
    field->setFocus();
    // Starts from an empty field, so the expected text is just what was typed and pasted. An empty
    // paste then adds nothing.
    field->clear();
    TypeText(field, QString::fromUtf8(GetParam().typed));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(GetParam().pasted));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(messages.beeps, GetParam().beeps);
}

// In the first case y, the euro sign and d go in, and the omega is refused with the one beep.
// Pasting never beeps. In the second case the emoji, though two UTF-16 units, becomes one question
// mark, while the accented e is kept. In the last case each control character, the line break's
// two included, becomes a question mark of its own. Its literal is split because a hex escape
// would otherwise take in the digit 2 after it.
INSTANTIATE_TEST_SUITE_P(
    Fields, UDDataFieldText,
    ::testing::Values(FieldTextCase{"abbreviation", "txtEdit2", "y\u20ACd\u03A9", "", "y\u20ACd", 1},
                      FieldTextCase{"pasted_abbreviation", "txtEdit2", "y", "\u03A9\U0001F600\u00E9", "y??\u00E9", 0},
                      FieldTextCase{"unit_name", "txtEdit0", "\u0101b", "\u4E2D", "b?", 1},
                      FieldTextCase{"type_name", "txtConvType0", "L\u2113", "\u2013\u2212", "L\u2013?", 1},
                      FieldTextCase{"pasted_factor", "txtEdit1", "", "2\u03A9", "2?", 0},
                      FieldTextCase{"pasted_control_characters", "txtEdit2", "",
                                    "1\x01"
                                    "2\x7F\r\n",
                                    "1?2???", 0}),
    testing::CaseName());

// An input method commits text without a key: the same rule as for a typed character.
TEST_F(UDDataWindow, AnInputMethodCharacterTheFileCannotHoldIsRefused) {
    FocusField(2);
    Field(2)->clear();
    // The first commit goes in silently; the second is refused and accounts for the one beep.
    for (const char* committed : {"\u00E9", "\u03A9"}) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(committed));
        QApplication::sendEvent(Field(2), &commit);
    }
    EXPECT_EQ(Field(2)->text(), QString::fromUtf8("\u00E9"));
    EXPECT_EQ(messages.beeps, 1);
}

// Typed, Enter, saved: the file holds what the list shows.
TEST_F(UDDataWindow, AnAbbreviationIsSavedAsShown) {
    FocusField(2);
    TypeText(Field(2), QString::fromUtf8("y\u20ACd\u03A9"));
    // Enter only carries the fields into the list; the settings change with the click on Save. The
    // same row is then tab-separated in the list and separated by bars in the settings, in both
    // places without the refused omega.
    QTest::keyClick(Field(2), Qt::Key_Return);
    Control<QPushButton>(QStringLiteral("cmdSave0"))->click();
    EXPECT_EQ(List()->item(0)->text(), QString::fromUtf8("inch\t0.0254\ty\u20ACd"));
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit0", ""), "inch|0.0254|y\u20ACd");
}

TEST_F(UDDataWindow, AZeroFactorKeepsItsRowAndSaysWhy) {
    FocusField(1);
    // The leading point gets the zero past the rule that empties a lone 0, so the field holds a
    // number equal to zero that only the check on leaving the row can catch.
    QTest::keyClicks(Field(1), QStringLiteral(".0"));
    ClickRow(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Factor Error");
    EXPECT_EQ(messages.Last().text, "The factor must be a number greater than zero.");
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Field(0)->text(), QStringLiteral("inch"));
    EXPECT_EQ(Field(1)->text(), QStringLiteral(".0"));
    EXPECT_TRUE(RowButton(0)->isEnabled());
    // The keyboard's way to another row is refused the same way.
    QTest::keyClick(List(), Qt::Key_Down);
    // The second box shows that the key press ran the check again and was not merely ignored.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Field(1)->text(), QStringLiteral(".0"));
}

TEST_F(UDDataWindow, ABlankTypeNameGetsItsOldNameBack) {
    SlotName(0)->setFocus();
    SlotName(0)->selectAll();
    QTest::keyClick(SlotName(0), Qt::Key_Backspace);
    EXPECT_EQ(SlotName(0)->text(), QString());
    Control<QPushButton>(QStringLiteral("cmdSave0"))->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Name Error");
    EXPECT_EQ(SlotName(0)->text(), QStringLiteral("User-Defined #1"));
    // The default passed here is empty, so a match proves that the name is really stored.
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType0", ""), "User-Defined #1");
}

// Where the locale writes "12,5", the factor field takes the comma as the decimal point.
struct CommaCase {
    const char* name;
    const char* locale;
    const char* typed;
    // An empty string leaves out the paste step.
    const char* pasted;
    const char* shown;
    int beeps;
};

class UDDataFactorComma : public UDDataWindow, public ::testing::WithParamInterface<CommaCase> {};

TEST_P(UDDataFactorComma, IsTheDecimalPointOnlyWhereTheLocaleWritesOne) {
    // The locale changes after the fixture has built the window, so the field has to follow the
    // locale in force when the key or paste arrives.
    const testing::ScopedLocale locale(GetParam().locale);
    FocusField(1);
    QTest::keyClicks(Field(1), QString::fromLatin1(GetParam().typed));
    // Without this check an empty paste over the selected text would wipe out what the typed cases
    // have just entered.
    if (*GetParam().pasted != '\0') {
        Field(1)->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(GetParam().pasted));
        QTest::keyClick(Field(1), Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(Field(1)->text(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(messages.beeps, GetParam().beeps);
    QTest::keyClick(Field(1), Qt::Key_Return);
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("inch\t%1\tin").arg(QString::fromLatin1(GetParam().shown)));
    Control<QPushButton>(QStringLiteral("cmdSave0"))->click();
    // The stored factor has a point whatever the locale, so the file reads the same on another
    // machine.
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit0", ""), std::string("inch|") + GetParam().shown + "|in");
}

// In German 2,5 becomes 2.5, and a second comma is refused with a beep because the point is
// already there. In English the comma itself is refused, so the same keys leave 25 and one beep.
INSTANTIATE_TEST_SUITE_P(Locales, UDDataFactorComma,
                         ::testing::Values(CommaCase{"german_typed", "de_DE", "2,5", "", "2.5", 0},
                                           CommaCase{"german_second_comma", "de_DE", "2,5,", "", "2.5", 1},
                                           CommaCase{"german_pasted", "de_DE", "", "12,5", "12.5", 0},
                                           CommaCase{"english_typed", "en_US", "2,5", "", "25", 1},
                                           CommaCase{"english_point", "en_US", "2.5", "", "2.5", 0}),
                         testing::CaseName());

TEST_F(UDDataWindow, EnterInAFieldAppliesTheRow) {
    FocusField(0);
    QTest::keyClicks(Field(0), QStringLiteral("thumb"));
    QTest::keyClick(Field(0), Qt::Key_Return);
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("thumb\t0.0254\tin"));
    // The button goes off again because the fields and the row now agree.
    EXPECT_FALSE(RowButton(0)->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

// Enter on a control that is no button runs no command, whichever button had the focus
// before; on a button it presses that button.
enum class EnterTarget { ListAfterAdd, OptionAfterDelete, SlotName, SaveButton };

struct EnterCase {
    const char* name;
    EnterTarget target;
    bool saves;
};

class UDDataEnter : public UDDataWindow, public ::testing::WithParamInterface<EnterCase> {
protected:
    // Finds a button by its object name, since these cases need both the row buttons and the save
    // buttons.
    QPushButton* Button(const char* name) { return Control<QPushButton>(QLatin1String(name)); }
    // The user's steps up to the control that then gets the Enter.
    QWidget* FocusTarget(EnterTarget target) {
        switch (target) {
        case EnterTarget::ListAfterAdd:
            // The mouse press makes Add the last button used, and Shift+Tab then moves the focus
            // without another click. The test body checks that the focus did reach the list.
            QTest::mouseClick(Button("cmdUpdate1"), Qt::LeftButton);
            QTest::keyClick(Button("cmdUpdate1"), Qt::Key_Backtab);
            return List();
        case EnterTarget::OptionAfterDelete: {
            QTest::mouseClick(Button("cmdUpdate3"), Qt::LeftButton);
            auto* option = Control<QRadioButton>(QStringLiteral("optConvType0"));
            option->setFocus();
            return option;
        }
        case EnterTarget::SlotName: SlotName(0)->setFocus(); return SlotName(0);
        case EnterTarget::SaveButton: Button("cmdSave0")->setFocus(); return Button("cmdSave0");
        }
        // Reached only by a value outside the enum; the switch returns for the four named ones.
        return nullptr;
    }
};

TEST_P(UDDataEnter, SavesOnlyWhenSaveHasTheFocus) {
    // Leaves a rename unsaved, so that a save set off by mistake would have something to write and
    // would show in the log.
    QTest::keyClicks(SlotName(0), QStringLiteral(" s"));
    QWidget* target = FocusTarget(GetParam().target);
    // QTest sends the key to the given widget whether or not it has the focus, so the focus has to
    // be checked first for the case to mean anything.
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(!settings.log.empty(), GetParam().saves);
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Targets, UDDataEnter,
                         ::testing::Values(EnterCase{"list_after_add", EnterTarget::ListAfterAdd, false},
                                           EnterCase{"option_after_delete", EnterTarget::OptionAfterDelete, false},
                                           EnterCase{"slot_name", EnterTarget::SlotName, false},
                                           EnterCase{"save_button", EnterTarget::SaveButton, true}),
                         testing::CaseName());

TEST_F(UDDataWindow, ClickingAnotherRowAfterAChangeAsksToUpdateTheList) {
    FocusField(1);
    QTest::keyClicks(Field(1), QStringLiteral("2.5"));
    // The answer must be queued before the click, because the question comes up while the click is
    // being handled.
    messages.Answer(platform::MessageResult::No);
    ClickRow(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Update the List?");
    // No drops the typed 2.5 and still moves to the clicked row.
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("inch\t0.0254\tin"));
    EXPECT_EQ(List()->currentRow(), 2);
    EXPECT_EQ(Field(0)->text(), QStringLiteral("nautical mile (Intl)"));
    EXPECT_EQ(QApplication::focusWidget(), Field(0));

    FocusField(1);
    QTest::keyClicks(Field(1), QStringLiteral("1853"));
    messages.Answer(platform::MessageResult::Yes);
    ClickRow(1);
    // Yes writes to the row being left, row 2, and not to the clicked row 1.
    EXPECT_EQ(List()->item(2)->text(), QStringLiteral("nautical mile (Intl)\t1853\tnmi"));
    EXPECT_EQ(List()->currentRow(), 1);
}

TEST_F(UDDataWindow, DeletingDownToOneRowThenDeleteShowsTheError) {
    RowButton(3)->click();
    RowButton(3)->click();
    EXPECT_EQ(List()->count(), 1);
    // Going from three rows to one passes without a question or a warning; only the last row is
    // protected.
    EXPECT_TRUE(messages.shown.empty());
    RowButton(3)->click();
    // The events list keeps the order, so the beep has to come before the box.
    EXPECT_EQ(messages.events, (std::vector<std::string>{"beep", "box:Delete Error"}));
    EXPECT_EQ(List()->count(), 1);
}

TEST_F(UDDataWindow, TheOptionButtonsSwitchSlotsAndAskAboutARename) {
    QTest::keyClicks(SlotName(0), QStringLiteral(" s"));
    EXPECT_EQ(SlotName(0)->text(), QStringLiteral("User-Defined #1 s"));
    messages.Answer(platform::MessageResult::Yes);
    Control<QRadioButton>(QStringLiteral("optConvType1"))->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    // The question quotes the old name, not the one just typed.
    EXPECT_NE(messages.Last().text.find("'User-Defined #1'"), std::string::npos);
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType0", ""), "User-Defined #1 s");
    EXPECT_TRUE(SlotName(1)->isEnabled());
    EXPECT_FALSE(SlotName(0)->isEnabled());
    // The fixture sets up no units for this slot, so it opens with a single default row.
    EXPECT_EQ(List()->count(), 1);
    EXPECT_EQ(Field(0)->text(), QStringLiteral("Unit0"));
}

TEST_F(UDDataWindow, F1AndTheHelpButtonOpenTheEditorsTopic) {
    QTest::keyClick(Field(2), Qt::Key_F1);
    QTest::keyClick(List(), Qt::Key_F1);
    Control<QPushButton>(QStringLiteral("cmdSave3"))->click();
    // The field, the list and the help button all have to lead to the same topic, one call each.
    EXPECT_EQ(help.calls, (std::vector<std::string>{"context:5450", "context:5450", "context:5450"}));
}

TEST_F(UDDataWindow, EscapeAsksAboutUnsavedChangesLikeClose) {
    // Adding a row is the unsaved change that makes Escape ask.
    RowButton(1)->click();
    messages.Answer(platform::MessageResult::No);
    QTest::keyClick(List(), Qt::Key_Escape);
    EXPECT_EQ(messages.Last().title, "Save Changes?");
    EXPECT_FALSE(dialog->isVisible());
    // No closes the window without a single write to the settings.
    EXPECT_TRUE(settings.log.empty());
}

TEST_F(UDDataWindow, InsertPutsANewRowBeforeTheSelectedOneAndFocusesItsName) {
    ClickRow(1);
    RowButton(2)->click();
    ASSERT_EQ(List()->count(), 4);
    // The new row takes index 1 and pushes the old row 1 down to 2. The focus goes to its name,
    // ready to be typed over.
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("New Unit Type\t1.000\tNew Abbr."));
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), Field(0));
    EXPECT_EQ(Field(0)->text(), QStringLiteral("New Unit Type"));
}

// Closing hands the topmost band back to the converter window while Always On Top is on.
TEST_F(UDDataWindow, ClosingReturnsTheTopmostBandToTheConverter) {
    coordination.AlwaysOnTopChanged(true);
    // Nothing was edited, so closing asks no question and the host's only call is the one for the
    // band.
    Control<QPushButton>(QStringLiteral("cmdSave2"))->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(host.calls, std::vector<std::string>{"topmost:on"});
}

// ---- opened from the converter window ----

class UDDataFromConverter : public ::testing::Test, protected quantavo::testing::FakePlatform {
protected:
    void SetUp() override {
        // The variable is set before the program is built, so the program starts with it pointing
        // at the temporary directory.
        qputenv("QUANTAVO_WINDIR", QByteArray::fromStdString(directory.path().string()));
        program = std::make_unique<Application>(quantavo::testing::ProgramServices(settings, *this));
        program->Start();
        ActivateConverter();
    }
    void TearDown() override {
        // The program goes first, while the variable, the settings and the directory it was
        // started with are still there.
        program.reset();
        qunsetenv("QUANTAVO_WINDIR");
    }
    void ActivateConverter() {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->Window()));
        program->Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->Window()));
    }
    // Opens the editor from its menu item and runs `whileOpen` in it; the dialog is modal, so a
    // timer armed before the command finds it.
    void RunEditor(const std::function<void(QWidget&)>& whileOpen) {
        // The timer's function holds a reference to this local. That works because triggering the
        // menu item does not return until the modal dialog has closed.
        bool ran = false;
        auto* timer = new QTimer(&program->Window());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, whileOpen, &ran] {
            // The timer repeats every 10 ms and does nothing until the editor is the active modal
            // window.
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog->objectName() != QLatin1String("dfrmUDData")) {
                return;
            }
            // Stopped before the callback, whose own event handling could otherwise fire the timer
            // again and run the callback twice.
            timer->stop();
            // Deletion is put off because the function now running belongs to this timer's
            // connection.
            timer->deleteLater();
            whileOpen(*dialog);
            ran = true;
            // A callback may leave the editor open, and the trigger call below would then never
            // return, so it is closed here.
            if (dialog->isVisible()) {
                dialog->findChild<QPushButton*>(QStringLiteral("cmdSave2"))->click();
            }
        });
        timer->start(10);
        program->Window().MenuItem(ConvTypeItem::UserDefinedDataSetup)->trigger();
        // Fails the test if the editor never came up, since the checks inside the callback would
        // then have been skipped unnoticed.
        EXPECT_TRUE(ran);
        ActivateConverter();
    }
    static void Click(QWidget& dialog, const char* name) {
        dialog.findChild<QPushButton*>(QLatin1String(name))->click();
    }
    [[nodiscard]] std::filesystem::path IniFile() const { return directory.path() / "quantavo.ini"; }

    // Declared first because the settings take their path from it, and so removed only after they
    // are gone.
    quantavo::testing::TempDirectory directory{"quantavo-uddata"};
    platform::ProfileService profiles;
    platform::ProfileSettings settings{profiles, IniFile()};
    std::unique_ptr<Application> program;
};

TEST_F(UDDataFromConverter, SavingTheConvertersCurrentTypeWarnsAfterTheDialogCloses) {
    // The converter has to be showing the type that is about to be edited; the next test covers
    // the case where it is not.
    program->Window().LoadConversionType(kFirstUserDefinedType);
    RunEditor([&](QWidget& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtConvType0")), QStringLiteral(" x"));
        Click(dialog, "cmdUpdate1");  // Add
        Click(dialog, "cmdSave0");
        EXPECT_TRUE(messages.shown.empty());  // not while the dialog is open
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Reset Unit Types");
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    // The converter has taken over the new name without a restart.
    EXPECT_EQ(program->Window().windowTitle().contains(QStringLiteral("User-Defined #1 x")), true);
    // The slot's one default row plus the added one.
    EXPECT_EQ(program->Window().findChild<QComboBox*>(QStringLiteral("cboUnit0"))->count(), 2);
    // The change flag has to be cleared by then, or the same warning could come up again.
    EXPECT_FALSE(program->Catalog().UDDataChanged());
}

TEST_F(UDDataFromConverter, SavingWhileABuiltInTypeIsShownWarnsOfNothing) {
    RunEditor([&](QWidget& dialog) {
        Click(dialog, "cmdUpdate1");
        Click(dialog, "cmdSave0");
    });
    EXPECT_TRUE(messages.shown.empty());
    // The save did happen, so the missing warning is not due to a save that failed.
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "UnitCount", ""), "2");
}

TEST_F(UDDataFromConverter, NoOnCloseLeavesTheSettingsFileUntouched) {
    // Creates the file, so that there is a time and a text to compare with afterwards.
    settings.WriteSetting("UserDefConv0", "UnitCount", "1");
    const auto before = std::filesystem::last_write_time(IniFile());
    const std::string text = quantavo::testing::ReadWholeFile(IniFile());
    RunEditor([&](QWidget& dialog) {
        Click(dialog, "cmdUpdate1");
        messages.Answer(platform::MessageResult::No);
        Click(dialog, "cmdSave2");
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Save Changes?");
    EXPECT_EQ(quantavo::testing::ReadWholeFile(IniFile()), text);
    // The time also catches a rewrite with the very same text, which the comparison above would
    // miss.
    EXPECT_EQ(std::filesystem::last_write_time(IniFile()), before);
}

}  // namespace
}  // namespace quantavo
