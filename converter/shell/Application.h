// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter program: its object graph, start-up and the shell operations around the window.
#include <filesystem>
#include <functional>
#include <memory>

#include "converter/dialogs/WindowCoordination.h"
#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/results/ResultsWindow.h"
#include "converter/settings/Preferences.h"
#include "converter/settings/dfrmPrefs.h"
#include "converter/shell/dfrmConvType.h"
#include "converter/shell/frmQuantavo.h"
#include "converter/engine/UserDefinedStorage.h"
#include "converter/printhelp/OnDemand.h"
#include "converter/system/Clipboard.h"
#include "converter/system/DesktopCalculator.h"
#include "converter/system/Help.h"
#include "platform/MessageBox.h"
#include "platform/WindowsDirectory.h"
#include "converter/system/Settings.h"
#include "converter/system/qt/PrintDialog.h"
#include "converter/system/qt/QtFileDialog.h"
#include "converter/system/SystemFacts.h"

class QSocketNotifier;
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
    // The results window's dialogs; the desktop's own where none is given.
    platform::IFileDialog* files = nullptr;
    platform::IPrintDialog* printDialog = nullptr;
    // Where results kept at a termination signal go, and the note that the next start reads.
    std::filesystem::path windowsDirectory = platform::WindowsDirectory();
};

class Application {
public:
    // Creates the converter window, which runs its load steps; its dialogs come when first used.
    explicit Application(const PlatformServices& services);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Binds help, moves a stale settings file aside, shows the converter window and says where
    // results kept at a termination signal went.
    void Start();
    // What a termination signal keeps before the program ends, asking nothing: unsaved results
    // in a recovery file named with the date and time, and the settings as the end of the
    // program saves them.
    void KeepStateAtSignal();

    frmQuantavo& Window() { return window_; }
    dfrmConvType& ConvTypeDialog() { return window_.ConvTypeDialog(); }
    dfrmPrefs& PrefsDialog() { return window_.PrefsDialog(); }
    Catalogue& Catalog() { return catalogue_; }
    Conversion& Converter() { return conversion_; }
    WindowCoordination& Coordination() { return coordination_; }
    CommittedPreferences& Committed() { return committed_; }
    ResultsWindow& Results() { return results_; }

private:
    // The end of the desktop session: the window closes as by its close box, asking about
    // what is unsaved and saving the settings when asked to. False when the user kept it open.
    bool EndSession();
    void ReadTerminationSignals();
    void KeepUnsavedResults();
    void TellOfRecoveredResults();
    [[nodiscard]] std::filesystem::path RecoveryNote() const;

    PlatformServices services_;
    UserDefinedStorage userDefined_;
    Catalogue catalogue_;
    Conversion conversion_;
    WindowCoordination coordination_;
    CommittedPreferences committed_;
    platform::QtFileDialog desktopFiles_;
    PrintDialogOnDemand desktopPrintDialog_;
    ResultsWindow results_;
    frmQuantavo window_;
    std::unique_ptr<QSocketNotifier> terminationNotifier_;
    bool endingSession_ = false;
};

// SIGTERM and SIGHUP (a desktop without a session manager logging out, a closed terminal) end
// the program at once, whatever window or dialog is open: the Application keeps its state
// (KeepStateAtSignal) and the process exits. The handler only writes the signal to a pipe; the
// event loop of an Application reads it there, nested loops of dialogs included. Called first
// thing in main, so that a signal during start-up waits for the window instead of killing the
// program.
void CatchTerminationSignals();

// A settings file that carries an earlier release's [Quantavo] "VerNo" is moved aside as
// QUANTAVO.OLD in the same directory (replacing an older one), so the user's data can still be
// recovered; what was read from it stays in effect for this run.
void StaleFileCheck(platform::ISettings& settings);

// Starts the desktop calculator unless one runs already; tells the user when there is none.
void StartWindowsCalculator(platform::IDesktopCalculator& calculator, platform::IMessageBox& messages);

}  // namespace quantavo
