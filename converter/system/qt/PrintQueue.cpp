// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/PrintQueue.h"

#include <cups/cups.h>
#include <dlfcn.h>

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

// libcups is loaded on the first print: linked, it and the score of libraries it brings
// (GnuTLS, Kerberos, Avahi) are loaded at every start of the program, printing or not.
struct Cups {
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsCancelJob2) cancelJob = nullptr;
    decltype(&::cupsDoRequest) doRequest = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsPrintFile2) printFile = nullptr;
    decltype(&::cupsUser) user = nullptr;
    decltype(&::ippAddString) addString = nullptr;
    decltype(&::ippAddStrings) addStrings = nullptr;
    decltype(&::ippDelete) deleteIpp = nullptr;
    decltype(&::ippFindAttribute) findAttribute = nullptr;
    decltype(&::ippGetInteger) getInteger = nullptr;
    decltype(&::ippGetStatusCode) getStatusCode = nullptr;
    decltype(&::ippGetString) getString = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
    QString problem;  // why the library could not be had; empty when every entry was found

    [[nodiscard]] bool Loaded() const { return problem.isEmpty(); }
};

template <class Function>
void Resolve(void* library, const char* name, Function& entry, QString& problem) {
    entry = reinterpret_cast<Function>(::dlsym(library, name));
    if (entry == nullptr && problem.isEmpty()) {
        problem = QStringLiteral("CUPS's library has no %1.").arg(QLatin1String(name));
    }
}

Cups LoadCups() {
    Cups cups;
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        cups.problem = QString::fromLocal8Bit(::dlerror());
        return cups;
    }
    Resolve(library, "cupsAddOption", cups.addOption, cups.problem);
    Resolve(library, "cupsCancelJob2", cups.cancelJob, cups.problem);
    Resolve(library, "cupsDoRequest", cups.doRequest, cups.problem);
    Resolve(library, "cupsFreeOptions", cups.freeOptions, cups.problem);
    Resolve(library, "cupsLastErrorString", cups.lastErrorString, cups.problem);
    Resolve(library, "cupsPrintFile2", cups.printFile, cups.problem);
    Resolve(library, "cupsUser", cups.user, cups.problem);
    Resolve(library, "ippAddString", cups.addString, cups.problem);
    Resolve(library, "ippAddStrings", cups.addStrings, cups.problem);
    Resolve(library, "ippDelete", cups.deleteIpp, cups.problem);
    Resolve(library, "ippFindAttribute", cups.findAttribute, cups.problem);
    Resolve(library, "ippGetInteger", cups.getInteger, cups.problem);
    Resolve(library, "ippGetStatusCode", cups.getStatusCode, cups.problem);
    Resolve(library, "ippGetString", cups.getString, cups.problem);
    Resolve(library, "ippNewRequest", cups.newRequest, cups.problem);
    return cups;  // the library stays loaded for the rest of the process
}

const Cups& TheCups() {
    static const Cups cups = LoadCups();
    return cups;
}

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
    void operator()(ipp_t* ipp) const { TheCups().deleteIpp(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// The named attributes of `resource` ("/jobs/12", "/printers/queue"); null when CUPS does not answer.
Ipp Attributes(ipp_op_t operation, const char* uriName, const QByteArray& resource,
               std::initializer_list<const char*> wanted) {
    const Cups& cups = TheCups();
    ipp_t* request = cups.newRequest(operation);
    const QByteArray uri = "ipp://localhost" + resource;
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.user());
    const std::vector<const char*> names(wanted);
    cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(names.size()),
                    nullptr, names.data());
    Ipp response(cups.doRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (response && cups.getStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        response.reset();
    }
    return response;
}

int Integer(const Ipp& ipp, const char* name, int fallback) {
    ipp_attribute_t* attribute = TheCups().findAttribute(ipp.get(), name, IPP_TAG_ZERO);
    return attribute != nullptr ? TheCups().getInteger(attribute, 0) : fallback;
}

QString Text(const Ipp& ipp, const char* name) {
    ipp_attribute_t* attribute = TheCups().findAttribute(ipp.get(), name, IPP_TAG_ZERO);
    const char* text = attribute != nullptr ? TheCups().getString(attribute, 0, nullptr) : nullptr;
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
    const Cups& cups = TheCups();
    if (!cups.Loaded()) {
        problem_ = cups.problem;
        return false;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : JobOptions(printer_)) {
        count = cups.addOption(name.constData(), value.constData(), count, &options);
    }
    const QByteArray file = QFile::encodeName(spool_.fileName());
    job_ = cups.printFile(CUPS_HTTP_DEFAULT, QueueName(printer_.printerName()).constData(), file.constData(),
                          title_.toUtf8().constData(), count, options);
    cups.freeOptions(count, options);
    if (job_ == 0) {
        problem_ = OrElse(QString::fromUtf8(cups.lastErrorString()), "CUPS did not take the job.");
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
    if (!TheCups().Loaded()) {
        return false;  // no job was sent without it
    }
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
    TheCups().cancelJob(CUPS_HTTP_DEFAULT, queue.constData(), watched.job, 0);
    const QString why = printer ? Text(printer, "printer-state-message") : QString();
    emit failed(watched.queue, QStringLiteral("The printer is stopped") +
                                   (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
    return false;
}

}  // namespace platform
