// The user-defined data editor's window, headless: its controls, keys, presses and help, and
// the editor opened from the converter window's menu over a real settings file.
#include "converter/userdefined/dfrmUDData.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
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
#include "tests/converter/support/MemorySettings.h"
#include "tests/converter/support/ProgramServices.h"
#include "tests/support/ConverterDialogTesting.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

using platform::IDNO;
using platform::IDYES;

class UDDataWindow : public ::testing::Test {
protected:
    UDDataWindow() : storage(settings), catalogue(storage, messages) {
        settings.Preset("UserDefConv0", "UnitCount", "3");
        settings.Preset("UserDefConv0", "Unit0", "inch|0.0254|in");
        settings.Preset("UserDefConv0", "Unit1", "foot|0.3048|ft");
        settings.Preset("UserDefConv0", "Unit2", "nautical mile (Intl)|1852|nmi");
        catalogue.LoadUDTypeNames(settings);
        dialog = std::make_unique<dfrmUDData>(UDDataServices{storage, catalogue, settings, messages}, coordination,
                                              help);
        dialog->AttachHost(host);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T>
    T* Control(const QString& name) {
        T* control = dialog->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QLineEdit* Field(int index) { return Control<QLineEdit>(QStringLiteral("txtEdit%1").arg(index)); }
    QLineEdit* SlotName(int slot) { return Control<QLineEdit>(QStringLiteral("txtConvType%1").arg(slot)); }
    QPushButton* RowButton(int index) { return Control<QPushButton>(QStringLiteral("cmdUpdate%1").arg(index)); }
    QListWidget* List() { return Control<QListWidget>(QStringLiteral("lstUnitData")); }
    void ClickRow(int row) {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(row)).center());
    }
    // The user tabs or clicks into a field: its whole text is selected.
    void FocusField(int index) {
        Field(index)->setFocus();
        QTest::qWait(1);
        EXPECT_EQ(Field(index)->selectedText(), Field(index)->text());
    }

    testing::MemorySettings settings;
    platform::testing::ScriptedMessageBox messages;
    platform::testing::RecordingHelp help;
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
    EXPECT_FALSE(RowButton(0)->isEnabled());
    for (int button = 1; button < kRowButtonCount; ++button) {
        EXPECT_TRUE(RowButton(button)->isEnabled()) << button;
    }
    // The columns start within the list and one after the other, each wide enough for a few
    // characters of the list's font.
    const auto& stops = dialog->TabStops();
    const int character = List()->fontMetrics().averageCharWidth();
    EXPECT_GT(stops[0], 8 * character);
    EXPECT_GT(stops[1], stops[0] + 8 * character);
    EXPECT_LT(stops[1], List()->viewport()->width() - 5 * character);
    EXPECT_EQ(List()->item(2)->toolTip(), QStringLiteral("nautical mile (Intl), 1852, nmi"));
}

TEST_F(UDDataWindow, AZeroTypedOverTheFactorEmptiesItAndAPointFiveStays) {
    FocusField(1);
    QTest::keyClick(Field(1), Qt::Key_0);
    EXPECT_EQ(Field(1)->text(), QString());
    QTest::keyClicks(Field(1), QStringLiteral(".5"));
    EXPECT_EQ(Field(1)->text(), QStringLiteral(".5"));
    EXPECT_TRUE(RowButton(0)->isEnabled());
    EXPECT_FALSE(RowButton(1)->isEnabled());
    QTest::keyClicks(Field(1), QStringLiteral("x"));  // not a number key
    EXPECT_EQ(Field(1)->text(), QStringLiteral(".5"));
    EXPECT_EQ(messages.beeps, 1);
}

TEST_F(UDDataWindow, EnterInAFieldAppliesTheRow) {
    FocusField(0);
    QTest::keyClicks(Field(0), QStringLiteral("thumb"));
    QTest::keyClick(Field(0), Qt::Key_Return);
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("thumb\t0.0254\tin"));
    EXPECT_FALSE(RowButton(0)->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(UDDataWindow, ClickingAnotherRowAfterAChangeAsksToUpdateTheList) {
    FocusField(1);
    QTest::keyClicks(Field(1), QStringLiteral("2.5"));
    messages.Answer(IDNO);
    ClickRow(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Update the List?");
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("inch\t0.0254\tin"));
    EXPECT_EQ(List()->currentRow(), 2);
    EXPECT_EQ(Field(0)->text(), QStringLiteral("nautical mile (Intl)"));
    EXPECT_EQ(QApplication::focusWidget(), Field(0));

    FocusField(1);
    QTest::keyClicks(Field(1), QStringLiteral("1853"));
    messages.Answer(IDYES);
    ClickRow(1);
    EXPECT_EQ(List()->item(2)->text(), QStringLiteral("nautical mile (Intl)\t1853\tnmi"));
    EXPECT_EQ(List()->currentRow(), 1);
}

TEST_F(UDDataWindow, DeletingDownToOneRowThenDeleteShowsTheError) {
    RowButton(3)->click();
    RowButton(3)->click();
    EXPECT_EQ(List()->count(), 1);
    EXPECT_TRUE(messages.shown.empty());
    RowButton(3)->click();
    EXPECT_EQ(messages.events, (std::vector<std::string>{"beep", "box:Delete Error"}));
    EXPECT_EQ(List()->count(), 1);
}

TEST_F(UDDataWindow, TheOptionButtonsSwitchSlotsAndAskAboutARename) {
    QTest::keyClicks(SlotName(0), QStringLiteral(" s"));
    EXPECT_EQ(SlotName(0)->text(), QStringLiteral("User-Defined #1 s"));
    messages.Answer(IDYES);
    Control<QRadioButton>(QStringLiteral("optConvType1"))->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.Last().text.find("'User-Defined #1'"), std::string::npos);
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType0", ""), "User-Defined #1 s");
    EXPECT_TRUE(SlotName(1)->isEnabled());
    EXPECT_FALSE(SlotName(0)->isEnabled());
    EXPECT_EQ(List()->count(), 1);
    EXPECT_EQ(Field(0)->text(), QStringLiteral("Unit0"));
}

TEST_F(UDDataWindow, F1AndTheHelpButtonOpenTheEditorsTopic) {
    QTest::keyClick(Field(2), Qt::Key_F1);
    QTest::keyClick(List(), Qt::Key_F1);
    Control<QPushButton>(QStringLiteral("cmdSave3"))->click();
    EXPECT_EQ(help.calls, (std::vector<std::string>{"context:5450", "context:5450", "context:5450"}));
}

TEST_F(UDDataWindow, EscapeAsksAboutUnsavedChangesLikeClose) {
    RowButton(1)->click();
    messages.Answer(IDNO);
    QTest::keyClick(List(), Qt::Key_Escape);
    EXPECT_EQ(messages.Last().title, "Save Changes?");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(settings.log.empty());
}

TEST_F(UDDataWindow, InsertPutsANewRowBeforeTheSelectedOneAndFocusesItsName) {
    ClickRow(1);
    RowButton(2)->click();
    ASSERT_EQ(List()->count(), 4);
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("New Unit Type\t1.000\tNew Abbr."));
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), Field(0));
    EXPECT_EQ(Field(0)->text(), QStringLiteral("New Unit Type"));
}

// Closing hands the topmost band back to the converter window while Always On Top is on.
TEST_F(UDDataWindow, ClosingReturnsTheTopmostBandToTheConverter) {
    coordination.OnTopActive = true;
    Control<QPushButton>(QStringLiteral("cmdSave2"))->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(host.calls, std::vector<std::string>{"topmost:on"});
}

// ---- opened from the converter window ----

class UDDataFromConverter : public ::testing::Test, protected quantavo::testing::FakePlatform {
protected:
    void SetUp() override {
        qputenv("QUANTAVO_WINDIR", QByteArray::fromStdString(directory.path().string()));
        program = std::make_unique<Application>(quantavo::testing::ProgramServices(settings, *this));
        program->Start();
        ActivateConverter();
    }
    void TearDown() override {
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
        bool ran = false;
        auto* timer = new QTimer(&program->Window());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, whileOpen, &ran] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog->objectName() != QLatin1String("dfrmUDData")) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            whileOpen(*dialog);
            ran = true;
            if (dialog->isVisible()) {
                dialog->findChild<QPushButton*>(QStringLiteral("cmdSave2"))->click();
            }
        });
        timer->start(10);
        program->Window().MenuItem(ConvTypeItem::UserDefinedDataSetup)->trigger();
        EXPECT_TRUE(ran);
        ActivateConverter();
    }
    static void Click(QWidget& dialog, const char* name) {
        dialog.findChild<QPushButton*>(QLatin1String(name))->click();
    }
    [[nodiscard]] std::filesystem::path IniFile() const { return directory.path() / "quantavo.ini"; }

    quantavo::testing::TempDirectory directory{"quantavo-uddata"};
    platform::ProfileService profiles;
    platform::ProfileSettings settings{profiles, IniFile()};
    std::unique_ptr<Application> program;
};

TEST_F(UDDataFromConverter, SavingTheConvertersCurrentTypeWarnsAfterTheDialogCloses) {
    program->Catalog().LoadConversionType(kFirstUserDefinedType);
    RunEditor([&](QWidget& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtConvType0")), QStringLiteral(" x"));
        Click(dialog, "cmdUpdate1");  // Add
        Click(dialog, "cmdSave0");
        EXPECT_TRUE(messages.shown.empty());  // not while the dialog is open
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Reset Unit Types");
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(program->Window().windowTitle().contains(QStringLiteral("User-Defined #1 x")), true);
    EXPECT_EQ(program->Window().findChild<QComboBox*>(QStringLiteral("cboUnit0"))->count(), 2);
    EXPECT_FALSE(program->Catalog().UDDataChanged);
}

TEST_F(UDDataFromConverter, SavingWhileABuiltInTypeIsShownWarnsOfNothing) {
    RunEditor([&](QWidget& dialog) {
        Click(dialog, "cmdUpdate1");
        Click(dialog, "cmdSave0");
    });
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "UnitCount", ""), "2");
}

TEST_F(UDDataFromConverter, NoOnCloseLeavesTheSettingsFileUntouched) {
    settings.WriteSetting("UserDefConv0", "UnitCount", "1");
    const auto before = std::filesystem::last_write_time(IniFile());
    const std::string text = quantavo::testing::ReadWholeFile(IniFile());
    RunEditor([&](QWidget& dialog) {
        Click(dialog, "cmdUpdate1");
        messages.Answer(IDNO);
        Click(dialog, "cmdSave2");
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Save Changes?");
    EXPECT_EQ(quantavo::testing::ReadWholeFile(IniFile()), text);
    EXPECT_EQ(std::filesystem::last_write_time(IniFile()), before);
}

}  // namespace
}  // namespace quantavo
