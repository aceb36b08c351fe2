// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/Application.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

#include "converter/engine/Product.h"
#include "converter/engine/SettingsSchema.h"
#include "converter/results/ResultsFile.h"
#include "converter/shell/ShellTexts.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"

namespace quantavo {

namespace {
ConverterParts PartsOf(Catalogue& catalogue, Conversion& conversion, WindowCoordination& coordination,
                       CommittedPreferences& committed, const PlatformServices& services, IResultsService& results) {
    return {
        catalogue,           conversion,           coordination,  committed,
        services.settings,   services.messages,    services.help, services.clipboard,
        services.calculator, services.systemFacts, results,
    };
}

// The self-pipe of the termination signals: a signal handler can reach nothing else.
std::array<int, 2> terminationPipe = {-1, -1};

void OnTerminationSignal(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signal);
    // A full pipe already holds a signal that is still to be handled.
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = savedErrno;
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

// "QUANTAVO-2026-12-31-235959.QVO": a results file that Open lists; a second one in the same
// second takes "-2", "-3", ...
std::filesystem::path FreeRecoveryName(const std::filesystem::path& folder, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d-%H%M%S", &local);
    const std::string stem = std::string(kRecoveryFilePrefix) + stamp.data();
    std::filesystem::path file = folder / (stem + std::string(kRecoveryFileExtension));
    std::error_code ignored;
    for (int number = 2; std::filesystem::exists(file, ignored); ++number) {
        file = folder / (stem + "-" + std::to_string(number) + std::string(kRecoveryFileExtension));
    }
    return file;
}

void ShowExclamation(platform::IMessageBox& messages, std::string_view text) {
    messages.Show({std::string(kProductTitle), std::string(text), platform::MessageIcon::Exclamation,
                   platform::MessageButtons::OK});
}
}  // namespace

Application::Application(const PlatformServices& services)
    : services_(services),
      userDefined_(services.settings, services.messages),
      catalogue_(userDefined_),
      conversion_(catalogue_, services.messages),
      desktopPrintDialog_(services.messages),
      results_({services.settings, services.messages, services.help, services.clipboard,
                services.files != nullptr ? *services.files : desktopFiles_,
                services.printDialog != nullptr ? *services.printDialog : desktopPrintDialog_}),
      window_(PartsOf(catalogue_, conversion_, coordination_, committed_, services, results_)) {
    window_.Load();
    // Ending the desktop session closes the window as its close box does; a refused close
    // (unsaved results kept by the user) asks the session to wait.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &window_, [this](QSessionManager& manager) {
        if (!EndSession()) {
            manager.cancel();
        }
    });
    if (terminationPipe[0] >= 0) {
        terminationNotifier_ = std::make_unique<QSocketNotifier>(terminationPipe[0], QSocketNotifier::Read);
        QObject::connect(terminationNotifier_.get(), &QSocketNotifier::activated, &window_,
                         [this] { ReadTerminationSignals(); });
    }
}

Application::~Application() = default;

bool Application::EndSession() {
    // A second request while the first still asks the user adds nothing.
    if (endingSession_) {
        return true;
    }
    const QScopedValueRollback ending(endingSession_, true);
    return window_.close();
}

void Application::ReadTerminationSignals() {
    std::array<char, 64> pending{};
    while (::read(terminationPipe[0], pending.data(), pending.size()) > 0) {
    }
    KeepStateAtSignal();
    // Returning to a dialog's loop would let it go on asking; everything worth keeping is kept.
    std::_Exit(EXIT_SUCCESS);
}

void Application::KeepStateAtSignal() {
    KeepUnsavedResults();
    window_.SaveSettingsAtSignal();
}

std::filesystem::path Application::RecoveryNote() const { return services_.windowsDirectory / kRecoveryNoteFileName; }

void Application::KeepUnsavedResults() {
    const auto text = results_.UnsavedText();
    if (!text) {
        return;
    }
    const std::filesystem::path file = FreeRecoveryName(services_.windowsDirectory, std::time(nullptr));
    std::error_code ignored;  // a folder that cannot be made fails the write below
    std::filesystem::create_directories(services_.windowsDirectory, ignored);
    if (!WriteResultsFile(file, *text)) {
        return;
    }
    // Kept files not yet told of stay in the note, one a line.
    const std::string note = platform::ReadFileBytes(RecoveryNote()).value_or(std::string()) + file.string() + "\n";
    [[maybe_unused]] const auto noted = platform::ReplaceFileAtomically(RecoveryNote(), note);
}

void Application::TellOfRecoveredResults() {
    const auto note = platform::ReadFileBytes(RecoveryNote());
    if (!note || note->empty()) {
        return;
    }
    std::string text(kResultsRecoveredText);
    std::istringstream files(*note);
    for (std::string file; std::getline(files, file);) {
        text += "\r\n\"" + file + "\"";
    }
    services_.messages.Show(
        {std::string(kProductTitle), text, platform::MessageIcon::Information, platform::MessageButtons::OK});
    std::error_code ignored;  // a note that stays is told again at the next start
    std::filesystem::remove(RecoveryNote(), ignored);
}

void Application::Start() {
    if (services_.helpInit) {
        services_.helpInit(window_);
    }
    StaleFileCheck(services_.settings);
    window_.show();
    TellOfRecoveredResults();
}

void CatchTerminationSignals() {
    if (terminationPipe[0] >= 0 || ::pipe2(terminationPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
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
