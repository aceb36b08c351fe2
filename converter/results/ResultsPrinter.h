// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What the results window prints with: the printer kept for the run and the printing of its text.
class QPrinter;
class QString;

namespace quantavo {

enum class PrintRange { AllPages, Selection };

class IResultsPrinter {
public:
    virtual ~IResultsPrinter() = default;
    // The printer settings that Print Setup changes, kept for the run.
    virtual QPrinter& Printer() = 0;
    // `body` ("\n" between lines) as the document `title`, `copies` times. A PDF file holds one
    // document: further copies go to numbered files beside it. The queue's jobs are followed
    // until they end; a copy that fails, then or later, is told.
    virtual void Print(const QString& body, const QString& title, int copies) = 0;
};

}  // namespace quantavo
