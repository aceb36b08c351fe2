// SPDX-License-Identifier: LicenseRef-Quantavo
// Printing the results to a real CUPS queue: a scheduler of the test's own with a cups-pdf
// queue (scripts/cups-pdf-queue). The PDF that cups-pdf writes for the job is read back with
// pdftotext; the failures CUPS reports reach the user.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "converter/results/ResultsTextArea.h"
#include "converter/results/ResultsWindow.h"
#include "converter/system/qt/PrintDialog.h"
#include "tests/converter/support/FakePlatform.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;

constexpr int kCupsWaitMilliseconds = 30000;

std::string RunCommand(const QString& program, const QStringList& arguments) {
    QProcess run;
    run.start(program, arguments);
    EXPECT_TRUE(run.waitForFinished(20000)) << program.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << program.toStdString() << ": " << run.readAllStandardError().toStdString();
    return run.readAllStandardOutput().toStdString();
}

// The scheduler and its queue, for as long as the object lives; programs of this process and
// its children reach it through CUPS_SERVER.
class CupsPdfQueue {
public:
    CupsPdfQueue() : name_(QStringLiteral("quantavo-test-%1").arg(getpid())) {
        // The scheduler goes when the test does, however the test ends.
        queue_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        queue_.start(QStringLiteral(QUANTAVO_TEST_CUPS_PDF_QUEUE),
                     {QString::fromStdString(dir_.path().string()), name_});
        while (queue_.state() != QProcess::NotRunning && !queue_.canReadLine()) {
            queue_.waitForReadyRead(kCupsWaitMilliseconds);
        }
        if (queue_.readLine().trimmed() == "ready") {
            qputenv("CUPS_SERVER", QFile::encodeName(QString::fromStdString((dir_.path() / "cups.sock").string())));
            return;
        }
        queue_.waitForFinished(kCupsWaitMilliseconds);
        problem_ = queue_.readAllStandardError().trimmed().toStdString();
        skip_ = queue_.exitCode() == 77;
    }
    ~CupsPdfQueue() {
        queue_.terminate();
        queue_.waitForFinished(kCupsWaitMilliseconds);
    }
    CupsPdfQueue(const CupsPdfQueue&) = delete;
    CupsPdfQueue& operator=(const CupsPdfQueue&) = delete;

    [[nodiscard]] bool Ready() const { return problem_.empty(); }
    [[nodiscard]] bool Skip() const { return skip_; }
    [[nodiscard]] const std::string& Problem() const { return problem_; }
    [[nodiscard]] const QString& Name() const { return name_; }
    [[nodiscard]] fs::path Out() const { return dir_.path() / "out"; }
    [[nodiscard]] fs::path Dir() const { return dir_.path(); }

    // Another queue of the same scheduler, printing into the same folder.
    void AddQueue(const QString& name) const {
        RunCommand(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/") + name_, QStringLiteral("-P"),
                                               QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
    }
    // Until no job of the queue waits or prints.
    void WaitForJobs() const {
        for (int waited = 0; waited < kCupsWaitMilliseconds; waited += 100) {
            if (RunCommand(QStringLiteral("lpstat"),
                           {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o"), name_})
                    .empty()) {
                return;
            }
            QTest::qWait(100);
        }
        ADD_FAILURE() << "the jobs did not end";
    }
    // The documents of the jobs as CUPS received them, and the PDF files cups-pdf wrote.
    [[nodiscard]] std::vector<fs::path> Received() const { return Files(dir_.path() / "spool", "-001"); }
    [[nodiscard]] std::vector<fs::path> Written() const { return Files(Out(), ".pdf"); }

private:
    static std::vector<fs::path> Files(const fs::path& folder, std::string_view ending) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().string().ends_with(ending)) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    testing::TempDirectory dir_{"results-cups"};
    QString name_;
    QProcess queue_;
    std::string problem_;
    bool skip_ = false;
};

// One pdftotext word: its text and where it stands on the page, in points.
struct Word {
    std::string text;
    double xMin;
    double xMax;
};

struct PdfText {
    std::string text;  // page by page, pages ended by form feeds
    std::vector<Word> words;
    double pageWidth = 0;
};

int PageCount(const fs::path& pdf) {
    const QString info = QString::fromStdString(
        RunCommand(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())}));
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

PdfText ReadPdf(const fs::path& pdf) {
    const QString file = QString::fromStdString(pdf.string());
    PdfText read{RunCommand(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}), {}, 0};
    const QString boxes = QString::fromStdString(
        RunCommand(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")}));
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    read.pageWidth = page.match(boxes).captured(1).toDouble();
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (const QRegularExpressionMatch& match : word.globalMatch(boxes)) {
        read.words.push_back(
            {match.captured(3).toStdString(), match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return read;
}

std::string WithoutWhitespace(std::string text) {
    std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
    return text;
}

// A log of `count` entries of about fifty characters, as the converter writes them.
std::string LogOf(int count) {
    std::string log;
    for (int entry = 1; entry <= count; ++entry) {
        log += "Input: " + std::to_string(entry) + " foot\r\nResult: 0.3048 meter\r\n\r\n";
    }
    return log;
}

class PrintQueueTest : public ::testing::Test, protected testing::FakePlatform {
protected:
    // One scheduler for the whole run: libcups keeps to the first server it talked to.
    static void SetUpTestSuite() {
        static CupsPdfQueue shared;
        queue = &shared;
    }

    void SetUp() override {
        if (queue->Skip()) {
            GTEST_SKIP() << queue->Problem();
        }
        ASSERT_TRUE(queue->Ready()) << queue->Problem();
        results.Printer().setPrinterName(queue->Name());
    }
    // The queue back in order, its folder empty, for the next test of the run.
    void TearDown() override {
        if (queue->Ready()) {
            RunCommand(QStringLiteral("cupsaccept"), {queue->Name()});
            RunCommand(QStringLiteral("cupsenable"), {queue->Name()});
            fs::remove_all(queue->Out());
            fs::create_directory(queue->Out());
            for (const fs::path& received : queue->Received()) {
                fs::remove(received);
            }
        }
    }

    // The log of a results file opened from the File menu, as the user would.
    void Opened(const std::string& name, const std::string& text) {
        const fs::path file = dir.path() / name;
        testing::WriteWholeFile(file, text);
        files.Answer(file.string());
        results.ShowResultsWindow();
        results.Window()->mnuFile_Click(ResultsFileItem::Open);
        ASSERT_EQ(results.Window()->windowTitle().toStdString(), "Quantavo Results - " + name);
    }
    void PrintOneCopy() {
        printing.Answer(platform::PrintChoice{1, false});
        results.Window()->mnuFile_Click(ResultsFileItem::Print);
    }
    // The one job sent: the document CUPS received and the PDF cups-pdf wrote of it. (The
    // PDF's text cannot be read back: its way through PostScript loses the fonts' encoding.)
    struct Job {
        fs::path received;
        fs::path written;
    };
    Job PrintedJob() {
        queue->WaitForJobs();
        const auto received = queue->Received();
        const auto written = queue->Written();
        EXPECT_EQ(received.size(), 1u);
        EXPECT_EQ(written.size(), 1u);
        return {received.empty() ? fs::path() : received.front(), written.empty() ? fs::path() : written.front()};
    }
    // The message of a failed print; none comes within the wait, an empty request.
    platform::MessageRequest FailureShown() {
        for (int waited = 0; waited < kCupsWaitMilliseconds && messages.shown.empty(); waited += 100) {
            QTest::qWait(100);
        }
        return messages.shown.empty() ? platform::MessageRequest{} : messages.Last();
    }

    static CupsPdfQueue* queue;
    testing::TempDirectory dir{"results-cups-files"};
    testing::MemorySettings settings;
    ResultsWindow results{ResultsServicesOver(settings)};
};

CupsPdfQueue* PrintQueueTest::queue = nullptr;

TEST_F(PrintQueueTest, ALongLineWrapsAtThePrintableWidthAndTheJobIsNamedAfterTheFile) {
    std::string longLine;
    for (int word = 1; longLine.size() < 180; ++word) {
        longLine += "w" + std::to_string(1000 + word) + " ";
    }
    longLine.resize(180);
    const std::string unbroken(180, 'x');  // no place to break: broken anywhere
    Opened("day.qvo", "top\r\n" + longLine + "\r\n" + unbroken + "\r\nend");
    PrintOneCopy();
    const Job job = PrintedJob();
    EXPECT_TRUE(messages.shown.empty());
    // cups-pdf names the file after the job, its blanks made "_" and the extension left out.
    EXPECT_EQ(job.written.filename().string().rfind("Quantavo_Results_-_day", 0), 0u) << job.written;
    const PdfText read = ReadPdf(job.received);
    const std::string all = WithoutWhitespace(read.text);
    EXPECT_NE(all.find(WithoutWhitespace(longLine)), std::string::npos) << read.text;
    EXPECT_NE(all.find(WithoutWhitespace(unbroken)), std::string::npos) << read.text;
    EXPECT_NE(all.find("top"), std::string::npos);
    EXPECT_NE(all.find("end"), std::string::npos);
    // Within the printer's margins, as Qt's printer support gives them.
    const QRectF printable = results.Printer().pageLayout().paintRect(QPageLayout::Point);
    ASSERT_FALSE(read.words.empty());
    double left = read.pageWidth;
    for (const Word& word : read.words) {
        EXPECT_LE(word.xMax, printable.right() + 1.0) << word.text;
        left = std::min(left, word.xMin);
    }
    EXPECT_NEAR(left, printable.left(), 2.0);
}

struct FailureCase {
    const char* name;
    QStringList program;  // what puts the queue out of order
};

class PrintQueueFailure : public PrintQueueTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintQueueFailure, SaysTheResultsCouldNotBePrinted) {
    QStringList command = GetParam().program;
    for (QString& argument : command) {
        argument.replace(QLatin1String("QUEUE"), queue->Name())
            .replace(QLatin1String("OUT"), QString::fromStdString(queue->Out().string()));
    }
    const QString program = command.takeFirst();
    RunCommand(program, command);
    Opened("day.qvo", "one\r\ntwo");
    PrintOneCopy();
    const platform::MessageRequest message = FailureShown();
    EXPECT_EQ(message.title, "Quantavo Results");
    EXPECT_EQ(message.text.rfind("The results could not be printed on " + queue->Name().toStdString() + ".", 0), 0u)
        << message.text;
    EXPECT_EQ(messages.shown.size(), 1u);
    QTest::qWait(1000);  // the job is followed no further: no second message
    EXPECT_EQ(messages.shown.size(), 1u);
    // Nothing is left to print later, when the queue is back in order.
    queue->WaitForJobs();
}

INSTANTIATE_TEST_SUITE_P(
    Cups, PrintQueueFailure,
    ::testing::Values(FailureCase{"not_accepting_jobs", {QStringLiteral("cupsreject"), QStringLiteral("QUEUE")}},
                      FailureCase{"printer_stopped", {QStringLiteral("cupsdisable"), QStringLiteral("QUEUE")}},
                      // cups-pdf cannot make its output folder: its backend gives the job up.
                      FailureCase{
                          "job_given_up",
                          {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("rmdir OUT && touch OUT")}}),
    testing::CaseName());

// ---- the desktop's print dialog on a print queue ----

class PrintDialogOnQueue : public PrintQueueTest {
protected:
    platform::QtPrintDialog dialog;
    ResultsWindow desktop{{settings, messages, help, clipboard, files, dialog}};
};

std::vector<QAbstractButton*> PageNumberChoices(QDialog& dialog) {
    std::vector<QAbstractButton*> choices;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Pages"))) {
            choices.push_back(button);
        }
    }
    return choices;
}

TEST_F(PrintDialogOnQueue, OffersNoPageNumbersAndPrintsEveryPageWhateverItLetThrough) {
    const QString second = queue->Name() + QStringLiteral("-second");
    queue->AddQueue(second);
    desktop.Printer().setPrinterName(queue->Name());
    desktop.ShowResultsWindow();
    desktop.Window()->TextArea().SetLogText(LogOf(600) + "the end");  // about 30,000 characters
    std::vector<std::string> enabled;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (shown == nullptr || seen) {
            return;
        }
        seen = true;
        auto* printers = shown->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        const std::vector<QAbstractButton*> choices = PageNumberChoices(*shown);
        EXPECT_FALSE(choices.empty());
        // Choosing another printer and back again must not bring them back.
        for (const QString& printer : {second, queue->Name()}) {
            printers->setCurrentIndex(printers->findText(printer));
            for (QAbstractButton* choice : choices) {
                if (choice->isEnabled()) {
                    enabled.push_back(choice->text().toStdString() + " with " + printer.toStdString());
                }
            }
        }
        // A Qt whose dialog lets page numbers through all the same: pages 1 to 1.
        for (QAbstractButton* choice : choices) {
            if (choice->objectName() == QLatin1String("printRange")) {
                choice->setChecked(true);
            }
        }
        for (QSpinBox* page : shown->findChildren<QSpinBox*>()) {
            if (page->objectName() == QLatin1String("from") || page->objectName() == QLatin1String("to")) {
                page->setValue(1);
            }
        }
        shown->accept();
    });
    poll.start();
    desktop.Window()->mnuFile_Click(ResultsFileItem::Print);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(enabled.empty()) << ::testing::PrintToString(enabled);
    const Job job = PrintedJob();
    const PdfText read = ReadPdf(job.received);
    EXPECT_NE(read.text.find("Input: 600 foot"), std::string::npos);
    EXPECT_NE(read.text.find("the end"), std::string::npos);
    const int sent = PageCount(job.received);
    EXPECT_GE(sent, 5);
    EXPECT_EQ(PageCount(job.written), sent);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quantavo
