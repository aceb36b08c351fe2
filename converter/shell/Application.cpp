#include "converter/shell/Application.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <filesystem>
#include <system_error>

#include "converter/engine/Product.h"
#include "converter/engine/SettingsSchema.h"
#include "converter/shell/ShellTexts.h"

namespace quantavo {

namespace {
ConverterParts PartsOf(Catalogue& catalogue, Conversion& conversion, WindowCoordination& coordination,
                       CommittedPreferences& committed, dfrmConvType& convType, dfrmPrefs& prefs,
                       const PlatformServices& services) {
    return {catalogue,         conversion,        coordination,  committed,          convType,            prefs,
            services.settings, services.messages, services.help, services.clipboard, services.calculator,
            services.systemFacts};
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
    std::error_code error;
    std::filesystem::rename(file, file.parent_path() / kStaleSettingsFileName, error);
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
