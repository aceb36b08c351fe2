// SPDX-License-Identifier: LicenseRef-Quantavo
// Reading every key of a profile of N keys: the cache must keep this linear in N
// (the reported complexity should come out as O(N)), and writing one key costs one
// file replacement. A logical save (a user-defined type of 5,000 rows, the 33 keys of the
// settings writer on a 1 MB file) is one replacement too; the KeyByKey variants show what
// the same save costs as one replacement per key.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/engine/UserDefinedStorage.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class ProfileOnDisk {
public:
    // Writes one section of the given number of keys. With 302 keys or more the exponent wraps:
    // key 301 is written as Unit301=unit 301|1e-1|u301, since 301 % 300 is 1.
    explicit ProfileOnDisk(int keys, std::size_t fillerBytes = 0) {
        std::string text = "[UserDefConv0]\r\n";
        for (int i = 0; i < keys; ++i) {
            const std::string n = std::to_string(i);
            text.append("Unit").append(n).append("=unit ").append(n).append("|1e-").append(std::to_string(i % 300));
            text.append("|u").append(n).append("\r\n");
        }
        const std::string comment = "; a line of some other program's notes, kept as it is\r\n";
        // Adds whole comment lines until the filler reaches the size asked for, so it can run over
        // by less than one line. A line is 55 bytes: for 1,048,576 bytes, 19,065 lines fall one
        // byte short, and 19,066 are written.
        for (std::size_t written = 0; written < fillerBytes; written += comment.size()) {
            text += comment;
        }
        quantavo::testing::WriteWholeFile(file_, text);
    }
    [[nodiscard]] const fs::path& file() const { return file_; }

private:
    // Must stay above file_, whose initializer calls dir_.path(). Both are initialized before the
    // constructor body runs, so the body can already write to file_.
    quantavo::testing::TempDirectory dir_{"quantavo-profile-bench"};
    fs::path file_ = dir_.path() / "quantavo.ini";
};

void BM_ReadEveryKey(benchmark::State& state) {
    const auto keys = static_cast<int>(state.range(0));
    const ProfileOnDisk disk(keys);
    for (auto _ : state) {
        platform::ProfileService profiles;  // a fresh cache: the first read parses the file
        for (int i = 0; i < keys; ++i) {
            // The section and key are spelled in a different case from the file's, so a key is
            // found only when names are matched without regard to case.
            benchmark::DoNotOptimize(profiles.ReadString(disk.file(), "userdefconv0", "UNIT" + std::to_string(i), ""));
        }
    }
    // N is the number of keys read in one iteration, and the Complexity fit sets the time of an
    // iteration against it. Items processed are single reads, so the rate reported is reads per
    // second.
    state.SetComplexityN(keys);
    state.SetItemsProcessed(state.iterations() * keys);
}
// Runs with 100, 1,000 and 10,000 keys. RangeMultiplier has to come before Range, which uses the
// multiplier in force when it is called.
BENCHMARK(BM_ReadEveryKey)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

// One service is kept through all iterations, unlike in BM_ReadEveryKey. The counter gives Top a
// new value each time, so no write repeats the value before it.
void BM_WriteOneKey(benchmark::State& state) {
    const ProfileOnDisk disk(static_cast<int>(state.range(0)));
    platform::ProfileService profiles;
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profiles.WriteString(disk.file(), "Quantavo", "Top", std::to_string(++value)));
    }
}
BENCHMARK(BM_WriteOneKey)->Arg(40)->Arg(10000);

// Builds tab-separated rows: row 3 of generation 7 is "unit 3", "7.5" and "u3". A new generation
// changes the middle field alone, so successive saves differ in content but not in row count or
// names.
std::vector<std::string> EditorRows(int rows, int generation) {
    std::vector<std::string> list;
    for (int row = 0; row < rows; ++row) {
        list.push_back("unit " + std::to_string(row) + "\t" + std::to_string(generation) + ".5\tu" +
                       std::to_string(row));
    }
    return list;
}

const std::array<std::string, quantavo::kUserDefinedTypeCount> kNames{"Currency", "Data", "Beer", "Paper"};

// Each iteration replaces the rows of a slot that already holds as many rows.
void BM_SaveUserDefinedType(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const ProfileOnDisk disk(0);
    // Each object here is built over earlier ones: settings over profiles, storage over settings
    // and messages, catalogue over storage. Keep the order, which also destroys the users before
    // what they use.
    platform::ProfileService profiles;
    platform::ProfileSettings settings(profiles, disk.file());
    quantavo::testing::ScriptedMessageBox messages;
    quantavo::UserDefinedStorage storage(settings, messages);
    quantavo::Catalogue catalogue(storage);
    int generation = 0;
    // Fills the slot before timing starts, so that the first timed save replaces rows just as the
    // later ones do.
    storage.SaveUserDefinedType(0, kNames, EditorRows(rows, generation), catalogue);
    for (auto _ : state) {
        // Building thousands of strings is kept off the clock; the save alone is timed.
        state.PauseTiming();
        const auto list = EditorRows(rows, ++generation);
        state.ResumeTiming();
        if (!storage.SaveUserDefinedType(0, kNames, list, catalogue)) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_SaveUserDefinedType)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The settings writer's 33 keys: [Application] 2, [Quantavo] 4, [Conversions] 21, [Preferences] 6.
platform::ProfileEdits ExitKeys(int generation) {
    platform::ProfileEdits edits;
    // Going from one generation to the next changes 24 of the 33 values: Top, Left, ForeColor, the
    // 20 ConvUnitSet keys and LastConvType. The other nine stay constant.
    const auto value = std::to_string(generation);
    edits.Set("Application", "AppPath", "/usr/bin").Set("Application", "VerNo", "v3.00");
    edits.Set("Quantavo", "Top", value).Set("Quantavo", "Left", value);
    edits.Set("Quantavo", "SaveSettings", "True").Set("Quantavo", "AOT", "False");
    // Stays within the 20 types written below: generation 23 gives 3.
    edits.Set("Conversions", "LastConvType", std::to_string(generation % 20));
    for (int type = 0; type < 20; ++type) {
        edits.Set("Conversions", "ConvUnitSet" + std::to_string(type), value + ";1");
    }
    edits.Set("Preferences", "ForeColor", value).Set("Preferences", "BackColor", "0");
    edits.Set("Preferences", "FontBold", "False").Set("Preferences", "ClrUnitChg", "1");
    edits.Set("Preferences", "ClrSwapChg", "1").Set("Preferences", "AccFormat", "14");
    return edits;
}

constexpr std::size_t kOneMegabyte = 1 << 20;

// The filler follows the 100 keys, so the file is a little over a megabyte. All 33 edits go to one
// Apply call, and building them is part of the time.
void BM_ExitSaveOnOneMegabyte(benchmark::State& state) {
    const ProfileOnDisk disk(100, kOneMegabyte);
    platform::ProfileService profiles;
    int generation = 0;
    for (auto _ : state) {
        if (!profiles.Apply(disk.file(), ExitKeys(++generation))) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_ExitSaveOnOneMegabyte)->Unit(benchmark::kMillisecond);

// The same saves as one replacement per key, for comparison.
void ApplyKeyByKey(platform::ProfileService& profiles, const fs::path& file, const platform::ProfileEdits& edits) {
    for (const auto& edit : edits.Items()) {
        // A fresh set for each edit keeps it to one edit per Apply; a shared set would carry the
        // earlier edits along. The order of Items() is kept, which matters when a key is deleted
        // and then set again.
        platform::ProfileEdits one;
        if (edit.kind == platform::ProfileEdit::Kind::SetValue) {
            one.Set(edit.section, edit.key, edit.value);
        } else {
            one.Delete(edit.section, edit.key);
        }
        profiles.Apply(file, one);
    }
}

// Uses the same file shape and the same edits as BM_ExitSaveOnOneMegabyte, so the two times can be
// compared directly.
void BM_ExitSaveOnOneMegabyteKeyByKey(benchmark::State& state) {
    const ProfileOnDisk disk(100, kOneMegabyte);
    platform::ProfileService profiles;
    int generation = 0;
    for (auto _ : state) {
        ApplyKeyByKey(profiles, disk.file(), ExitKeys(++generation));
    }
}
BENCHMARK(BM_ExitSaveOnOneMegabyteKeyByKey)->Unit(benchmark::kMillisecond);

void BM_SaveUserDefinedTypeKeyByKey(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const ProfileOnDisk disk(0);
    platform::ProfileService profiles;
    // Seeds the rows in a single untimed Apply, so that the deletes in the timed loop have keys to
    // remove.
    platform::ProfileEdits first;
    for (int row = 0; row < rows; ++row) {
        first.Set("UserDefConv0", "Unit" + std::to_string(row), "old");
    }
    profiles.Apply(disk.file(), first);
    int generation = 0;
    for (auto _ : state) {
        platform::ProfileEdits save;
        // The deletes for all rows are queued before the sets. With 1,000 rows that is 1,000
        // deletes followed by 1,000 sets, and the reverse order would remove the new rows. This
        // preparation is timed, unlike the list in BM_SaveUserDefinedType.
        for (int row = 0; row < rows; ++row) {
            save.Delete("UserDefConv0", "Unit" + std::to_string(row));
        }
        for (int row = 0; row < rows; ++row) {
            save.Set("UserDefConv0", "Unit" + std::to_string(row), std::to_string(++generation));
        }
        ApplyKeyByKey(profiles, disk.file(), save);
    }
}
// Iterations(1) stops the library from repeating this slow save until its usual minimum time is
// reached.
BENCHMARK(BM_SaveUserDefinedTypeKeyByKey)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
