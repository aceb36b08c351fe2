#pragma once
// Printed results: the header line in 10 points, a rule 20 twips below it, an empty line, then
// the text line by line, continued on new pages without the header.
#include <QString>
#include <functional>

class QPrinter;

namespace quantavo {

enum class PrintRange { AllPages, Selection };

// Called before each copy's document begins (1-based), e.g. to name its output file.
using BeforeCopy = std::function<void(QPrinter& printer, int copy)>;

// One document per copy; `body` uses "\n" between lines. False when a document could not be
// started or finished (no printer, unwritable output file).
bool PrintResults(QPrinter& printer, const QString& body, int copies, const BeforeCopy& beforeCopy = {});

// "Quantavo v3.00 Conversion Results..."
QString PrintHeaderLine();

}  // namespace quantavo
