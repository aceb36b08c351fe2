// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The results log for the whole run and its window, loaded when first needed.
#include <QPointer>
#include <memory>
#include <vector>

#include "converter/results/ResultsCommands.h"
#include "converter/results/ResultsPrinter.h"
#include "converter/results/ResultsService.h"
#include "converter/results/frmResults.h"

class QPrinter;

namespace quantavo {

struct ResultsServices {
    platform::ISettings& settings;
    platform::IMessageBox& messages;
    platform::IHelp& help;
    platform::IClipboard& clipboard;
    platform::IFileDialog& files;
    platform::IPrintDialog& printDialog;
};

class ResultsWindow : public IResultsService {
public:
    explicit ResultsWindow(const ResultsServices& services);
    ~ResultsWindow() override;
    ResultsWindow(const ResultsWindow&) = delete;
    ResultsWindow& operator=(const ResultsWindow&) = delete;

    AppendOutcome AppendConversionToResults(const ConversionEntry& entry) override;
    void ShowResultsWindow() override;
    std::optional<platform::MessageResult> QuerySaveResults() override { return commands_.QuerySaveResults(); }
    bool SaveResults() override { return commands_.SaveResults(); }
    void SetMainWindowAsked() override { log_.gbMainWindowAsked = true; }
    void DiscardResultsWindow() override;

    ResultsLog& Log() { return log_; }
    [[nodiscard]] std::optional<std::string> UnsavedText() const { return commands_.UnsavedText(); }
    // The loaded window, or nullptr.
    [[nodiscard]] frmResults* Window() const { return window_.data(); }
    // The printer and its jobs, made at the first print or print setup (loading the printing
    // module then); null once the user has been told that the module cannot be loaded.
    IResultsPrinter* Printing();
    // The printer settings that Print Setup changes, kept for the run; the module must load.
    QPrinter& Printer();

private:
    frmResults& Loaded();

    ResultsServices services_;
    ResultsLog log_;
    ResultsCommands commands_;
    std::unique_ptr<IResultsPrinter> printing_;
    QPointer<frmResults> window_;
    // Every window made, also those closed and not yet deleted: they must go before the log.
    std::vector<QPointer<frmResults>> made_;
};

}  // namespace quantavo
