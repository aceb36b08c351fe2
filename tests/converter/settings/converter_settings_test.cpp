// SPDX-License-Identifier: LicenseRef-Quantavo
// The window's settings as one value: the settings load's fallbacks, the writer's order, and the
// bytes of a full save on a real settings file.
#include "converter/settings/ConverterSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "converter/engine/SettingsSchema.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

using testing::MemorySettings;

// Checks the settings value from three sides: the settings table against itself and against the
// edits the writer makes, LoadSettings on an in-memory store, and PrivINIWrite first as a log of
// writes and then as the bytes of a file on disk. SampleSettings and SamplePairs feed the order,
// round-trip and byte tests, so a change to a sample has to be repeated in the text those tests
// expect. The parameterised suite presets stored text and compares the loaded fields. The colour
// here is the default foreground: 65280 is 255 * 256, the green byte full and the other two zero.
constexpr int kGreen = 65280;

// The set refuses a section and key pair it already holds, and second is then false, so a repeated
// row fails with its own name. The comparison is exact: two rows that differ only in letter case
// would both pass.
TEST(SettingsSchema, EverySectionAndKeyIsListedOnce) {
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const SettingEntry& entry : kSettingsTable) {
        EXPECT_TRUE(seen.insert({entry.section, entry.key}).second) << entry.section << "/" << entry.key;
    }
}

// The writer's keys are the table's: a key written under another spelling would never be read.
TEST(SettingsSchema, EveryKeyTheWriterWritesIsInTheTable) {
    ConverterSettings settings;
    // top is an optional, and zero is a value like another. Setting it hands the writer a window
    // position, so the edits checked below are those of a settings value that has one.
    settings.top = 0;
    const auto edits = PrivINIWriteEdits("/opt/quantavo", settings, RememberedUnitPairs{});
    for (const platform::ProfileEdit& edit : edits.Items()) {
        const auto lists = [&edit](const SettingEntry& entry) {
            // The writer puts the type's number behind ConvUnitSet, as in ConvUnitSet19, so that
            // entry matches by its beginning. Every other entry must match the written key letter
            // for letter.
            const bool numbered = entry.setting == Setting::ConvUnitSet && edit.key.starts_with(entry.key);
            return edit.section == entry.section && (edit.key == entry.key || numbered);
        };
        const bool listed = std::any_of(kSettingsTable.begin(), kSettingsTable.end(), lists);
        EXPECT_TRUE(listed) << edit.section << "/" << edit.key;
    }
}

// What a missing file gives is the table's default of each key the window reads.
TEST(LoadSettings, AMissingFileGivesTheTablesDefaults) {
    MemorySettings empty;
    const ConverterSettings loaded = LoadSettings(empty);

    // The table holds its defaults as text. The colours and the type are loaded as numbers and are
    // turned back into decimal text to compare; the committed preferences are text already.
    EXPECT_EQ(std::to_string(loaded.foreColor), DefaultOf(Setting::ForeColor));
    EXPECT_EQ(std::to_string(loaded.backColor), DefaultOf(Setting::BackColor));
    EXPECT_EQ(loaded.committed.FontBold, DefaultOf(Setting::FontBold));
    EXPECT_EQ(loaded.committed.ClrUnitChg, DefaultOf(Setting::ClrUnitChg));
    EXPECT_EQ(loaded.committed.ClrSwapChg, DefaultOf(Setting::ClrSwapChg));
    EXPECT_EQ(loaded.committed.AccFormat, DefaultOf(Setting::AccFormat));
    EXPECT_EQ(std::to_string(loaded.lastConvType), DefaultOf(Setting::LastConvType));
}

// Pins the defaults as literal values. The test before this one compares with the table, so it
// would go along with a changed default; this one would fail.
TEST(LoadSettings, AMissingFileGivesTheDefaults) {
    MemorySettings empty;
    const ConverterSettings loaded = LoadSettings(empty);

    EXPECT_FALSE(loaded.top.has_value());
    EXPECT_EQ(loaded.foreColor, kGreen);
    EXPECT_EQ(loaded.backColor, 0);
    EXPECT_EQ(loaded.committed.FontBold, "False");
    EXPECT_EQ(loaded.committed.ClrUnitChg, "1");
    EXPECT_EQ(loaded.committed.ClrSwapChg, "1");
    EXPECT_EQ(loaded.committed.AccFormat, "14");
    EXPECT_FALSE(loaded.saveSettingsOnExit);
    EXPECT_FALSE(loaded.alwaysOnTop);
    EXPECT_EQ(loaded.lastConvType, 0);
}

// stored is what the store holds before the load, and the other fields are what the load must
// give. An empty top means that no usable position was stored.
struct LoadCase {
    const char* name;
    std::vector<std::array<const char*, 3>> stored;  // section, key, value
    std::optional<int> top;
    int left;
    int foreColor;
    int lastConvType;
    bool saveOnExit;
};

class LoadingStoredValues : public ::testing::TestWithParam<LoadCase> {};

// A store with only the case's rows is loaded, so each key that a row leaves out takes its
// default. The case therefore has to name the defaults too, such as green for a colour it does not
// store.
TEST_P(LoadingStoredValues, GiveTheWindowsValues) {
    MemorySettings settings;
    for (const auto& [section, key, value] : GetParam().stored) {
        settings.Preset(section, key, value);
    }
    const ConverterSettings loaded = LoadSettings(settings);

    EXPECT_EQ(loaded.top, GetParam().top);
    EXPECT_EQ(loaded.left, GetParam().left);
    EXPECT_EQ(loaded.foreColor, GetParam().foreColor);
    EXPECT_EQ(loaded.lastConvType, GetParam().lastConvType);
    EXPECT_EQ(loaded.saveSettingsOnExit, GetParam().saveOnExit);
}

// Types run from 0 to 19, so 19 is kept while 20 and -1 fall back to 0. 16777216 is 2 to the power
// of 24, one more than the largest 24-bit colour, and gives green, as the negative number does.
// Left counts only beside a Top that is a number: with Top=abc the stored Left=3 loads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingStoredValues,
    ::testing::Values(
        LoadCase{
            "position_read", {{"Quantavo", "Top", "1500"}, {"Quantavo", "Left", "3000"}}, 1500, 3000, kGreen, 0, false},
        LoadCase{"left_missing_reads_as_zero", {{"Quantavo", "Top", "1500"}}, 1500, 0, kGreen, 0, false},
        LoadCase{"left_not_read_without_top", {{"Quantavo", "Left", "3000"}}, std::nullopt, 0, kGreen, 0, false},
        LoadCase{"top_without_number_centres",
                 {{"Quantavo", "Top", "abc"}, {"Quantavo", "Left", "3"}},
                 std::nullopt,
                 0,
                 kGreen,
                 0,
                 false},
        LoadCase{"keys_match_without_case",
                 {{"QUANTAVO", "savesettings", "true"}, {"conversions", "LASTCONVTYPE", "19"}},
                 std::nullopt,
                 0,
                 kGreen,
                 19,
                 true},
        LoadCase{
            "type_out_of_range_is_linear", {{"Conversions", "LastConvType", "20"}}, std::nullopt, 0, kGreen, 0, false},
        LoadCase{"negative_type_is_linear", {{"Conversions", "LastConvType", "-1"}}, std::nullopt, 0, kGreen, 0, false},
        LoadCase{"colour_read", {{"Preferences", "ForeColor", "255"}}, std::nullopt, 0, 255, 0, false},
        LoadCase{"colour_beyond_24_bits_is_default",
                 {{"Preferences", "ForeColor", "16777216"}},
                 std::nullopt,
                 0,
                 kGreen,
                 0,
                 false},
        LoadCase{"system_colour_is_default",
                 {{"Preferences", "ForeColor", "-2147483643"}},
                 std::nullopt,
                 0,
                 kGreen,
                 0,
                 false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// The load does not tidy the committed texts; their meaning is worked out by the accessors.
// AccFormat stays "99" while AccuracyIndex gives 14, and " 0 " keeps its blanks yet counts as off.
TEST(LoadSettings, CommittedPreferencesAreHeldExactlyAsStored) {
    MemorySettings settings;
    settings.Preset("Preferences", "FontBold", "yes please");
    settings.Preset("Preferences", "AccFormat", "99");
    settings.Preset("Preferences", "ClrUnitChg", " 0 ");
    const ConverterSettings loaded = LoadSettings(settings);

    EXPECT_EQ(loaded.committed.FontBold, "yes please");
    EXPECT_EQ(loaded.committed.AccFormat, "99");
    EXPECT_EQ(loaded.committed.AccuracyIndex(), 14);
    EXPECT_EQ(loaded.committed.ClrUnitChg, " 0 ");
    EXPECT_FALSE(loaded.committed.ClearOnUnitChange());
}

// Most of these values differ from the defaults, so a key lost on the way shows as a mismatch;
// ClrSwapChg and alwaysOnTop are the two that equal theirs. 16777215 is the largest 24-bit colour
// and must still be accepted on loading.
ConverterSettings SampleSettings() {
    ConverterSettings settings;
    settings.top = 1500;
    settings.left = 3000;
    settings.foreColor = 255;
    settings.backColor = 16777215;
    settings.committed.FontBold = "True";
    settings.committed.ClrUnitChg = "0";
    settings.committed.ClrSwapChg = "1";
    settings.committed.AccFormat = "9";
    settings.saveSettingsOnExit = true;
    settings.alwaysOnTop = false;
    settings.lastConvType = 4;
    return settings;
}

// All types get the pair 0;1 except two. Type 4 is the sample's current type, and type 19 is the
// last index, so a loop that stops one short would be noticed.
RememberedUnitPairs SamplePairs() {
    RememberedUnitPairs pairs{};
    for (auto& pair : pairs) {
        pair = {0, 1};
    }
    pairs[4] = {3, 0};
    pairs[19] = {12, 7};
    return pairs;
}

TEST(PrivINIWrite, WritesEveryKeyInItsFixedOrder) {
    MemorySettings settings;
    ASSERT_TRUE(PrivINIWrite(settings, "/opt/quantavo", SampleSettings(), SamplePairs()));

    std::vector<std::string> expected = {
        "write Application/AppPath=/opt/quantavo",
        "write Application/VerNo=v3.00",
        "write Quantavo/Top=1500",
        "write Quantavo/Left=3000",
        "write Quantavo/SaveSettings=True",
        "write Quantavo/AOT=False",
        "write Conversions/LastConvType=4",
    };
    for (int type = 0; type < 20; ++type) {
        // Mirrors SamplePairs, with a semicolon between the from and to index.
        const char* pair = type == 4 ? "3;0" : type == 19 ? "12;7" : "0;1";
        expected.push_back("write Conversions/ConvUnitSet" + std::to_string(type) + "=" + pair);
    }
    for (const char* line :
         {"write Preferences/ForeColor=255", "write Preferences/BackColor=16777215", "write Preferences/FontBold=True",
          "write Preferences/ClrUnitChg=0", "write Preferences/ClrSwapChg=1", "write Preferences/AccFormat=9"}) {
        expected.emplace_back(line);
    }
    // The whole log is compared, so a key that is missing, extra or out of place fails the test.
    EXPECT_EQ(settings.log, expected);
}

// Each value has to be written in a form that the load accepts, for example True for a flag and 9
// for the format. The unit pairs are no part of ConverterSettings and are not compared here.
TEST(PrivINIWrite, WhatIsWrittenLoadsBackTheSame) {
    MemorySettings settings;
    ASSERT_TRUE(PrivINIWrite(settings, "/opt/quantavo", SampleSettings(), SamplePairs()));
    const ConverterSettings loaded = LoadSettings(settings);
    const ConverterSettings saved = SampleSettings();

    EXPECT_EQ(loaded.top, saved.top);
    EXPECT_EQ(loaded.left, saved.left);
    EXPECT_EQ(loaded.foreColor, saved.foreColor);
    EXPECT_EQ(loaded.backColor, saved.backColor);
    EXPECT_EQ(loaded.committed.FontBold, saved.committed.FontBold);
    EXPECT_EQ(loaded.committed.ClrUnitChg, saved.committed.ClrUnitChg);
    EXPECT_EQ(loaded.committed.AccFormat, saved.committed.AccFormat);
    EXPECT_EQ(loaded.saveSettingsOnExit, saved.saveSettingsOnExit);
    EXPECT_EQ(loaded.lastConvType, saved.lastConvType);
}

// The bytes a full save leaves in a file that already holds other sections, a comment and keys
// spelled in another letter case: other lines stay, known keys are replaced in place, new keys
// come at the end of their section, new sections at the end of the file.
TEST(PrivINIWrite, AFullSaveWritesExactlyTheseBytes) {
    const testing::TempDirectory directory("quantavo-settings-bytes");
    const auto file = directory.path() / "quantavo.ini";
    testing::WriteWholeFile(file,
                            "; kept\r\n[Results]\r\nTop=10\r\n\r\n[quantavo]\r\nTOP=1\r\naot=True\r\nExtra=x\r\n"
                            "\r\n[Preferences]\r\nFontBold=False\r\n");
    platform::ProfileService profiles;
    platform::ProfileSettings settings(profiles, file);

    ASSERT_TRUE(PrivINIWrite(settings, "/opt/quantavo", SampleSettings(), SamplePairs()));

    std::string conversions = "[Conversions]\r\nLastConvType=4\r\n";
    for (int type = 0; type < 20; ++type) {
        const char* pair = type == 4 ? "3;0" : type == 19 ? "12;7" : "0;1";
        conversions += "ConvUnitSet" + std::to_string(type) + "=" + pair + "\r\n";
    }
    // The stored spellings [quantavo], TOP and aot survive with new values. Top=10 under [Results]
    // stays, because a key is looked up within its own section. Left and SaveSettings follow Extra
    // in the order they were written, and the two new sections are parted from what precedes them
    // by one blank line.
    EXPECT_EQ(testing::ReadWholeFile(file),
              "; kept\r\n[Results]\r\nTop=10\r\n\r\n"
              "[quantavo]\r\nTOP=1500\r\naot=False\r\nExtra=x\r\nLeft=3000\r\nSaveSettings=True\r\n\r\n"
              "[Preferences]\r\nFontBold=True\r\nForeColor=255\r\nBackColor=16777215\r\nClrUnitChg=0\r\n"
              "ClrSwapChg=1\r\nAccFormat=9\r\n\r\n"
              "[Application]\r\nAppPath=/opt/quantavo\r\nVerNo=v3.00\r\n\r\n" +
                  conversions);
}

}  // namespace
}  // namespace quantavo
