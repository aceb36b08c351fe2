// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Test double for IPrintDialog: records what was offered, answers from a script and can point
// the printer at a PDF file as a user choosing that output would.
#include <QPrinter>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "converter/system/qt/PrintDialog.h"

namespace quantavo::testing {

class ScriptedPrintDialog : public platform::IPrintDialog {
public:
    void Answer(std::optional<platform::PrintChoice> choice) { answers_.push_back(choice); }

    std::optional<platform::PrintChoice> Print(QPrinter& printer, bool canPrintSelection) override {
        selectionOffered.push_back(canPrintSelection);
        if (!pdfFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
        }
        if (answers_.empty()) {
            return std::nullopt;
        }
        const auto choice = answers_.front();
        answers_.pop_front();
        if (choice) {
            printer.setCopyCount(choice->copies);
        }
        return choice;
    }
    bool PageSetup(QPrinter& printer) override {
        ++pageSetups;
        if (!setupAccepted) {
            return false;
        }
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    }

    QString pdfFile;
    std::vector<bool> selectionOffered;
    int pageSetups = 0;
    bool setupAccepted = true;

private:
    std::deque<std::optional<platform::PrintChoice>> answers_;
};

}  // namespace quantavo::testing
