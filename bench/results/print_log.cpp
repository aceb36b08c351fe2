// SPDX-License-Identifier: LicenseRef-Quantavo
// quantavo_print_log OUT.pdf [TEXT]: prints a full results log to OUT.pdf as the results window
// prints it, as a whole process of its own, so that bench/results/run-print-comparison can time
// it against a whole enscript | ps2pdf run. TEXT, when given, receives the text printed.
#include <QApplication>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/results/FullLog.h"
#include "converter/results/ResultsPrinting.h"
#include "converter/results/ResultsTextArea.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: quantavo_print_log OUT.pdf [TEXT]\n", stderr);
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const QString body = quantavo::WithNewlines(
        QString::fromStdString(quantavo::bench::LogOf(quantavo::kResultsCapacity)));
    if (argc > 2) {
        std::ofstream(argv[2], std::ios::binary) << body.toStdString();
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[1]));
    return quantavo::PrintResults(printer, body, QStringLiteral("Quantavo Results - (Untitled)"), 1).printed ? 0 : 1;
}
