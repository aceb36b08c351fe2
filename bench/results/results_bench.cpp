// SPDX-License-Identifier: LicenseRef-Quantavo
// The results log's costs at its capacity: an append to a nearly full log, opening and saving a
// full file, and printing a full log to PDF; setPlainText of the same text is the floor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/results/FullLog.h"
#include "converter/results/ResultsFile.h"
#include "converter/results/ResultsPrinting.h"
#include "converter/results/ResultsTextArea.h"
#include "converter/results/ResultsWindow.h"
#include "tests/converter/support/FakePlatform.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace quantavo;

using bench::LogOf;

// The run's files, in a folder of its own that goes at the end of the run.
const fs::path& WorkDirectory() {
    static const quantavo::testing::TempDirectory directory("quantavo-results-bench");
    return directory.path();
}

struct Fixture {
    quantavo::testing::MemorySettings settings;
    quantavo::testing::FakePlatform fakes;
    ResultsWindow results{fakes.ResultsServicesOver(settings)};
};

void BM_AppendToA29900CharacterLog(benchmark::State& state) {
    Fixture f;
    const std::string base = LogOf(29900);
    const ConversionEntry entry{"12.5", "foot", "3.81", "meter"};
    f.results.AppendConversionToResults(entry);  // loads the window hidden
    for (auto _ : state) {
        state.PauseTiming();
        f.results.Window()->SetAreaText(base);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.results.AppendConversionToResults(entry));
    }
}
BENCHMARK(BM_AppendToA29900CharacterLog)->Unit(benchmark::kMillisecond);

// From an empty log to a full one, append by append, as a long session fills it.
void BM_FillTheLogToCapacity(benchmark::State& state) {
    Fixture f;
    const ConversionEntry entry{"12.5", "foot", "3.81", "meter"};
    f.results.AppendConversionToResults(entry);  // loads the window hidden
    int appends = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.results.Window()->SetAreaText("");
        state.ResumeTiming();
        appends = 0;
        while (f.results.AppendConversionToResults(entry) == AppendOutcome::Appended) {
            ++appends;
        }
    }
    state.counters["appends"] = appends;
}
BENCHMARK(BM_FillTheLogToCapacity)->Unit(benchmark::kMillisecond);

void BM_OpenAFull30002ByteFile(benchmark::State& state) {
    Fixture f;
    const fs::path file = WorkDirectory() / "full.QVO";
    if (!WriteResultsFile(file, LogOf(kResultsCapacity))) {
        state.SkipWithError("the log file could not be written");
        return;
    }
    f.results.ShowResultsWindow();
    for (auto _ : state) {
        f.fakes.files.Answer(file.string());
        f.results.Window()->mnuFile_Click(ResultsFileItem::Open);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_OpenAFull30002ByteFile)->Unit(benchmark::kMillisecond);

void BM_SaveAFullLog(benchmark::State& state) {
    Fixture f;
    const fs::path file = WorkDirectory() / "save.QVO";
    f.results.ShowResultsWindow();
    f.results.Window()->SetAreaText(LogOf(kResultsCapacity));
    f.results.Log().gsResultsFileName = file.string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.results.SaveResults());
    }
}
BENCHMARK(BM_SaveAFullLog)->Unit(benchmark::kMillisecond);

// The floor: the editor taking the same text, and nothing else.
void BM_SetPlainTextFloor(benchmark::State& state) {
    QPlainTextEdit editor;
    const QString text = WithNewlines(QString::fromStdString(LogOf(kResultsCapacity)));
    for (auto _ : state) {
        editor.setPlainText(text);
    }
}
BENCHMARK(BM_SetPlainTextFloor)->Unit(benchmark::kMillisecond);

// QUANTAVO_BENCH_PDF names the PDF file kept for a look (and for the enscript comparison).
void BM_PrintAFullLogToPdf(benchmark::State& state) {
    const char* kept = std::getenv("QUANTAVO_BENCH_PDF");
    const QString pdf = QString::fromStdString(kept != nullptr ? std::string(kept)
                                                               : (WorkDirectory() / "log.pdf").string());
    const QString body = WithNewlines(QString::fromStdString(LogOf(kResultsCapacity)));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PrintResults(printer, body, QStringLiteral("Quantavo Results - (Untitled)"), 1).printed);
    }
}
BENCHMARK(BM_PrintAFullLogToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
