// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The print and page-setup dialogs over a printer the caller keeps for the run.
#include <QPointer>
#include <QWidget>
#include <optional>

class QPrinter;

namespace platform {

struct PrintChoice {
    int copies = 1;
    bool selection = false;  // print only the selected text
};

class IPrintDialog {
public:
    virtual ~IPrintDialog() = default;
    // Page numbers are never offered; "Selection" only when `canPrintSelection`. Nothing when
    // cancelled. The printer is left configured as chosen.
    virtual std::optional<PrintChoice> Print(QPrinter& printer, bool canPrintSelection) = 0;
    // False when cancelled; the printer is then unchanged.
    virtual bool PageSetup(QPrinter& printer) = 0;
};

class QtPrintDialog : public IPrintDialog {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }
    // Printing to a file is hidden while a printer is installed; with none, the dialog's PDF
    // output is all there is to print to, so it stays.
    std::optional<PrintChoice> Print(QPrinter& printer, bool canPrintSelection) override;
    bool PageSetup(QPrinter& printer) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace platform
