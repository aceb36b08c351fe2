// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/HelpViewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

namespace platform {
namespace {

// Drives the help viewer as a program would: HelpInit names the file, HelpContext, HelpSearch and
// HelpOnHelp bring up the help window, and HelpQuit closes it. The tests find that window among
// the application's top-level widgets by object name, and its controls by theirs, then judge the
// result by the topic browser's source, title or text. Besides a good file they cover a missing
// one, one that appears later, and a call made from a modal dialog.
constexpr int kContentsContext = 10;  // the topic the test help file gives its contents

class HelpViewerWindow : public ::testing::Test {
protected:
    void Init(const QString& helpFile) { viewer.HelpInit(nullptr, helpFile); }

    [[nodiscard]] QWidget* Window() const {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A hidden window does not count, so null means that no help is on screen, whether it
            // was closed or never opened.
            if (widget->objectName() == QLatin1String("HelpWindow") && widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    // Searches afresh at each call, since the window may not exist yet or may be gone after
    // HelpQuit. Gives null without a visible window or without a child of that type and name.
    template <typename T>
    T* Control(const char* name) const {
        QWidget* window = Window();
        return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    [[nodiscard]] QTextBrowser* Topic() const { return Control<QTextBrowser>("txtHelpTopic"); }

    // The constructor takes the context number that the Contents button leads to; with 10 that is
    // index.html.
    HelpViewer viewer{kContentsContext};
};

TEST_F(HelpViewerWindow, ShowsATopicByContextNumber) {
    Init(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    viewer.HelpContext(5230);
    ASSERT_NE(Topic(), nullptr);
    EXPECT_EQ(Topic()->source().fileName(), QStringLiteral("convtype.html"));
    EXPECT_EQ(Topic()->documentTitle(), QStringLiteral("Conversion Types"));
    EXPECT_TRUE(Topic()->toPlainText().contains(QStringLiteral("User-Defined Types:")));

    // A second topic gives Back somewhere to go: convtype.html, then prefs.html, then
    // convtype.html again.
    viewer.HelpContext(5460);
    EXPECT_EQ(Topic()->source().fileName(), QStringLiteral("prefs.html"));
    Control<QPushButton>("cmdHelpBack")->click();
    EXPECT_EQ(Topic()->source().fileName(), QStringLiteral("convtype.html"));
}

TEST_F(HelpViewerWindow, AnUnknownContextNumberIsSaidInTheWindow) {
    Init(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    viewer.HelpContext(4242);
    ASSERT_NE(Topic(), nullptr);
    EXPECT_TRUE(Topic()->toPlainText().contains(QStringLiteral("no topic for context number 4242")));
}

TEST_F(HelpViewerWindow, KeywordSearchFiltersTheListAndOpensTheTopic) {
    Init(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    viewer.HelpSearch();
    auto* keyword = Control<QLineEdit>("txtHelpKeyword");
    auto* keywords = Control<QListView>("lstHelpKeywords");
    ASSERT_NE(keyword, nullptr);
    ASSERT_NE(keywords, nullptr);
    // The keyword list may still be filling when HelpSearch returns, so typing waits until it has
    // rows to filter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keywords->model() && keywords->model()->rowCount() > 10; }));
    EXPECT_TRUE(keyword->hasFocus() || QApplication::focusWidget() == keyword);

    // Typing alone must make a row current, without a click, and lower-case "alw" has to match
    // "Always On Top". Return then opens the topic of that row.
    QTest::keyClicks(keyword, QStringLiteral("alw"));
    ASSERT_TRUE(keywords->currentIndex().isValid());
    EXPECT_EQ(keywords->currentIndex().data().toString(), QStringLiteral("Always On Top"));
    QTest::keyClick(keyword, Qt::Key_Return);
    EXPECT_EQ(Topic()->source().fileName(), QStringLiteral("options.html"));
}

TEST_F(HelpViewerWindow, ContentsAndUsingHelpButtons) {
    Init(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    viewer.HelpOnHelp();
    ASSERT_NE(Topic(), nullptr);
    EXPECT_EQ(Topic()->documentTitle(), QStringLiteral("Using Help"));
    // The window opened on Using Help, so index.html can only come from this click.
    Control<QPushButton>("cmdHelpContents")->click();
    EXPECT_EQ(Topic()->source().fileName(), QStringLiteral("index.html"));
    Control<QPushButton>("cmdHelpUsing")->click();
    EXPECT_EQ(Topic()->documentTitle(), QStringLiteral("Using Help"));
}

TEST(HelpViewerContents, TheContentsButtonShowsTheTopicTheProgramNamed) {
    // Differs from kContentsContext on purpose: a viewer that ignored its argument and used 10
    // would show index.html instead of convtype.html.
    constexpr int kConversionTypeContext = 5230;
    HelpViewer viewer(kConversionTypeContext);
    viewer.HelpInit(nullptr, QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    viewer.HelpOnHelp();
    QPushButton* contents = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("HelpWindow") && widget->isVisible()) {
            contents = widget->findChild<QPushButton*>(QStringLiteral("cmdHelpContents"));
        }
    }
    ASSERT_NE(contents, nullptr);
    contents->click();
    // window() gives the top-level widget around the button, so the browser checked belongs to the
    // same help window as the button clicked.
    const auto* topic = contents->window()->findChild<QTextBrowser*>(QStringLiteral("txtHelpTopic"));
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->source().fileName(), QStringLiteral("convtype.html"));
    viewer.HelpQuit();
}

TEST_F(HelpViewerWindow, AMissingHelpFileIsSaidClearlyAndNothingElseBreaks) {
    const QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("QUANTAVO.HLP"));
    Init(missing);
    viewer.HelpContext(10);
    ASSERT_NE(Topic(), nullptr);
    EXPECT_TRUE(Topic()->toPlainText().contains(QStringLiteral("could not be found")));
    EXPECT_TRUE(Topic()->toPlainText().contains(QDir::toNativeSeparators(missing)));
    viewer.HelpSearch();
    // Without a help file there are no keywords to search, so the field is disabled while the
    // window itself stays open.
    EXPECT_FALSE(Control<QLineEdit>("txtHelpKeyword")->isEnabled());
    viewer.HelpOnHelp();
    EXPECT_EQ(Topic()->documentTitle(), QStringLiteral("Using Help"));
    viewer.HelpQuit();
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(HelpViewerWindow, AHelpFileInstalledLaterIsFoundAtTheNextCall) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUANTAVO.HLP"));
    Init(path);
    viewer.HelpContext(5230);
    // The first call found no file. The same number is asked for again without another HelpInit,
    // so the viewer has to try the path anew instead of keeping its earlier failure.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUANTAVO_TEST_HELP_FILE), path));
    viewer.HelpContext(5230);
    EXPECT_EQ(Topic()->source().fileName(), QStringLiteral("convtype.html"));
}

TEST_F(HelpViewerWindow, QuitClosesTheWindow) {
    Init(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    viewer.HelpQuit();  // nothing open yet
    viewer.HelpContext(10);
    ASSERT_NE(Window(), nullptr);
    viewer.HelpQuit();
    EXPECT_EQ(Window(), nullptr);
}

// Help asked for from a modal dialog must not be blocked by it, nor die with it.
TEST_F(HelpViewerWindow, HelpFromAModalDialogIsUsableBesideItAndOutlivesIt) {
    Init(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    auto dialog = std::make_unique<QDialog>();
    QWidget* helpParent = dialog.get();  // anything but the dialog fails the check below
    // The zero timer fires only once exec() runs the event loop, so help is asked for while the
    // dialog is modal.
    QTimer::singleShot(0, dialog.get(), [&] {
        viewer.HelpContext(5230);
        // Qt blocks input to other windows while a modal dialog is open but not to the dialog's
        // own children, so the help window has to be parented to it to stay usable.
        helpParent = Window() ? Window()->parentWidget() : nullptr;
        dialog->reject();
    });
    dialog->exec();
    EXPECT_EQ(helpParent, dialog.get());
    // Destroying a widget deletes its children. The help window can pass the checks below only if
    // it was detached from the dialog before this point and shown again with its topic kept.
    dialog.reset();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->parentWidget(), nullptr);
    EXPECT_EQ(Topic()->source().fileName(), QStringLiteral("convtype.html"));
}

TEST(ProgramHelpFile, LiesBesideTheProgram) {
    // Expected beside the executable, so the result does not depend on the directory the program
    // was started from.
    EXPECT_EQ(ProgramHelpFile(QStringLiteral("QUANTAVO.HLP")),
              QCoreApplication::applicationDirPath() + QStringLiteral("/QUANTAVO.HLP"));
}

}  // namespace
}  // namespace platform
