#include "converter/results/ResultsPrinting.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include "converter/engine/Product.h"
#include "converter/results/ResultsTexts.h"
#include "converter/system/qt/Twips.h"

namespace quantavo {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Prints lines top to bottom and starts a new page when the next one would not fit.
class PageWriter {
public:
    PageWriter(QPrinter& printer, QPainter& painter)
        : printer_(printer),
          painter_(painter),
          metrics_(painter.font(), &printer),
          pageHeight_(printer.pageLayout().paintRectPixels(printer.resolution()).height()) {}

    void Line(const QString& text) {
        if (y_ > 0 && y_ + metrics_.height() > pageHeight_) {
            printer_.newPage();
            y_ = 0;
        }
        painter_.drawText(QPointF(0, y_ + metrics_.ascent()), text);
        y_ += metrics_.lineSpacing();
    }
    // The rule `gap` device pixels below the current position; the next line starts one line
    // below the rule.
    void Rule(qreal gap, qreal width) {
        const qreal at = y_ + gap;
        painter_.drawLine(QPointF(0, at), QPointF(width, at));
        y_ = at;
    }

private:
    QPrinter& printer_;
    QPainter& painter_;
    QFontMetricsF metrics_;
    qreal pageHeight_;
    qreal y_ = 0;
};

bool PrintOneCopy(QPrinter& printer, const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    QFont font = QGuiApplication::font();
    font.setPointSizeF(kPrintFontPoints);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 0));
    PageWriter page(printer, painter);
    page.Line(PrintHeaderLine());
    const qreal gap = static_cast<qreal>(kPrintRuleGapTwips) * printer.resolution() / platform::kTwipsPerInch;
    page.Rule(gap, printer.pageLayout().paintRectPixels(printer.resolution()).width());
    page.Line(QString());
    for (const QString& line : lines) {
        page.Line(line);
    }
    return painter.end();
}

}  // namespace

QString PrintHeaderLine() { return Text(kProductName) + QLatin1Char(' ') + Text(kVersion) + Text(kPrintHeaderTail); }

bool PrintResults(QPrinter& printer, const QString& body, int copies, const BeforeCopy& beforeCopy) {
    // Copies are separate documents of our own, not the printer's.
    printer.setCopyCount(1);
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (int copy = 1; copy <= copies; ++copy) {
        if (beforeCopy) {
            beforeCopy(printer, copy);
        }
        if (!PrintOneCopy(printer, lines)) {
            return false;
        }
    }
    return true;
}

}  // namespace quantavo
