// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/ResultsWindow.h"

#include <stdexcept>

#include "converter/printhelp/PrintHelp.h"

namespace quantavo {

// Keeps one results log and its commands for the run and makes the window and the printing object
// when they are first needed. Calls that need the window go through Loaded, which makes and loads
// one if there is none. When a window unloads, its pointer is cleared but the log stays, so the
// next window shows the same text.
ResultsWindow::ResultsWindow(const ResultsServices& services)
    : services_(services), commands_(log_, services.messages, services.files) {}

ResultsWindow::~ResultsWindow() {
    // Runs before the members are destroyed, so each window can still detach from commands_.
    // Windows already deleted read as null, and deleting null does nothing.
    for (const QPointer<frmResults>& window : made_) {
        delete window.data();
    }
}

IResultsPrinter* ResultsWindow::Printing() {
    // A failed load is not remembered: the next call tries again.
    if (!printing_) {
        if (IPrintHelp* module = PrintHelpOrTell(services_.messages)) {
            printing_ = module->NewResultsPrinter(services_.messages);
        }
    }
    return printing_.get();
}

QPrinter& ResultsWindow::Printer() {
    IResultsPrinter* printing = Printing();
    if (printing == nullptr) {
        throw std::runtime_error("the printing module cannot be loaded");
    }
    return printing->Printer();
}

frmResults& ResultsWindow::Loaded() {
    if (window_.isNull()) {
        window_ = new frmResults({commands_, services_.settings, services_.messages, services_.help,
                                  services_.clipboard, services_.printDialog, [this] { return Printing(); }});
        // Cleared at unloading, not at deletion, which comes later; a new window can be made in
        // between.
        QObject::connect(window_, &frmResults::unloaded, window_, [this] { window_ = nullptr; });
        std::erase_if(made_, [](const QPointer<frmResults>& made) { return made.isNull(); });
        made_.emplace_back(window_);
        window_->Load();
    }
    return *window_;
}

AppendOutcome ResultsWindow::AppendConversionToResults(const ConversionEntry& entry) {
    // Tested before Loaded, so an empty entry does not bring up a window.
    if (entry.input.empty() || entry.result.empty()) {
        return AppendOutcome::BoxEmpty;
    }
    Loaded();
    return commands_.AppendEntry(entry);
}

void ResultsWindow::ShowResultsWindow() {
    frmResults& window = Loaded();
    window.show();
    window.raise();
    window.activateWindow();
}

void ResultsWindow::DiscardResultsWindow() {
    if (!window_.isNull()) {
        window_->Discard();
    }
}

}  // namespace quantavo
