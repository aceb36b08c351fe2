// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Printed results: the header line in 10 points, a rule 20 twips below it, an empty line, then
// the text line by line, long lines wrapped at the printable width, continued on new pages
// without the header.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "converter/results/ResultsPrinter.h"
#include "platform/MessageBox.h"

class QPrinter;

namespace quantavo {

// Called before each copy's document begins (1-based), e.g. to name its output file.
using BeforeCopy = std::function<void(QPrinter& printer, int copy)>;

struct PrintOutcome {
    bool printed = true;    // every copy was started, finished and taken by the printer
    QString problem;        // what the printer said when it refused a copy, if anything
    std::vector<int> jobs;  // the print queue's jobs for the copies sent
};

// One document per copy, each a job named `title`; `body` uses "\n" between lines. Stops at
// the first copy that cannot be started, finished or sent.
PrintOutcome PrintResults(QPrinter& printer, const QString& body, const QString& title, int copies,
                          const BeforeCopy& beforeCopy = {});

// "Quantavo v3.00 Conversion Results..."
QString PrintHeaderLine();

// "The results could not be printed on WHERE.", and the printer's reason when it gave one.
platform::MessageRequest PrintFailedMessage(const QString& where, const QString& problem);

// The desktop's printer, in high resolution; failures are told through `messages`.
std::unique_ptr<IResultsPrinter> NewResultsPrinter(platform::IMessageBox& messages);

}  // namespace quantavo
