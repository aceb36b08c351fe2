// SPDX-License-Identifier: LicenseRef-Quantavo
// The converter program.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "converter/engine/Product.h"
#include "converter/engine/SettingsSchema.h"
#include "converter/printhelp/OnDemand.h"
#include "converter/printhelp/PrintHelp.h"
#include "converter/shell/Application.h"
#include "converter/shell/CommandLine.h"
#include "converter/shell/ShellTexts.h"
#include "converter/system/DesktopCalculatorLauncher.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"
#include "converter/system/SystemFacts.h"
#include "platform/WindowsDirectory.h"
#include "converter/system/qt/HelpViewer.h"
#include "converter/system/qt/QtClipboard.h"
#include "platform/qt/QtMessageBox.h"

namespace {
// Starts the program in one of two modes chosen by the command line: the help viewer alone, or the
// converter window with the services it works with. The command line is read before any Qt object
// exists, so a request that already carries an exit status ends without opening the display. In
// converter mode main owns the services as locals declared ahead of the Application, so they are
// destroyed after it. Both modes fall back on HelpFile to locate the help text.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Beside the program in a build tree; in the data folder once installed.
QString HelpFile() {
    const QString name = Text(quantavo::kHelpFileName);
    QString beside = platform::ProgramHelpFile(name);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    const QString installed = QStringLiteral(QUANTAVO_HELP_DIR_FROM_PROGRAM "/") + name;
    // Returned without an existence check, unlike the path above. The folder is taken relative to
    // the program's own: from /usr/bin, a folder of ../share/x would give /usr/share/x.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(installed));
}

}  // namespace

int main(int argc, char** argv) {
    const auto request = quantavo::ReadCommandLine(argc, argv);
    // Tests whether a status is present, not its value, so a status of 0 ends the program here
    // too.
    if (request.exitStatus) {
        return *request.exitStatus;
    }
    if (!request.helpViewerAlone) {
        quantavo::CatchTerminationSignals();  // the help viewer alone has nothing to save: a signal ends it
    }
    // Held by pointer so that it spans just the QApplication constructor, while app itself lives
    // until main returns.
    auto displayOpening = std::make_unique<quantavo::DisplayOpening>();
    QApplication app(argc, argv);
    displayOpening.reset();
    QApplication::setApplicationName(Text(quantavo::kProductName));
    QApplication::setDesktopFileName(QStringLiteral("org.quantavo.Quantavo"));  // packaging/ names its files so
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.quantavo.Quantavo-48.png")));
    if (request.helpViewerAlone) {
        // A menu's help item: the viewer is the only window, and the program ends with it.
        platform::QtMessageBox messages;
        quantavo::IPrintHelp* module = quantavo::PrintHelpOrTell(messages);
        if (module == nullptr) {
            return EXIT_FAILURE;
        }
        const auto help = module->NewHelpViewer(quantavo::kHelpContents, nullptr,
                                                request.helpFile.isEmpty() ? HelpFile() : request.helpFile);
        help->HelpContext(quantavo::kHelpContents);
        return QApplication::exec();
    }

    const std::filesystem::path windowsDirectory = platform::WindowsDirectory();
    std::error_code ignored;  // a directory that cannot be made only means settings are not kept
    std::filesystem::create_directories(windowsDirectory, ignored);

    platform::ProfileService profiles;
    platform::ProfileSettings settings(profiles,
                                       platform::FileInDirectory(windowsDirectory, quantavo::kSettingsFileName));
    platform::QtMessageBox messages;
    platform::QtClipboard clipboard;
    platform::DesktopCalculatorLauncher calculator;
    quantavo::HelpOnDemand help(quantavo::kHelpContents, messages);
    platform::LinuxSystemFacts systemFacts;

    // The lambda keeps a reference to help, and looks up the help file only when it is called.
    quantavo::Application application({settings, messages, help, clipboard, calculator, systemFacts,
                                       [&help](QWidget& window) { help.HelpInit(&window, HelpFile()); }});
    // Queued, so quit runs from the event loop after the emitting close handler has returned; a
    // signal emitted before exec starts also waits for the loop.
    QObject::connect(&application.Window(), &quantavo::frmQuantavo::programEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    application.Start();
    return QApplication::exec();
}
