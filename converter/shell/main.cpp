// The converter program.
#include <QApplication>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "converter/engine/Product.h"
#include "converter/engine/SettingsSchema.h"
#include "converter/shell/Application.h"
#include "converter/shell/ShellTexts.h"
#include "platform/DesktopCalculatorLauncher.h"
#include "platform/Profile.h"
#include "platform/Settings.h"
#include "platform/SystemFacts.h"
#include "platform/WindowsDirectory.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtMessageBox.h"

namespace {
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(Text(quantavo::kProductName));

    const std::filesystem::path windowsDirectory = platform::WindowsDirectory();
    std::error_code ignored;  // a directory that cannot be made only means settings are not kept
    std::filesystem::create_directories(windowsDirectory, ignored);

    platform::ProfileService profiles;
    platform::ProfileSettings settings(profiles, windowsDirectory / quantavo::kSettingsFileName);
    platform::QtMessageBox messages;
    platform::QtClipboard clipboard;
    platform::DesktopCalculatorLauncher calculator;
    platform::HelpViewer help(quantavo::kHelpContents);
    platform::LinuxSystemFacts systemFacts;

    quantavo::Application application(
        {settings, messages, help, clipboard, calculator, systemFacts, [&help](QWidget& window) {
             help.HelpInit(&window, platform::ProgramHelpFile(Text(quantavo::kHelpFileName)));
         }});
    QObject::connect(&application.Window(), &quantavo::frmQuantavo::programEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    application.Start();
    return QApplication::exec();
}
