// SPDX-License-Identifier: LicenseRef-Quantavo
// Every help context number the running program asks for has its topic in QUANTAVO.HLP. The
// numbers are gathered from the program itself: every command of the converter window's menus
// is given (dialogs it opens get F1 and are closed again), then F1 goes to every window the
// commands left open and every help command and menu of every window is asked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>
#include <string>

#include "converter/shell/Application.h"
#include "converter/shell/MenuTree.h"
#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/HelpFile.h"
#include "tests/converter/support/FakePlatform.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/converter/support/ProgramServices.h"

namespace quantavo {
namespace {

// Commands that would end the run.
bool EndsTheProgram(const QAction& action) {
    return platform::WithoutAccessKeys(action.text()) == QLatin1String("Exit");
}

bool IsHelpCommand(const QAction& action) {
    const QString text = platform::WithoutAccessKeys(action.text());
    return text.startsWith(QLatin1String("Help on")) || text == QLatin1String("Contents");
}

class ProgramHelpContexts : public ::testing::Test, protected testing::FakePlatform {
protected:
    void SetUp() override {
        program = std::make_unique<Application>(testing::ProgramServices(settings, *this));
        program->Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->Window()));
        program->Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->Window()));
    }

    // A modal dialog that opens gets F1, then is closed as Esc would close it.
    void AnswerModalDialogs() {
        auto* timer = new QTimer(&program->Window());
        QObject::connect(timer, &QTimer::timeout, timer, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr) {
                return;
            }
            QTest::keyClick(dialog, Qt::Key_F1);
            QTest::keyClick(dialog, Qt::Key_Escape);
            if (dialog->isVisible()) {
                dialog->done(QDialog::Rejected);
            }
        });
        timer->start(10);
    }

    void GiveEveryConverterCommand() {
        for (QAction* action : program->Window().findChildren<QAction*>()) {
            if (!action->isSeparator() && action->menu() == nullptr && !EndsTheProgram(*action)) {
                action->trigger();
                QApplication::processEvents();
            }
        }
    }

    // F1 in every other window the commands left open, the help commands and the menu titles'
    // context numbers of every window there is now.
    void AskEveryWindowForHelp() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != &program->Window() && window->isVisible() && qobject_cast<QMenu*>(window) == nullptr) {
                QTest::keyClick(window, Qt::Key_F1);
            }
        }
        for (QWidget* widget : QApplication::allWidgets()) {
            if (const auto* menu = qobject_cast<QMenu*>(widget)) {
                const QVariant context = menu->property(kHelpContextProperty);
                if (context.isValid()) {
                    asked.insert(context.toInt());
                }
                for (QAction* action : menu->actions()) {
                    if (IsHelpCommand(*action)) {
                        action->trigger();
                    }
                }
            }
        }
        for (const std::string& call : help.calls) {
            if (call.starts_with("context:")) {
                asked.insert(std::stoi(call.substr(8)));
            }
        }
    }

    testing::MemorySettings settings;
    std::unique_ptr<Application> program;
    std::set<int> asked;
};

TEST_F(ProgramHelpContexts, EveryContextNumberTheProgramAsksForHasATopic) {
    AnswerModalDialogs();
    GiveEveryConverterCommand();
    AskEveryWindowForHelp();

    // The gathering itself works: the contents, a menu title, a dialog's F1.
    for (const int expected : {10, 5160, 5230, 5450, 5460}) {
        EXPECT_TRUE(asked.contains(expected)) << expected;
    }
    const platform::HelpFile file(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    ASSERT_EQ(file.state(), platform::HelpFile::State::Open) << file.problem().toStdString();
    for (const int context : asked) {
        const QList<platform::HelpTopic> topics = file.TopicsForContext(context);
        ASSERT_EQ(topics.size(), 1) << "context number " << context;
        EXPECT_FALSE(file.PageData(topics.front().url).isEmpty()) << "context number " << context;
    }
}

}  // namespace
}  // namespace quantavo
