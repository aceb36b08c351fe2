#include "converter/system/qt/PrintDialog.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/DialogStacking.h"

namespace platform {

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
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return PrintChoice{printer.copyCount(), dialog.printRange() == QAbstractPrintDialog::Selection};
}

bool QtPrintDialog::PageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, DialogOwner(owner_));
    StackAboveTopmostWindows(dialog);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform
