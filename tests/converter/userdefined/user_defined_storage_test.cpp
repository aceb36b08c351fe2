// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/UserDefinedStorage.h"

#include <gtest/gtest.h>

#include "platform/testing/ScriptedMessageBox.h"
#include "tests/support/CaseName.h"
#include "converter/engine/testing/FakeConverterView.h"
#include "converter/system/testing/MemorySettings.h"

namespace quantavo {
namespace {

using testing::FakeConverterView;
using testing::MemorySettings;

// Checks how a slot's rows and the four type names are read, saved and passed on to the catalogue,
// over in-memory settings that log their changes. A slot is a section with a UnitCount and one key
// per row, its fields split by '|'; the storage takes and returns the rows with tabs. A save
// gathers all its key changes into one replacement of the file and then updates the names and the
// changed flag in the catalogue. The flag makes the next load of a user-defined type carry a
// notice, which the fake view records.
const std::array<std::string, 4> kNames{"Currency", "Data", "Beer", "Paper"};

class UserDefinedStorageTest : public ::testing::Test {
protected:
    // Fills a slot with rows whose names carry their index, such as "old7|1|o", so a test can tell
    // which old row ended up where. The count may go beyond the limit.
    void PresetRows(int slot, int count) {
        const std::string section = "UserDefConv" + std::to_string(slot);
        settings.Preset(section, "UnitCount", std::to_string(count));
        for (int row = 0; row < count; ++row) {
            settings.Preset(section, "Unit" + std::to_string(row), "old" + std::to_string(row) + "|1|o");
        }
    }

    // The storage is built from settings and messages and the catalogue from the storage, so these
    // declarations have to stay in this order.
    MemorySettings settings;
    quantavo::testing::ScriptedMessageBox messages;
    UserDefinedStorage storage{settings, messages};
    Catalogue catalogue{storage};
    FakeConverterView view;
};

TEST_F(UserDefinedStorageTest, AFreshSlotReadsAsOneNumberedUnit) {
    catalogue.LoadUDTypeNames(settings);
    view.Show(catalogue.LoadConversionType(ConvType::UserDefined1));
    EXPECT_EQ(catalogue.ConvTypeName(), "User-Defined #2");
    ASSERT_EQ(catalogue.UnitTable().size(), 1u);
    EXPECT_EQ(catalogue.UnitTable()[0].name, "Unit0");
    EXPECT_EQ(catalogue.UnitTable()[0].factor, "1");
    EXPECT_EQ(catalogue.UnitTable()[0].abbreviation, "#0");
    EXPECT_EQ(catalogue.LastUnitIndex(), 0);
    // Both unit lists of the view get the same names, and each selects its first entry.
    EXPECT_EQ(view.lists[0], std::vector<std::string>{"Unit0"});
    EXPECT_EQ(view.lists[1], std::vector<std::string>{"Unit0"});
    EXPECT_EQ(view.selected, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(view.caption, "* User-Defined #2 *  Quantavo v3.00");
}

TEST_F(UserDefinedStorageTest, LoadsStoredRowsInOrderWithDefaultsForMissingOnes) {
    settings.Preset("UserDefConv2", "UnitCount", "3");
    settings.Preset("UserDefConv2", "Unit0", "pint|.568|pt");
    // The section and key differ in case from the rows above and must still be found. The fourth
    // field is dropped, so the abbreviation is "bbl".
    settings.Preset("userdefconv2", "UNIT2", "barrel|163.66|bbl|ignored");
    settings.Preset("UserDefConvTypes", "UDConvType2", "Beer");
    catalogue.LoadUDTypeNames(settings);
    view.Show(catalogue.LoadConversionType(ConvType::UserDefined2));
    ASSERT_EQ(catalogue.UnitTable().size(), 3u);
    EXPECT_EQ(catalogue.ConvTypeName(), "Beer");
    EXPECT_EQ(catalogue.UnitTable()[0].name, "pint");
    EXPECT_EQ(catalogue.UnitTable()[0].factor, ".568");
    // Unit1 is not stored. Its defaults are numbered by its own position, so the row keeps its
    // place between pint and barrel.
    EXPECT_EQ(catalogue.UnitTable()[1].name, "Unit1");
    EXPECT_EQ(catalogue.UnitTable()[1].abbreviation, "#1");
    EXPECT_EQ(catalogue.UnitTable()[2].abbreviation, "bbl");
    EXPECT_EQ(catalogue.LastUnitIndex(), 2);
}

// A stored UnitCount text and the number of rows it must give.
struct CountCase {
    std::string_view name;
    std::string_view stored;
    int rows;
};

class UnitCountTest : public UserDefinedStorageTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(UnitCountTest, ReadsTheCountOrOneRow) {
    settings.Preset("UserDefConv0", "UnitCount", GetParam().stored);
    EXPECT_EQ(static_cast<int>(storage.ReadUserDefinedRows(0).size()), GetParam().rows) << GetParam().stored;
}

// Text that is no number, zero and negative counts all give one row, so a slot is never without a
// unit. "2.6" is rounded to 3, not cut to 2. "1e12" does not fit an int and has to end at the
// limit instead of overflowing.
INSTANTIATE_TEST_SUITE_P(Stored, UnitCountTest,
                         ::testing::Values(CountCase{"four", "4", 4}, CountCase{"blanks_around", " 2 ", 2},
                                           CountCase{"zero_is_one_row", "0", 1},
                                           CountCase{"negative_is_one_row", "-3", 1},
                                           CountCase{"letters_are_one_row", "abc", 1},
                                           CountCase{"empty_is_one_row", "", 1}, CountCase{"fraction_rounds", "2.6", 3},
                                           CountCase{"huge_is_the_most", "1e12", UserDefinedStorage::kMaxRows}),
                         testing::CaseName());

TEST_F(UserDefinedStorageTest, EditorRowsAreTabSeparated) {
    settings.Preset("UserDefConv3", "UnitCount", "3");
    settings.Preset("UserDefConv3", "Unit0", "New Unit Type|1.000|New Abbr.");
    // A stored row with missing fields gets empty ones, "short\t\t". Only a row without a key,
    // like Unit2, gets the numbered defaults.
    settings.Preset("UserDefConv3", "Unit1", "short");
    EXPECT_EQ(storage.ReadUserDefinedRows(3),
              (std::vector<std::string>{"New Unit Type\t1.000\tNew Abbr.", "short\t\t", "Unit2\t1\t#2"}));
}

TEST_F(UserDefinedStorageTest, SavingAShrunkListDeletesTheOldRowsFirst) {
    PresetRows(1, 5);
    // A key that is neither the count nor a row must survive, so a save may not simply clear the
    // section.
    settings.Preset("UserDefConv1", "Other", "kept");
    ASSERT_TRUE(storage.SaveUserDefinedType(1, kNames, {"a\t1\tA", "b\t2\tB"}, catalogue));
    // The order matters: if the deletions came after the new rows, they would remove Unit0 and
    // Unit1 again. Five deletions follow from the old count of 5, not from the two new rows.
    EXPECT_EQ(settings.log, (std::vector<std::string>{
                                "write UserDefConvTypes/UDConvType0=Currency",
                                "write UserDefConvTypes/UDConvType1=Data",
                                "write UserDefConvTypes/UDConvType2=Beer",
                                "write UserDefConvTypes/UDConvType3=Paper",
                                "delete UserDefConv1/Unit0",
                                "delete UserDefConv1/Unit1",
                                "delete UserDefConv1/Unit2",
                                "delete UserDefConv1/Unit3",
                                "delete UserDefConv1/Unit4",
                                "write UserDefConv1/UnitCount=2",
                                "write UserDefConv1/Unit0=a|1|A",
                                "write UserDefConv1/Unit1=b|2|B",
                            }));
    EXPECT_EQ(settings.KeysOf("UserDefConv1"), (std::vector<std::string>{"other", "unit0", "unit1", "unitcount"}));
    EXPECT_EQ(storage.ReadUserDefinedRows(1), (std::vector<std::string>{"a\t1\tA", "b\t2\tB"}));
}

TEST_F(UserDefinedStorageTest, SavingASlotWithoutACountDeletesNothing) {
    // The rows to delete are worked out from the stored count. Without a count there are none, so
    // the stray Unit7 stays.
    settings.Preset("UserDefConv0", "Unit7", "stray|1|");
    ASSERT_TRUE(storage.SaveUserDefinedType(0, kNames, {"New Unit Type\t1.000\tNew Abbr."}, catalogue));
    for (const std::string& entry : settings.log) {
        EXPECT_FALSE(entry.starts_with("delete")) << entry;
    }
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "UnitCount", ""), "1");
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit0", ""), "New Unit Type|1.000|New Abbr.");
}

TEST_F(UserDefinedStorageTest, SavingASlotWithAMalformedCountDeletesItsFirstRow) {
    settings.Preset("UserDefConv2", "UnitCount", "lots");
    settings.Preset("UserDefConv2", "Unit0", "old|1|");
    ASSERT_TRUE(storage.SaveUserDefinedType(2, kNames, {"x\t3\t"}, catalogue));
    // A count that cannot be read stands for one row, so one deletion is due. Entries 0 to 3 of
    // the log are the names, which makes it entry 4.
    EXPECT_EQ(settings.log[4], "delete UserDefConv2/Unit0");
    EXPECT_EQ(settings.ReadSetting("UserDefConv2", "Unit0", ""), "x|3|");
}

TEST_F(UserDefinedStorageTest, SavingRewritesAllFourNames) {
    settings.Preset("UserDefConvTypes", "UDConvType3", "Untouched before");
    storage.SaveUserDefinedType(0, kNames, {"a\t1\t"}, catalogue);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType" + std::to_string(slot), ""),
                  kNames[static_cast<std::size_t>(slot)]);
    }
    EXPECT_EQ(catalogue.UDTypeNames(), kNames);
}

TEST_F(UserDefinedStorageTest, EntriesWithMissingFieldsAreStoredWithEmptyOnes) {
    // Missing fields become empty ones and the separators are still written, so each stored row
    // has two '|' and the fields keep their places.
    storage.SaveUserDefinedType(0, kNames, {"name only", "name\t2", "\t\t"}, catalogue);
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit0", ""), "name only||");
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit1", ""), "name|2|");
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit2", ""), "||");
}

// The type the converter shows, the slot being saved, and whether the save must raise the flag.
struct FlagCase {
    std::string_view name;
    int currentType;
    int savedSlot;
    bool changed;
};

class DataChangedTest : public UserDefinedStorageTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(DataChangedTest, FlagsTheChangeOnlyWhileAUserDefinedTypeIsCurrent) {
    view.Show(catalogue.LoadConversionType(GetParam().currentType));
    // Opening the editor resets the edited slot, so the 0 expected for the unflagged cases is not
    // left over from earlier.
    catalogue.UDEditorOpened();
    storage.SaveUserDefinedType(GetParam().savedSlot, kNames, {"a\t1\t"}, catalogue);
    EXPECT_EQ(catalogue.UDDataChanged(), GetParam().changed);
    EXPECT_EQ(catalogue.UDTypeEdited(), GetParam().changed ? GetParam().savedSlot : 0);
}

// Types 15 to 18 are the user-defined slots 0 to 3, and 0 and 19 lie on either side of them. With
// type 15 current and slot 2 saved the flag still rises: what counts is that a user-defined type
// is shown, not that it is the saved one.
INSTANTIATE_TEST_SUITE_P(Cases, DataChangedTest,
                         ::testing::Values(FlagCase{"built_in_linear_current", 0, 2, false},
                                           FlagCase{"built_in_power_current", 19, 1, false},
                                           FlagCase{"user_defined_0_current", 15, 2, true},
                                           FlagCase{"user_defined_3_current", 18, 3, true},
                                           FlagCase{"user_defined_1_current", 16, 1, true}),
                         testing::CaseName());

TEST_F(UserDefinedStorageTest, TheEditedCurrentTypeWarnsOnItsNextLoad) {
    view.Show(catalogue.LoadConversionType(ConvType::UserDefined1));
    // This save happens while the same type is shown, so the load after it has to give the notice.
    // It also hands the names over, which is why "Data" is expected without loading them.
    storage.SaveUserDefinedType(1, kNames, {"a\t1\t", "b\t2\t"}, catalogue);
    view.Show(catalogue.LoadConversionType(ConvType::UserDefined1));
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices.back().title, "Reset Unit Types");
    EXPECT_EQ(view.lists[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(catalogue.ConvTypeName(), "Data");
}

TEST_F(UserDefinedStorageTest, AFailedWriteIsReported) {
    settings.failWrites = true;
    EXPECT_FALSE(storage.SaveUserDefinedType(0, kNames, {"a\t1\t"}, catalogue));
}

// A save cut short at the k-th replacement of the file (writer killed, disk full) leaves the
// slot and the names either as they were or as saved, never a mixture.
struct CutCase {
    const char* name;
    int failingWrite;  // as counted over the writes a save of one key at a time would make
};

// A save of one key at a time would make 4 + 1000 + 1 + 1000 = 2005 writes, so "middle" is write
// 1002, among the deletions, and "last" is write 2004, the final new row.
class SaveCutShortTest : public UserDefinedStorageTest, public ::testing::WithParamInterface<CutCase> {
public:
    static constexpr int kRows = 1000;
    // Four names, the old rows deleted, the count, the new rows.
    static constexpr int kKeyWrites = 4 + kRows + 1 + kRows;

protected:
    static std::vector<std::string> Rows(const std::string& prefix) {
        std::vector<std::string> rows;
        for (int row = 0; row < kRows; ++row) {
            rows.push_back(prefix + std::to_string(row) + "\t1\t" + prefix);
        }
        return rows;
    }
};

TEST_P(SaveCutShortTest, LeavesTheSlotWhollyOldOrWhollyNew) {
    const std::array<std::string, 4> oldNames{"Old0", "Old1", "Old2", "Old3"};
    // Fills the slot first, so that the save under test has 1000 old rows to delete.
    ASSERT_TRUE(storage.SaveUserDefinedType(2, oldNames, Rows("old"), catalogue));
    const auto oldRows = storage.ReadUserDefinedRows(2);
    // Failures are counted from the writes already made, so that the first save does not use up
    // the cases.
    settings.failFromFileWrite = settings.fileWrites + GetParam().failingWrite;
    const auto saved = storage.SaveUserDefinedType(2, kNames, Rows("new"), catalogue);
    const auto rows = storage.ReadUserDefinedRows(2);
    const std::string name = settings.ReadSetting("UserDefConvTypes", "UDConvType0", "");
    // Both outcomes are allowed, since which cases fail depends on how many file writes a save
    // takes. What must hold is that rows and names agree: both new or both old.
    if (saved) {
        EXPECT_EQ(rows, Rows("new"));
        EXPECT_EQ(name, "Currency");
    } else {
        EXPECT_EQ(rows, oldRows);
        EXPECT_EQ(name, "Old0");
        EXPECT_EQ(saved.error().code, std::errc::read_only_file_system);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveCutShortTest,
                         ::testing::Values(CutCase{"first", 0}, CutCase{"middle", SaveCutShortTest::kKeyWrites / 2},
                                           CutCase{"last", SaveCutShortTest::kKeyWrites - 1}),
                         testing::CaseName());

TEST_F(UserDefinedStorageTest, ASaveIsOneReplacementOfTheFile) {
    PresetRows(3, 40);
    ASSERT_TRUE(storage.SaveUserDefinedType(3, kNames, {"a\t1\t", "b\t2\t"}, catalogue));
    // 4 names, 40 deletions, the count and 2 rows are 47 key changes, yet the file is replaced
    // once.
    EXPECT_EQ(settings.fileWrites, 1);
}

constexpr int kMaxRows = UserDefinedStorage::kMaxRows;
constexpr int kRowsBeyond = 3;

// A type with more rows than can be shown gives its first ones and says so, in the converter
// and in the editor.
TEST_F(UserDefinedStorageTest, ATypeBeyondTheLimitShowsItsFirstRowsAndSaysSo) {
    PresetRows(0, kMaxRows + kRowsBeyond);
    view.Show(catalogue.LoadConversionType(ConvType::UserDefined0));
    EXPECT_EQ(catalogue.UnitTable().size(), std::size_t{kMaxRows});
    EXPECT_EQ(storage.ReadUserDefinedRows(0).size(), std::size_t{kMaxRows});
    // One message for each reading: the converter's load and the editor's rows.
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& shown : messages.shown) {
        EXPECT_EQ(shown.title, "Too Many Units");
        EXPECT_NE(shown.text.find("32767"), std::string::npos) << shown.text;
        EXPECT_NE(shown.text.find("User-Defined #1"), std::string::npos) << shown.text;
    }
}

// The number of rows saved over a slot that holds three more than the limit.
struct BeyondCase {
    const char* name;
    int savedRows;
};

class RowsBeyondTheLimitTest : public UserDefinedStorageTest, public ::testing::WithParamInterface<BeyondCase> {};

// The rows beyond the limit were never in the editor: a save keeps them, still counted, right
// after the saved rows.
TEST_P(RowsBeyondTheLimitTest, ASaveKeepsThemReachable) {
    PresetRows(0, kMaxRows + kRowsBeyond);
    const int saved = GetParam().savedRows;
    ASSERT_TRUE(storage.SaveUserDefinedType(0, kNames, std::vector<std::string>(saved, "n\t2\tN"), catalogue));
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "UnitCount", ""), std::to_string(saved + kRowsBeyond));
    EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit" + std::to_string(saved - 1), ""), "n|2|N");
    for (int k = 0; k < kRowsBeyond; ++k) {
        EXPECT_EQ(settings.ReadSetting("UserDefConv0", "Unit" + std::to_string(saved + k), ""),
                  "old" + std::to_string(kMaxRows + k) + "|1|o");
    }
    // One key per row plus UnitCount: no old row may be left behind outside the count.
    EXPECT_EQ(settings.KeysOf("UserDefConv0").size(), std::size_t(saved + kRowsBeyond + 1));
}

INSTANTIATE_TEST_SUITE_P(Saves, RowsBeyondTheLimitTest,
                         ::testing::Values(BeyondCase{"shorter_list", 2}, BeyondCase{"full_list", kMaxRows}),
                         testing::CaseName());

TEST_F(UserDefinedStorageTest, MoreRowsThanTheLimitAreRefused) {
    EXPECT_FALSE(storage.SaveUserDefinedType(0, kNames, std::vector<std::string>(kMaxRows + 1, "n\t2\t"), catalogue));
    // The list is refused before any change is handed to the settings, so the slot stays as it
    // was.
    EXPECT_EQ(settings.batches, 0);
}

// A name far longer than any window shows costs no copies in memory: it is cut at a character
// boundary there and stays whole in the file through a save that did not edit it.
TEST_F(UserDefinedStorageTest, AHugeNameIsCutInMemoryAndKeptWholeInTheFile) {
    // The two-byte character starts on the last byte that may be kept. A cut exactly at the limit
    // would split it, so the name has to end one byte earlier.
    const std::string huge = std::string(kLongestTypeNameKept - 1, 'n') + "\xC3\xA9" + std::string(100000, 'n');
    settings.Preset("UserDefConvTypes", "UDConvType1", huge);
    catalogue.LoadUDTypeNames(settings);
    EXPECT_EQ(catalogue.UDTypeNames()[1], huge.substr(0, kLongestTypeNameKept - 1));
    // These are the shortened names. The save must see that entry 1 is the same as in the
    // catalogue and leave its key alone, or the long name in the file would be lost.
    std::array<std::string, 4> names = catalogue.UDTypeNames();
    ASSERT_TRUE(storage.SaveUserDefinedType(1, names, {"a\t1\t"}, catalogue));
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType1", ""), huge);
}

TEST_F(UserDefinedStorageTest, SlotsOutsideTheFourAreRefused) {
    EXPECT_FALSE(storage.SaveUserDefinedType(4, kNames, {"a\t1\t"}, catalogue));
    EXPECT_FALSE(storage.SaveUserDefinedType(-1, kNames, {"a\t1\t"}, catalogue));
    EXPECT_TRUE(settings.log.empty());
    // A slot that does not exist gives no rows at all, unlike an empty slot, which gives one
    // default row.
    EXPECT_TRUE(storage.ReadUserDefinedRows(4).empty());
}

}  // namespace
}  // namespace quantavo
