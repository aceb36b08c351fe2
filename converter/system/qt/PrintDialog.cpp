// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/PrintDialog.h"

#include <QEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <array>

#include "platform/qt/DialogStacking.h"

namespace platform {

namespace {

// Qt's dialog offers page numbers whatever its options say ("Pages from", and the "Pages" of
// CUPS page ranges), and enables them again whenever another printer is chosen. The print job
// leaves page ranges out anyway (PrintQueue.cpp); this keeps the dialog from offering them.
constexpr std::array kPageRangeControls = {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"};

class PageRangeLock : public QObject {
public:
    explicit PageRangeLock(QDialog& dialog) {
        for (const char* name : kPageRangeControls) {
            for (QWidget* control : dialog.findChildren<QWidget*>(QLatin1String(name))) {
                control->setEnabled(false);
                control->installEventFilter(this);
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* control = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::EnabledChange && control != nullptr && control->isEnabled()) {
            control->setEnabled(false);
        }
        return false;
    }
};

}  // namespace

std::optional<PrintChoice> QtPrintDialog::Print(QPrinter& printer, bool canPrintSelection) {
    QPrintDialog dialog(&printer, DialogOwner(owner_));
    StackAboveTopmostWindows(dialog);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies |
                                                       QAbstractPrintDialog::PrintShowPageSize;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        options |= QAbstractPrintDialog::PrintToFile;
    }
    if (canPrintSelection) {
        options |= QAbstractPrintDialog::PrintSelection;
    }
    dialog.setOptions(options);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    const PageRangeLock lock(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    if (printer.printRange() == QPrinter::PageRange) {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
    }
    return PrintChoice{printer.copyCount(), dialog.printRange() == QAbstractPrintDialog::Selection};
}

bool QtPrintDialog::PageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, DialogOwner(owner_));
    StackAboveTopmostWindows(dialog);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform
