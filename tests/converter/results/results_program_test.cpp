// SPDX-License-Identifier: LicenseRef-Quantavo
// The results log through the whole program: the converter window's Save Results command and
// button, its Results Window command, its close, and the results window's own menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <memory>
#include <string>

#include "converter/results/ResultsTextArea.h"
#include "converter/results/frmResults.h"
#include "converter/shell/Application.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"
#include "tests/converter/support/FakePlatform.h"
#include "tests/converter/support/ProgramServices.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;

// Runs the whole program against fake dialogs and a temporary folder, then checks the log text,
// the focus, the windows and the bytes on disk. The fixture starts the program and activates its
// main window. Convert puts a result in place, the save commands append it to the log, and the
// results window's File menu or the closing of the main window writes that log to a file. Message
// and file dialogs take their replies from the FakePlatform base, so a test queues an answer
// before the action that asks for it.
constexpr int kLinear = 0;

class ResultsProgramTest : public ::testing::Test, protected testing::FakePlatform {
protected:
    ResultsProgramTest() {
        // Set before the Application is built and unset only after it is gone, so the program sees
        // the same folder for its whole life.
        qputenv("QUANTAVO_WINDIR", QByteArray::fromStdString(dir.path().string()));
        program = std::make_unique<Application>(testing::ProgramServices(settings, *this));
        program->Start();
        Activate(program->Window());
    }
    ~ResultsProgramTest() override {
        program.reset();
        qunsetenv("QUANTAVO_WINDIR");
    }

    // Key clicks and QApplication::focusWidget() depend on the active window, so a test that moves
    // to another window calls this before it sends keys there.
    static void Activate(QWidget& window) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Finds a control by its object name and type; the result is null when no child matches both.
    template <typename T>
    T* MainControl(const char* name) {
        return program->Window().findChild<T*>(QLatin1String(name));
    }
    void Convert(const char* from, const char* to, const char* value) {
        // The type is loaded before the units are looked up, because findText gives -1 for a unit
        // that is not in the list, and that index would leave nothing selected.
        program->Window().LoadConversionType(kLinear);
        auto* fromList = MainControl<QComboBox>("cboUnit0");
        auto* toList = MainControl<QComboBox>("cboUnit1");
        fromList->setCurrentIndex(fromList->findText(QString::fromUtf8(from)));
        toList->setCurrentIndex(toList->findText(QString::fromUtf8(to)));
        auto* input = MainControl<QLineEdit>("txtInput");
        input->setFocus();
        // Without this a second call would type after the old value: "1" and then "2.5" would read
        // "12.5".
        input->clear();
        QTest::keyClicks(input, QString::fromUtf8(value));
        QTest::keyClick(input, Qt::Key_Return);
    }
    // Opens a menu of the focused window by its access key and chooses an item by its own.
    static void ChooseFromMenu(QWidget& window, Qt::Key menuKey, Qt::Key itemKey) {
        QTest::keyClick(&window, menuKey, Qt::AltModifier);
        QTest::qWait(20);
        // The popup is looked up after the wait, which lets the event loop open it. A failed
        // assertion leaves only this helper, and the calling test goes on.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        QTest::keyClick(menu, itemKey);
        QTest::qWait(20);
    }
    // Asks the program each time, since the window does not exist before the first save and is
    // gone again after it closes; a kept pointer would dangle.
    frmResults* ResultsWindow() { return program->Results().Window(); }

    testing::TempDirectory dir{"results-program"};
    platform::ProfileService profiles;
    platform::ProfileSettings settings{profiles, dir.path() / "quantavo.ini"};
    // Declared last because it is built on the settings and on the folder, which have to outlive
    // it.
    std::unique_ptr<Application> program;
};

TEST_F(ResultsProgramTest, SaveResultsCommandAndButtonAppendAndTheFocusMovesToClear) {
    Convert("foot", "meter", "1");
    EXPECT_TRUE(program->Window().MenuItem(EditItem::SaveResults)->isEnabled());
    auto* button = MainControl<QToolButton>("cmdSaveResult");
    ASSERT_TRUE(button->isEnabled());
    QTest::keyClick(&program->Window(), Qt::Key_T, Qt::ControlModifier);
    // The shortcut appended the first entry; the click below appends the same result again, which
    // is why the log holds the entry twice.
    EXPECT_EQ(QApplication::focusWidget(), MainControl<QWidget>("cmdClear"));
    button->click();
    ASSERT_NE(ResultsWindow(), nullptr);
    // Saving creates the results window without showing it; the log fills while it stays hidden.
    EXPECT_FALSE(ResultsWindow()->isVisible());
    const std::string entry = "Input: 1 foot\r\nResult: 0.3048 meter\r\n\r\n";
    EXPECT_EQ(program->Results().Log().gsResultsText, entry + entry);

    // With an empty result only the focus moves, to the input box.
    MainControl<QLineEdit>("txtInput")->clear();
    MainControl<QLineEdit>("txtResult")->clear();
    button->click();
    EXPECT_EQ(program->Results().Log().gsResultsText, entry + entry);
    EXPECT_EQ(QApplication::focusWidget(), MainControl<QWidget>("txtInput"));

    MainControl<QToolButton>("cmdResultWindow")->click();
    EXPECT_TRUE(ResultsWindow()->isVisible());
}

TEST_F(ResultsProgramTest, MainWindowCloseAsksAndCancelKeepsTheProgramAndTheResultsWindowAsksNoMore) {
    Convert("foot", "meter", "1");
    QTest::keyClick(&program->Window(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(&program->Window(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(ResultsWindow()->isVisible());
    messages.Answer(platform::MessageResult::Cancel);
    // close() returns false when the window refuses the close, here because the question was
    // answered with Cancel.
    EXPECT_FALSE(program->Window().close());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().text,
              "The text in the (Untitled) file has changed.\r\n\r\n Do you want to save the changes?");
    EXPECT_TRUE(program->Window().isVisible());
    ResultsWindow()->close();
    // Lets the event loop finish the close before the pointer is checked.
    QTest::qWait(10);
    EXPECT_EQ(ResultsWindow(), nullptr);
    EXPECT_EQ(messages.shown.size(), 1u) << "asked once";
}

TEST_F(ResultsProgramTest, YesWhoseSaveDoesNotCompleteKeepsTheProgramRunning) {
    Convert("foot", "meter", "1");
    QTest::keyClick(&program->Window(), Qt::Key_T, Qt::ControlModifier);
    messages.Answer(platform::MessageResult::Yes);
    files.Answer(std::nullopt);  // Save As cancelled
    EXPECT_FALSE(program->Window().close());
    // One save dialog was shown and cancelled, so the Yes saved nothing and the close was refused.
    EXPECT_EQ(files.kinds, std::vector<std::string>{"save"});
    messages.Answer(platform::MessageResult::Yes);
    files.Answer((dir.path() / "kept.QVO").string());
    EXPECT_TRUE(program->Window().close());
    // The file holds the log plus one closing line break, so the entry's own blank line is
    // followed by another.
    EXPECT_EQ(ReadWholeFile(dir.path() / "kept.QVO"), "Input: 1 foot\r\nResult: 0.3048 meter\r\n\r\n\r\n");
}

// Through the windows and their menus as a user goes: convert, keep two entries, save the log
// under a name, close it, open the file again and save it: the bytes stay as they were.
TEST_F(ResultsProgramTest, EndToEndSaveReopenAndSaveAgainKeepsTheBytes) {
    Convert("foot", "meter", "1");
    ChooseFromMenu(program->Window(), Qt::Key_E, Qt::Key_S);  // Edit > Save Results
    Convert("foot", "meter", "2.5");
    ChooseFromMenu(program->Window(), Qt::Key_E, Qt::Key_S);
    ChooseFromMenu(program->Window(), Qt::Key_V, Qt::Key_R);  // View > Results Window
    ASSERT_NE(ResultsWindow(), nullptr);
    Activate(*ResultsWindow());
    auto& area = ResultsWindow()->TextArea();
    // The note has to follow the last entry, where the expected bytes have it.
    area.moveCursor(QTextCursor::End);
    QTest::keyClicks(&area, "note ");
    // Carries the degree sign as the event's text, with no key code of its own; sendEvent delivers
    // it at once, so the event can live on the stack.
    QKeyEvent degree(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00B0"));
    QApplication::sendEvent(&area, &degree);

    const fs::path file = dir.path() / "day.QVO";
    files.Answer(file.string());
    ChooseFromMenu(*ResultsWindow(), Qt::Key_F, Qt::Key_A);  // File > Save As...
    // The degree sign is the single byte B0, not the two bytes C2 B0 of UTF-8. The second result
    // is 2.5 x 0.3048 = 0.762.
    const std::string bytes =
        "Input: 1 foot\r\nResult: 0.3048 meter\r\n\r\nInput: 2.5 foot\r\nResult: 0.762 meter\r\n\r\nnote \xB0\r\n";
    EXPECT_EQ(ReadWholeFile(file), bytes);
    EXPECT_EQ(ResultsWindow()->windowTitle(), QStringLiteral("Quantavo Results - day.QVO"));

    ChooseFromMenu(*ResultsWindow(), Qt::Key_F, Qt::Key_X);  // File > Exit
    QTest::qWait(10);
    ASSERT_EQ(ResultsWindow(), nullptr);
    // The log was saved just before, so Exit closes without a question.
    EXPECT_TRUE(messages.shown.empty());

    Activate(program->Window());
    ChooseFromMenu(program->Window(), Qt::Key_V, Qt::Key_R);
    Activate(*ResultsWindow());
    ChooseFromMenu(*ResultsWindow(), Qt::Key_F, Qt::Key_N);  // File > New: nothing unsaved
    EXPECT_EQ(ResultsWindow()->TextArea().LogText(), "");
    files.Answer(file.string());
    ChooseFromMenu(*ResultsWindow(), Qt::Key_F, Qt::Key_O);  // File > Open...
    EXPECT_EQ(files.shown.back().title, "Open Result File");
    EXPECT_EQ(ResultsWindow()->windowTitle(), QStringLiteral("Quantavo Results - day.QVO"));
    QTest::keyClick(&ResultsWindow()->TextArea(), Qt::Key_S, Qt::ControlModifier);  // File > Save
    // Opening and saving again must not add another closing line break, or the file would grow by
    // two bytes each round.
    EXPECT_EQ(ReadWholeFile(file), bytes);
    // The two dialogs are the Save As and the Open above.
    EXPECT_EQ(files.kinds.size(), 2u) << "Save of a named log asks for no name";
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quantavo
