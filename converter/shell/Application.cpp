#include "converter/shell/Application.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <cerrno>
#include <filesystem>
#include <string>

#include "converter/engine/Product.h"
#include "converter/engine/SettingsSchema.h"
#include "converter/shell/ShellTexts.h"

namespace quantavo {

namespace {
ConverterParts PartsOf(Catalogue& catalogue, Conversion& conversion, WindowCoordination& coordination,
                       CommittedPreferences& committed, dfrmConvType& convType, dfrmPrefs& prefs,
                       const PlatformServices& services) {
    return {catalogue,         conversion,        coordination,     committed,        convType, prefs,
            services.settings, services.messages, services.help,    services.clipboard, services.calculator};
}

// An earlier backup is never replaced: QUANTAVO.OLD first, then QUANTAVO.OL1, QUANTAVO.OL2, ...
constexpr int kMostStaleBackups = 9999;

std::string StaleBackupName(int number) {
    std::string name(kStaleSettingsFileName);
    return number == 0 ? name : name.substr(0, name.size() - 1) + std::to_string(number);
}

// Whether the file was moved; nothing is ever replaced (errno is EEXIST when the name is taken).
bool MoveToNewName(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if ((errno != EINVAL && errno != ENOSYS) || ::link(from.c_str(), to.c_str()) != 0) {
        return false;  // a file system without the no-replace rename: a link refuses a taken name too
    }
    ::unlink(from.c_str());
    return true;
}

void ShowExclamation(platform::IMessageBox& messages, std::string_view text) {
    messages.Show({std::string(kProductTitle), std::string(text), platform::MessageIcon::Exclamation,
                   platform::MessageButtons::OK});
}
}  // namespace

Application::Application(const PlatformServices& services)
    : services_(services),
      userDefined_(services.settings),
      catalogue_(userDefined_, services.messages),
      conversion_(catalogue_, services.messages),
      convType_(catalogue_, coordination_, services.help),
      prefs_(conversion_, committed_, coordination_, services.help),
      window_(PartsOf(catalogue_, conversion_, coordination_, committed_, convType_, prefs_, services)) {
    window_.Load();
    // Ending the desktop session closes the window as its close box does; a refused close
    // (unsaved results kept by the user) asks the session to wait.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &window_, [this](QSessionManager& manager) {
        if (!window_.close()) {
            manager.cancel();
        }
    });
}

void Application::Start() {
    if (services_.helpInit) {
        services_.helpInit(window_);
    }
    StaleFileCheck(services_.settings);
    window_.show();
}

void StaleFileCheck(platform::ISettings& settings) {
    const std::string version = ReadSetting(settings, Setting::OldVerNo);
    if (version == kVersion || version == DefaultOf(Setting::OldVerNo)) {
        return;
    }
    const std::filesystem::path file = settings.SettingsPath();
    for (int number = 0; number <= kMostStaleBackups; ++number) {
        if (MoveToNewName(file, file.parent_path() / StaleBackupName(number)) || errno != EEXIST) {
            return;
        }
    }
}

void StartWindowsCalculator(platform::IDesktopCalculator& calculator, platform::IMessageBox& messages) {
    if (calculator.IsRunning()) {
        ShowExclamation(messages, kCalculatorRunningText);
        return;
    }
    if (calculator.Start() == platform::CalculatorStart::NotFound) {
        ShowExclamation(messages, kCalculatorMissingText);
    }
}

}  // namespace quantavo
