// SPDX-License-Identifier: LicenseRef-Quantavo
// Reading every entry of a SETUP.LST through ParseFileEntry: the time must grow linearly
// with the number of entries (each key is a lookup in the cached file, never a re-read).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Profile.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "setup/engine/testing/ListFakes.h"

namespace {

namespace fs = std::filesystem;

fs::path WriteList(int entries) {
    const fs::path file = fs::temp_directory_path() / ("setuplist-bench-" + std::to_string(entries) + ".lst");
    std::ofstream out(file, std::ios::binary);
    out << "[Setup]\r\nTitle=Quantavo\r\n\r\n[Files]\r\n";
    for (int i = 1; i <= entries; ++i) {
        out << "File" << i << "=1,,FILE" << i << ".DL_,\"FILE " << i << ".DLL\",$(AppPath)\\SUB" << i % 7
            << ",,,1/2/97 10:30,123456," << i % 5 << ".0.0." << i % 100 << "\r\n";
    }
    return file;
}

void BM_ReadEveryFileEntry(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const fs::path file = WriteList(entries);
    setup::InstallGlobals globals = quantavo::testing::TestGlobals();
    quantavo::testing::FakeDriveTypes drives;
    quantavo::testing::FakeQualifier qualifier;
    quantavo::testing::ScriptedSetupUi ui;
    for (auto _ : state) {
        platform::ProfileService profiles;  // fresh cache: the file is read once per pass
        setup::SetupList list(profiles, file, globals, drives, qualifier, ui);
        setup::FileEntry entry;
        int read = 0;
        while (list.ParseFileEntry("Files", read + 1, entry).value_or(false)) {
            ++read;
        }
        if (read != entries) {
            state.SkipWithError("not every entry was read");
        }
        benchmark::DoNotOptimize(entry);
    }
    state.SetComplexityN(entries);
    fs::remove(file);
}
BENCHMARK(BM_ReadEveryFileEntry)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
