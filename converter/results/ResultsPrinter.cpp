// SPDX-License-Identifier: LicenseRef-Quantavo
#include <QFileInfo>
#include <QPrinter>

#include "converter/results/ResultsPrinting.h"
#include "converter/system/qt/PrintQueue.h"

namespace quantavo {

namespace {

// Prints the results through one QPrinter that callers set up through Printer() and that keeps its
// settings between prints. A failure is told at once when PrintResults reports it, or later when
// the watch on the queued jobs signals it.
class DesktopResultsPrinter : public IResultsPrinter {
public:
    explicit DesktopResultsPrinter(platform::IMessageBox& messages)
        : messages_(messages), printer_(QPrinter::HighResolution) {
        // printJobs_ is the last member and so the first destroyed, which ends the connection
        // while the members the handler uses still exist. The message box is held by reference and
        // must outlive this object.
        QObject::connect(&printJobs_, &platform::PrintJobWatch::failed, &printJobs_,
                         [this](const QString& queue, const QString& problem) {
                             messages_.Show(PrintFailedMessage(queue, problem));
                         });
    }

    QPrinter& Printer() override { return printer_; }

    void Print(const QString& body, const QString& title, int copies) override {
        const QString firstFile = printer_.outputFileName();
        const auto nameCopy = [&firstFile](QPrinter& printer, int copy) {
            if (printer.outputFormat() != QPrinter::PdfFormat || firstFile.isEmpty()) {
                return;
            }
            const QFileInfo info(firstFile);
            // Each further copy needs a file of its own or it would overwrite the one before. For
            // "/tmp/log.v2.pdf", copy 1 keeps the name and copy 2 becomes "/tmp/log.v2-2.pdf".
            printer.setOutputFileName(copy == 1 ? firstFile
                                                : info.path() + QLatin1Char('/') + info.completeBaseName() +
                                                      QStringLiteral("-%1.").arg(copy) + info.suffix());
        };
        const PrintOutcome outcome = PrintResults(printer_, body, title, copies, nameCopy);
        // Puts back the chosen name, or the next print would build its names on the last copy's.
        printer_.setOutputFileName(firstFile);
        // Comes before the failure check, so jobs already sent are followed even when the print as
        // a whole failed.
        for (const int job : outcome.jobs) {
            printJobs_.Watch(printer_.printerName(), job);
        }
        if (!outcome.printed) {
            const QString where = printer_.outputFormat() == QPrinter::PdfFormat ? firstFile : printer_.printerName();
            messages_.Show(PrintFailedMessage(where, outcome.problem));
        }
    }

private:
    platform::IMessageBox& messages_;
    QPrinter printer_;
    // Follows the jobs sent, beyond the results window's life.
    platform::PrintJobWatch printJobs_;
};

}  // namespace

std::unique_ptr<IResultsPrinter> NewResultsPrinter(platform::IMessageBox& messages) {
    return std::make_unique<DesktopResultsPrinter>(messages);
}

}  // namespace quantavo
