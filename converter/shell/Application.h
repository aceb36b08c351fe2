#pragma once
// The converter program: its object graph, start-up and the shell operations around the window.
#include <functional>

#include "converter/dialogs/WindowCoordination.h"
#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/settings/Preferences.h"
#include "converter/settings/dfrmPrefs.h"
#include "converter/shell/dfrmConvType.h"
#include "converter/shell/frmQuantavo.h"
#include "converter/userdefined/UserDefinedStorage.h"
#include "platform/Clipboard.h"
#include "platform/DesktopCalculator.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/SystemFacts.h"

class QWidget;

namespace quantavo {

struct PlatformServices {
    platform::ISettings& settings;
    platform::IMessageBox& messages;
    platform::IHelp& help;
    platform::IClipboard& clipboard;
    platform::IDesktopCalculator& calculator;
    platform::ISystemFacts& systemFacts;
    // Binds help to the converter window; may be empty where help needs no binding.
    std::function<void(QWidget& window)> helpInit;
};

class Application {
public:
    // Creates the dialogs hidden, then the converter window, which runs its load steps.
    explicit Application(const PlatformServices& services);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Binds help, moves a stale settings file aside, shows the converter window.
    void Start();

    frmQuantavo& Window() { return window_; }
    dfrmConvType& ConvTypeDialog() { return convType_; }
    dfrmPrefs& PrefsDialog() { return prefs_; }
    Catalogue& Catalog() { return catalogue_; }
    Conversion& Converter() { return conversion_; }
    WindowCoordination& Coordination() { return coordination_; }
    CommittedPreferences& Committed() { return committed_; }

private:
    PlatformServices services_;
    UserDefinedStorage userDefined_;
    Catalogue catalogue_;
    Conversion conversion_;
    WindowCoordination coordination_;
    CommittedPreferences committed_;
    dfrmConvType convType_;
    dfrmPrefs prefs_;
    frmQuantavo window_;
};

// A settings file that carries an earlier release's [Quantavo] "VerNo" is moved aside as
// QUANTAVO.OLD in the same directory (replacing an older one), so the user's data can still be
// recovered; what was read from it stays in effect for this run.
void StaleFileCheck(platform::ISettings& settings);

// Starts the desktop calculator unless one runs already; tells the user when there is none.
void StartWindowsCalculator(platform::IDesktopCalculator& calculator, platform::IMessageBox& messages);

}  // namespace quantavo
