// SPDX-License-Identifier: LicenseRef-Quantavo
// The windows module: the setup program's runs that show windows, on Qt Widgets.
#include "setup/flow/WindowsModule.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "platform/qt/QtMessageBox.h"
#include "setup/engine/MessageLog.h"
#include "setup/engine/Removal.h"
#include "setup/engine/SetupDriver.h"
#include "setup/engine/SetupTexts.h"
#include "setup/flow/QtSetupWindows.h"
#include "setup/system/Drives.h"
#include "setup/system/VersionInstall.h"

namespace {

QtMessageHandler qtHandler = nullptr;  // a message handler is a plain function: the one it stands before

// A display that is named but cannot be opened makes Qt abort with a fatal message; setup ends
// with its own fatal status and says so instead.
void EndOnFatalQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::cerr << setup::LoadText(setup::text::SetupMessage)
                  << ": Setup cannot open its windows on this display; nothing was installed.\n"
                  << std::flush;
        std::_Exit(setup::kExitFatal);
    }
    qtHandler(type, context, text);
}

int RunSetup(int argc, char** argv, const std::string& commandLine, platform::DrivePlatform& drives,
             platform::ProfileService& profiles, platform::IShellLink& shell) {
    qtHandler = qInstallMessageHandler(EndOnFatalQtMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    QApplication::setApplicationName("quantset");
    platform::VersionInstaller installer(drives);
    const auto programDirectory = drives.DrivePath(QCoreApplication::applicationDirPath().toStdString());
    setup::flow::QtSetupWindows windows(drives, programDirectory);
    platform::QtMessageBox shown;
    shown.SetOwner(windows.MainWindow());
    setup::LoggedMessageBox boxes(shown, std::cerr);
    const setup::SetupServices services{drives, profiles, installer, boxes, windows, windows, windows, windows, shell};
    setup::SetupDriver driver(services);
    windows.Attach(driver);
    return driver.Run(commandLine);
}

// One question and one final message, through the boxes an install would use.
int RunRemoval(int argc, char** argv, const setup::RemovalPlaces& places, platform::DrivePlatform& drives,
               platform::ProfileService& profiles) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("quantset");
    platform::QtMessageBox shown;
    setup::LoggedMessageBox boxes(shown, std::cerr);
    return setup::RunRemoval(places, drives, profiles, boxes);
}

}  // namespace

extern "C" __attribute__((visibility("default")))
const setup::flow::WindowsModule quantset_windows_module{RunSetup, RunRemoval};
