#include "converter/system/qt/PrintQueue.h"

#include <cups/cups.h>

#include <QDir>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <utility>

namespace platform {

namespace {

// Where Qt's CUPS engine keeps the job options its print dialog chose (its Job Options tab,
// and page ranges): name, value, name, value, ...
constexpr auto kQtCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// Page numbers are never offered: whatever range a dialog let through, the whole text prints.
constexpr QLatin1String kPageRanges("page-ranges");
constexpr int kPollMilliseconds = 400;

bool IsPrintQueue(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
}

// The options Qt's CUPS engine would send for one copy.
std::vector<std::pair<QByteArray, QByteArray>> JobOptions(QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    std::vector<std::pair<QByteArray, QByteArray>> options{{"media", layout.pageSize().key().toUtf8()}};
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        options.emplace_back(
            "sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (layout.orientation() == QPageLayout::Landscape) {
        options.emplace_back("landscape", "");
    }
    const QStringList chosen = printer.printEngine()->property(kQtCupsOptions).toStringList();
    for (qsizetype at = 0; at + 1 < chosen.size(); at += 2) {
        if (chosen[at] != kPageRanges) {
            options.emplace_back(chosen[at].toUtf8(), chosen[at + 1].toUtf8());
        }
    }
    return options;
}

// The queue's name without a Qt instance suffix ("queue/instance").
QByteArray QueueName(const QString& printerName) { return printerName.section(QLatin1Char('/'), 0, 0).toUtf8(); }

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// The named attributes of `resource` ("/jobs/12", "/printers/queue"); null when CUPS does not answer.
Ipp Attributes(ipp_op_t operation, const char* uriName, const QByteArray& resource,
               std::initializer_list<const char*> wanted) {
    ipp_t* request = ippNewRequest(operation);
    const QByteArray uri = "ipp://localhost" + resource;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const std::vector<const char*> names(wanted);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(names.size()),
                  nullptr, names.data());
    Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (response && ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        response.reset();
    }
    return response;
}

int Integer(const Ipp& ipp, const char* name, int fallback) {
    ipp_attribute_t* attribute = ippFindAttribute(ipp.get(), name, IPP_TAG_ZERO);
    return attribute != nullptr ? ippGetInteger(attribute, 0) : fallback;
}

QString Text(const Ipp& ipp, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(ipp.get(), name, IPP_TAG_ZERO);
    const char* text = attribute != nullptr ? ippGetString(attribute, 0, nullptr) : nullptr;
    return text != nullptr ? QString::fromUtf8(text).trimmed() : QString();
}

QString OrElse(QString text, const char* fallback) { return text.isEmpty() ? QString::fromUtf8(fallback) : text; }

}  // namespace

PrintDocument::PrintDocument(QPrinter& printer, QString title)
    : printer_(printer),
      title_(std::move(title)),
      toQueue_(IsPrintQueue(printer)),
      spool_(QDir::tempPath() + QStringLiteral("/quantavo-print-XXXXXX")) {
    printer_.setDocName(title_);
}

PrintDocument::~PrintDocument() {
    if (toQueue_) {
        printer_.setOutputFileName(QString());
    }
}

bool PrintDocument::Begin(QPainter& painter) {
    if (toQueue_) {
        // The printer's own engine paints into our spool file (a name without ".pdf" keeps the
        // printer's page layout), and leaves the sending to End().
        if (!spool_.open()) {
            problem_ = spool_.errorString();
            return false;
        }
        spool_.close();
        printer_.setOutputFileName(spool_.fileName());
    }
    return painter.begin(&printer_);
}

bool PrintDocument::End(QPainter& painter) {
    if (!painter.end()) {
        return false;
    }
    if (!toQueue_) {
        return true;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : JobOptions(printer_)) {
        count = cupsAddOption(name.constData(), value.constData(), count, &options);
    }
    const QByteArray file = QFile::encodeName(spool_.fileName());
    job_ = cupsPrintFile2(CUPS_HTTP_DEFAULT, QueueName(printer_.printerName()).constData(), file.constData(),
                          title_.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job_ == 0) {
        problem_ = OrElse(QString::fromUtf8(cupsLastErrorString()), "CUPS did not take the job.");
        return false;
    }
    return true;
}

PrintJobWatch::PrintJobWatch(QObject* parent) : QObject(parent) {
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &PrintJobWatch::Poll);
}

void PrintJobWatch::Watch(const QString& queue, int job) {
    watched_.push_back({queue, job});
    poll_.start();
}

void PrintJobWatch::Poll() {
    // A failure's message box runs an event loop that polls again: work on a copy.
    std::vector<Watched> watched;
    watched.swap(watched_);
    std::erase_if(watched, [this](const Watched& one) { return !StillWaiting(one); });
    watched_.insert(watched_.end(), watched.begin(), watched.end());
    if (watched_.empty()) {
        poll_.stop();
    } else {
        poll_.start();
    }
}

bool PrintJobWatch::StillWaiting(const Watched& watched) {
    const Ipp job = Attributes(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", "/jobs/" + QByteArray::number(watched.job),
                               {"job-state", "job-printer-state-message"});
    if (!job) {
        return false;  // gone from CUPS's history: nothing more to learn
    }
    // CUPS does not tell a job cancelled by its printer (cups-pdf failing, say) from one a
    // person cancelled elsewhere: either way it did not print.
    switch (Integer(job, "job-state", IPP_JSTATE_COMPLETED)) {
    case IPP_JSTATE_COMPLETED: return false;
    case IPP_JSTATE_CANCELED:
        emit failed(watched.queue, OrElse(Text(job, "job-printer-state-message"), "The print job was cancelled."));
        return false;
    case IPP_JSTATE_ABORTED:
        emit failed(watched.queue, OrElse(Text(job, "job-printer-state-message"), "The print job was aborted."));
        return false;
    default: break;
    }
    const QByteArray queue = QueueName(watched.queue);
    const Ipp printer = Attributes(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", "/printers/" + queue,
                                   {"printer-state", "printer-state-message"});
    if (Integer(job, "job-state", 0) != IPP_JSTATE_STOPPED &&
        (!printer || Integer(printer, "printer-state", IPP_PSTATE_IDLE) != IPP_PSTATE_STOPPED)) {
        return true;
    }
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), watched.job, 0);
    const QString why = printer ? Text(printer, "printer-state-message") : QString();
    emit failed(watched.queue, QStringLiteral("The printer is stopped") +
                                   (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
    return false;
}

}  // namespace platform
