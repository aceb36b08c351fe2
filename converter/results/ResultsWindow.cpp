// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/ResultsWindow.h"

#include <QPrinter>

namespace quantavo {

ResultsWindow::ResultsWindow(const ResultsServices& services)
    : services_(services), commands_(log_, services.messages, services.files) {
    QObject::connect(&printJobs_, &platform::PrintJobWatch::failed, &printJobs_,
                     [this](const QString& queue, const QString& problem) {
                         services_.messages.Show(PrintFailedMessage(queue, problem));
                     });
}

ResultsWindow::~ResultsWindow() {
    for (const QPointer<frmResults>& window : made_) {
        delete window.data();
    }
}

QPrinter& ResultsWindow::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

frmResults& ResultsWindow::Loaded() {
    if (window_.isNull()) {
        window_ = new frmResults({commands_, services_.settings, services_.messages, services_.help,
                                  services_.clipboard, services_.printDialog, Printer(), printJobs_});
        QObject::connect(window_, &frmResults::unloaded, window_, [this] { window_ = nullptr; });
        std::erase_if(made_, [](const QPointer<frmResults>& made) { return made.isNull(); });
        made_.emplace_back(window_);
        window_->Load();
    }
    return *window_;
}

AppendOutcome ResultsWindow::AppendConversionToResults(const ConversionEntry& entry) {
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
