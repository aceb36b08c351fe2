// SPDX-License-Identifier: LicenseRef-Quantavo
// What a termination signal keeps before the program ends: it asks nothing, writes unsaved
// results to a recovery file in the Windows directory, saves the settings as the end of the
// program does, and the next start says where the results went.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "converter/shell/Application.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/converter/support/ProgramServices.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;

// The tests log this one entry. Its four fields reappear in the recovery text compared below
// ("Input: 5 foot", "Result: 1.524 meter"), so change both together.
const ConversionEntry kFiveFeet{"5", "foot", "1.524", "meter"};

// The settings and the directory belong to the fixture, not to the program, so they outlast each
// Application. That is what lets a second Started() in the same test stand for the next start.
class StateKeptAtSignal : public ::testing::Test, protected testing::FakePlatform {
protected:
    std::unique_ptr<Application> Started() {
        PlatformServices services = testing::ProgramServices(settings, *this);
        // Points the program at the temporary directory, so Files() lists what the program wrote
        // and nothing from the real Windows directory.
        services.windowsDirectory = windir_.path();
        auto program = std::make_unique<Application>(services);
        program->Start();
        return program;
    }
    // The files of the Windows directory by name, the settings file aside (it lives in memory).
    [[nodiscard]] std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(windir_.path())) files.push_back(entry.path());
        // A directory_iterator gives no fixed order. Sorted, "QUANTAVO-20..." comes before
        // "QUANTAVO.RCV" because '-' is less than '.', and the first test relies on this when it
        // takes kept[0] as the recovery file.
        std::sort(files.begin(), files.end());
        return files;
    }

    testing::MemorySettings settings;
    testing::TempDirectory windir_{"quantavo-keep"};
};

TEST_F(StateKeptAtSignal, UnsavedResultsGoToARecoveryFileThatTheNextStartNamesOnce) {
    settings.Preset("Quantavo", "SaveSettings", "True");
    {
        // The inner block destroys this program before the next one starts. The save count is
        // checked inside it, so nothing saved during destruction can add to the 1.
        const auto program = Started();
        ASSERT_EQ(program->Results().AppendConversionToResults(kFiveFeet), AppendOutcome::Appended);
        program->KeepStateAtSignal();
        EXPECT_TRUE(messages.shown.empty()) << "a signal asks nothing";
        EXPECT_EQ(settings.batches, 1) << "the settings are saved as the end of the program saves them";
    }
    const std::vector<fs::path> kept = Files();
    ASSERT_EQ(kept.size(), 2U);  // the recovery file and the note for the next start
    const fs::path& recovery = kept[0];
    EXPECT_TRUE(recovery.filename().string().starts_with("QUANTAVO-20")) << recovery;
    EXPECT_EQ(recovery.extension(), ".QVO");
    EXPECT_EQ(testing::ReadWholeFile(recovery), "Input: 5 foot\r\nResult: 1.524 meter\r\n\r\n\r\n");

    // Two starts in a row over the same directory: the first must tell, the second must stay
    // silent.
    for (const bool tells : {true, false}) {
        messages.Reset();
        const auto program = Started();
        // Runs the events already queued, so a message posted during the start is counted, and its
        // absence in the second pass means something.
        QApplication::processEvents();
        if (tells) {
            ASSERT_EQ(messages.shown.size(), 1U);
            EXPECT_NE(messages.Last().text.find("\"" + recovery.string() + "\""), std::string::npos)
                << messages.Last().text;
            EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Information);
        } else {
            EXPECT_TRUE(messages.shown.empty()) << "told once";
        }
    }
    // Of the two files counted earlier only the recovery file is left; the note is gone once it
    // has been told.
    EXPECT_EQ(Files(), std::vector<fs::path>{recovery}) << "the results stay until the user deals with them";
}

TEST_F(StateKeptAtSignal, NothingUnsavedKeepsNoFileAndWithoutSaveOnExitNoSettings) {
    settings.Preset("Quantavo", "SaveSettings", "False");
    const auto program = Started();
    program->KeepStateAtSignal();
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(settings.batches, 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StateKeptAtSignal, TwoSignalsInOneSecondKeepBothLogs) {
    const auto program = Started();
    ASSERT_EQ(program->Results().AppendConversionToResults(kFiveFeet), AppendOutcome::Appended);
    program->KeepStateAtSignal();
    // A new entry gives the second signal results of its own to keep. Nothing waits between the
    // two calls, so they normally fall within one second.
    ASSERT_EQ(program->Results().AppendConversionToResults(kFiveFeet), AppendOutcome::Appended);
    program->KeepStateAtSignal();
    const std::string note = testing::ReadWholeFile(windir_.path() / "QUANTAVO.RCV");
    // The note holds one line for each recovery file, so two signals give two line ends.
    EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 2) << note;
    EXPECT_EQ(Files().size(), 3U) << "two recovery files, none replaced, and the note";
}

}  // namespace
}  // namespace quantavo
