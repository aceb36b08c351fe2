// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/ResultsPrinting.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include "converter/engine/Product.h"
#include "converter/results/ResultsTexts.h"
#include "converter/system/qt/PrintQueue.h"
#include "converter/system/qt/Twips.h"

namespace quantavo {

namespace {

// Prints the results text as one print document per copy and builds the header line and the
// failure message. PrintResults splits the body into lines once; for each copy it opens a
// document, has PrintPages write the header, the rule and the lines through a PageWriter, then
// ends the document and notes its job. The PageWriter carries the vertical position, in device
// pixels, from line to line and is made anew for each copy, so a copy starts at the top of its
// page. The first copy that fails ends the run.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Prints lines top to bottom, wrapped at the printable width, and starts a new page when the
// next one would not fit.
class PageWriter {
public:
    // The metrics are taken from the painter's font once, here, so the font must be set on the
    // painter before a PageWriter is made.
    PageWriter(QPrinter& printer, QPainter& painter)
        : printer_(printer),
          painter_(painter),
          metrics_(painter.font(), &printer),
          page_(printer.pageLayout().paintRectPixels(printer.resolution())) {}

    // A line of text, over as many printed lines as it needs: no character is cut off.
    void Line(const QString& text) {
        QTextLayout layout(text, painter_.font(), &printer_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<QString> pieces;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(page_.width());
            // The pieces are kept as text because a page break may fall between two of them.
            pieces.push_back(text.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // At least one piece is kept, so that an empty text still moves the position down a line:
        // the blank line after the rule and blank lines in the body need it.
        if (pieces.empty()) {
            pieces.emplace_back();
        }
        for (const QString& piece : pieces) {
            PrintedLine(piece);
        }
    }
    // The rule `gap` device pixels below the current position across the printable width; the
    // next line starts one line below the rule.
    void Rule(qreal gap) {
        const qreal at = y_ + gap;
        painter_.drawLine(QPointF(0, at), QPointF(page_.width(), at));
        y_ = at;
    }

private:
    void PrintedLine(const QString& text) {
        // With a page 100 pixels high, a font height of 16 and a position of 85, the line would
        // end at 101 and goes to the next page. At position 0 no page is started, as a fresh one
        // would give no more room.
        if (y_ > 0 && y_ + metrics_.height() > page_.height()) {
            printer_.newPage();
            y_ = 0;
        }
        // drawText takes the baseline, so the ascent is added to put the top of the line at y_.
        painter_.drawText(QPointF(0, y_ + metrics_.ascent()), text);
        y_ += metrics_.lineSpacing();
    }

    QPrinter& printer_;
    QPainter& painter_;
    QFontMetricsF metrics_;
    QRect page_;
    qreal y_ = 0;
};

void PrintPages(QPrinter& printer, QPainter& painter, const QStringList& lines) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(kPrintFontPoints);
    painter.setFont(font);
    // Width 0 is Qt's cosmetic pen: one device pixel at any printer resolution.
    painter.setPen(QPen(Qt::black, 0));
    PageWriter page(printer, painter);
    page.Line(PrintHeaderLine());
    // The cast keeps the division in floating point: 20 twips at 600 dots per inch are 20 * 600 /
    // 1440, about 8.3 pixels.
    page.Rule(static_cast<qreal>(kPrintRuleGapTwips) * printer.resolution() / platform::kTwipsPerInch);
    page.Line(QString());
    for (const QString& line : lines) {
        page.Line(line);
    }
}

}  // namespace

QString PrintHeaderLine() { return Text(kProductName) + QLatin1Char(' ') + Text(kVersion) + Text(kPrintHeaderTail); }

platform::MessageRequest PrintFailedMessage(const QString& where, const QString& problem) {
    std::string text = std::string(kPrintFailedStart) + where.toStdString() + std::string(kPrintFailedEnd);
    if (!problem.isEmpty()) {
        text += "\r\n\r\n" + problem.toStdString();
    }
    return {std::string(kResultsMessageTitle), text, platform::MessageIcon::Exclamation, platform::MessageButtons::OK};
}

PrintOutcome PrintResults(QPrinter& printer, const QString& body, const QString& title, int copies,
                          const BeforeCopy& beforeCopy) {
    // Copies are separate documents of our own, not the printer's.
    printer.setCopyCount(1);
    // Empty parts are kept, so blank lines print as such and an empty body gives one empty line.
    const QStringList lines = body.split(QLatin1Char('\n'));
    PrintOutcome outcome;
    for (int copy = 1; copy <= copies; ++copy) {
        if (beforeCopy) {
            // Runs before the document begins, while a new output file name can still take effect.
            beforeCopy(printer, copy);
        }
        platform::PrintDocument document(printer, title);
        QPainter painter;
        if (!document.Begin(painter)) {
            // The jobs of the copies already sent go back with the failure: if copy 3 fails, those
            // of copies 1 and 2 are still in the list.
            return {false, document.Problem(), outcome.jobs};
        }
        PrintPages(printer, painter, lines);
        if (!document.End(painter)) {
            return {false, document.Problem(), outcome.jobs};
        }
        // A finished copy without a job number adds nothing, so the list can be shorter than the
        // number of copies.
        if (document.Job() != 0) {
            outcome.jobs.push_back(document.Job());
        }
    }
    return outcome;
}

}  // namespace quantavo
