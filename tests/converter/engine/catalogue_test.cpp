// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/testing/FakeUserDefinedUnits.h"
#include "converter/engine/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "converter/engine/testing/FakeConverterView.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/converter/support/UserDefinedNames.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

using testing::FakeConverterView;
using Selection = FakeConverterView::Selection;

// Checks what loading a conversion type does: records become a unit table, a pair of positions is
// chosen for the From and To lists, and a caption and sometimes a notice go with them. Records,
// names and remembered pairs must be in place before the load, because the load reads them. Its
// answer is either shown in a fake view or examined directly. Selecting in the view writes the
// pair back into the catalogue's state, so a pair corrected by one load is what the next one
// starts from.
class CatalogueTest : public ::testing::Test {
protected:
    // Connects the view's selections to the catalogue. Without this link a load would still select
    // units, but the remembered pairs would not follow, and the round trip through another type
    // would come back to the default pair.
    CatalogueTest() { view.RememberSelectionsIn(catalogue); }

    // Loads `type` and shows it as the window does.
    void Load(int type) { view.Show(catalogue.LoadConversionType(type)); }
    // The slot counts from zero, so slot 3 is the fourth name. The helper acts as a save of the
    // type, which is why it also serves to check when a save raises the changed flag.
    void Rename(int slot, const std::string& name) { testing::RenameUserDefinedType(catalogue, slot, name); }

    // Members are built in declaration order: the catalogue is constructed over this object and
    // reads its records at load time, so it has to come first. Tests can therefore change the
    // records up to the moment they call Load.
    testing::FakeUserDefinedUnits userDefined;
    Catalogue catalogue{userDefined};
    FakeConverterView view;
};

TEST_F(CatalogueTest, TemperatureFillsBothListsAndSelectsTheDefaultPair) {
    Load(ConvType::Temperature);
    const std::vector<std::string> names{"degree Celsius", "degree Fahrenheit", "degree Rankine", "kelvin"};
    EXPECT_EQ(view.lists[0], names);
    EXPECT_EQ(view.lists[1], names);
    // The log keeps the order of the calls: From is selected before To. With nothing remembered
    // the pair is 0 and 1, the first two units of the list.
    EXPECT_EQ(view.selections, (std::vector<Selection>{{kFromList, 0}, {kToList, 1}}));
    EXPECT_EQ(view.SelectedUnitName(kFromList), "degree Celsius");
    EXPECT_EQ(view.SelectedUnitName(kToList), "degree Fahrenheit");
    EXPECT_EQ(view.caption, "* Temperature *  Quantavo v3.00");
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::Temperature);
    EXPECT_EQ(catalogue.ConvTypeName(), "Temperature");
    // The position of the last unit, not the number of units: four names give 3.
    EXPECT_EQ(catalogue.LastUnitIndex(), 3);
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(CatalogueTest, LoadingSplitsRecordsIntoTheUnitTable) {
    Load(ConvType::Area);
    // A fatal check, because the lines below index the table at 0 and 8 and must not run on a
    // shorter one.
    ASSERT_EQ(catalogue.UnitTable().size(), 29u);
    EXPECT_EQ(catalogue.UnitTable()[0].name, "acre");
    // The factor stays text at this stage. Its leading space is kept, so splitting neither trims
    // the field nor turns it into a number.
    EXPECT_EQ(catalogue.UnitTable()[0].factor, " 4046.856446428e+00");
    EXPECT_EQ(catalogue.UnitTable()[0].abbreviation, "");
    EXPECT_EQ(catalogue.UnitTable()[8].abbreviation, "cm²");
    EXPECT_EQ(catalogue.LastUnitIndex(), 28);
}

TEST_F(CatalogueTest, LoadingEmptiesTheBoxes) {
    // Both boxes get text beforehand, since a load that left them alone would go unnoticed with
    // boxes that were empty from the start.
    view.input = "12";
    view.result = "3.66";
    Load(ConvType::Linear);
    EXPECT_EQ(view.input, "");
    EXPECT_EQ(view.result, "");
}

// Both arrays hold the From position first and the To position second. The first is put into the
// state before the load, the second is what the load has to select.
struct PairCase {
    std::string_view name;
    int unitCount;
    std::array<int, 2> remembered;
    std::array<int, 2> selected;
};

class RememberedPairTest : public CatalogueTest, public ::testing::WithParamInterface<PairCase> {};

// A pair is usable only when both positions lie inside the list; otherwise the whole pair is
// replaced, not just the bad half. With five units the last position is 4, so {5, 0} becomes {0,
// 1} although its 0 was valid. With a single unit the default To position does not exist either,
// and the pair becomes {0, 0}.
TEST_P(RememberedPairTest, SelectsTheRememberedPairOrTheDefault) {
    const PairCase& c = GetParam();
    for (int row = 0; row < c.unitCount; ++row) {
        // Builds rows such as "u0|1|", with factor 1 and an empty abbreviation. Only their number
        // matters here. Slot 2 of the records belongs to UserDefined2, the type loaded below.
        userDefined.records[2].push_back("u" + std::to_string(row) + "|1|");
    }
    catalogue.State().RememberUnits(ConvType::UserDefined2, c.remembered);
    Load(ConvType::UserDefined2);
    EXPECT_EQ(view.selections, (std::vector<Selection>{{kFromList, c.selected[0]}, {kToList, c.selected[1]}}));
    // The corrected pair has replaced the remembered one, because the view reports its selections
    // back to the catalogue. An unusable pair is thus gone after one load.
    EXPECT_EQ(catalogue.State().RememberedUnits()[ConvType::UserDefined2], c.selected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RememberedPairTest,
                         ::testing::Values(PairCase{"single_unit_selects_it_twice", 1, {0, 1}, {0, 0}},
                                           PairCase{"to_beyond_the_list", 5, {0, 5}, {0, 1}},
                                           PairCase{"from_beyond_the_list", 5, {5, 0}, {0, 1}},
                                           PairCase{"last_position_stays", 5, {4, 4}, {4, 4}},
                                           PairCase{"remembered_pair_kept", 5, {3, 2}, {3, 2}},
                                           PairCase{"single_unit_from_beyond_it", 1, {1, 0}, {0, 0}},
                                           // never stored, but not selected either
                                           PairCase{"negative_from", 2, {-1, 1}, {0, 1}}),
                         testing::CaseName());

TEST_F(CatalogueTest, SwitchingTypesAndBackRestoresTheSelection) {
    Load(ConvType::Area);
    // These choices are made after the load, as a user would make them, and must reach the state
    // under Area before the next type is loaded.
    view.SelectUnit(kFromList, 23);
    view.SelectUnit(kToList, 14);
    Load(ConvType::Linear);
    // Each type has its own remembered pair: the choice made for Area does not carry over to
    // Linear, which still has the default.
    EXPECT_EQ(view.selected, (std::array<int, 2>{0, 1}));
    Load(ConvType::Area);
    EXPECT_EQ(view.SelectedUnitName(kFromList), "square meter");
    EXPECT_EQ(view.SelectedUnitName(kToList), "square foot");
}

TEST_F(CatalogueTest, TheFromSelectionComesFirstAndTheListsAreFullBeforeIt) {
    std::vector<int> countsAtFirstSelection;
    // Runs at each selection, not just the first, and notes the length of both lists. Two
    // selections times two lists give four entries, all 47 when both lists are full before
    // anything is selected. A To list filled after the From selection would show up as a smaller
    // second number.
    view.onSelect = [&](int) {
        countsAtFirstSelection.push_back(view.UnitListCount(kFromList));
        countsAtFirstSelection.push_back(view.UnitListCount(kToList));
    };
    catalogue.State().RememberUnits(ConvType::Linear, {11, 25});
    Load(ConvType::Linear);
    EXPECT_EQ(view.selections, (std::vector<Selection>{{kFromList, 11}, {kToList, 25}}));
    EXPECT_EQ(countsAtFirstSelection, (std::vector<int>{47, 47, 47, 47}));
    EXPECT_EQ(view.caption, "* Linear *  Quantavo v3.00");
}

TEST_F(CatalogueTest, UserDefinedTypeUsesItsNameInTheCaption) {
    userDefined.records[0] = {"widget|2|w"};
    Rename(0, "Widgets");
    Load(ConvType::UserDefined0);
    EXPECT_EQ(view.caption, "* Widgets *  Quantavo v3.00");
    EXPECT_EQ(catalogue.ConvTypeName(), "Widgets");
    // The name can be asked for by type number. A user-defined type answers with its given name, a
    // built-in one with its own, whichever type is current.
    EXPECT_EQ(catalogue.TypeNameOf(ConvType::UserDefined0), "Widgets");
    EXPECT_EQ(catalogue.TypeNameOf(ConvType::Power), "Power");
}

TEST_F(CatalogueTest, ShortRecordsGetEmptyFields) {
    // Fields are name, factor and abbreviation, separated by bars. The first record lacks two of
    // them, the second lacks one, and the third has one too many: its abbreviation is "b", with
    // "extra" left out of it.
    userDefined.records[1] = {"only a name", "name|2", "a|3|b|extra"};
    Load(ConvType::UserDefined1);
    ASSERT_EQ(catalogue.UnitTable().size(), 3u);
    EXPECT_EQ(catalogue.UnitTable()[0].name, "only a name");
    EXPECT_EQ(catalogue.UnitTable()[0].factor, "");
    EXPECT_EQ(catalogue.UnitTable()[1].factor, "2");
    EXPECT_EQ(catalogue.UnitTable()[1].abbreviation, "");
    EXPECT_EQ(catalogue.UnitTable()[2].abbreviation, "b");
}

// The fallback changes the current type itself, not only what is displayed, so later code that
// asks for the type gets Linear and never 42.
TEST_F(CatalogueTest, ATypeOutsideTheRangeFallsBackToLinear) {
    Load(42);
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::Linear);
    EXPECT_EQ(catalogue.ConvTypeName(), "Linear");
}

// The two numbers count differently: current is a conversion type, while edited is a slot from 0
// to 3 among the user-defined types.
struct ResetCase {
    std::string_view name;
    int current;
    int edited;
    bool warned;
};

class ResetUnitTypesTest : public CatalogueTest, public ::testing::WithParamInterface<ResetCase> {};

// Walks through the life of the changed flag: a save raises it, the next load lowers it whichever
// type that load is for, and the notice appears only if the loaded type is the edited one. For
// slot 2, loading UserDefined2 warns, while loading UserDefined1 stays silent and still uses up
// the flag.
TEST_P(ResetUnitTypesTest, WarnsOnlyWhenTheEditedTypeIsCurrentAndClearsTheFlag) {
    for (auto& records : userDefined.records) records = {"a|1|", "b|2|"};
    // The edited type has to be current when it is saved, since a save made while a built-in type
    // is current raises no flag. Adding the slot to the first user-defined type gives its type
    // number.
    Load(kFirstUserDefinedType + GetParam().edited);
    catalogue.UserDefinedTypeSaved(GetParam().edited, catalogue.UDTypeNames());
    ASSERT_TRUE(catalogue.UDDataChanged());
    ASSERT_EQ(catalogue.UDTypeEdited(), GetParam().edited);
    Load(GetParam().current);
    if (GetParam().warned) {
        ASSERT_EQ(view.notices.size(), 1u);
        EXPECT_EQ(view.notices.back().title, "Reset Unit Types");
        EXPECT_EQ(view.notices.back().text,
                  "A change was made to the data for the current user-defined conversion type. "
                  "Please reset the \"From and To\" unit types as necessary.");
        EXPECT_EQ(view.notices.back().icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(view.notices.back().buttons, platform::MessageButtons::OK);
    } else {
        EXPECT_TRUE(view.notices.empty());
    }
    EXPECT_FALSE(catalogue.UDDataChanged());
    // A second load of the same type adds nothing: the count stays at 1 where there was a notice
    // and at 0 where there was none.
    Load(GetParam().current);
    EXPECT_EQ(view.notices.size(), GetParam().warned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetUnitTypesTest,
                         ::testing::Values(ResetCase{"edited_type_2_is_current", ConvType::UserDefined2, 2, true},
                                           ResetCase{"edited_type_0_is_current", ConvType::UserDefined0, 0, true},
                                           ResetCase{"edited_type_3_is_current", ConvType::UserDefined3, 3, true},
                                           ResetCase{"another_user_defined_type", ConvType::UserDefined1, 2, false},
                                           ResetCase{"built_in_linear", ConvType::Linear, 0, false},
                                           ResetCase{"built_in_temperature", ConvType::Temperature, 0, false}),
                         testing::CaseName());

TEST_F(CatalogueTest, RememberedUnitsDefaultToTheFirstTwoPositions) {
    testing::MemorySettings settings;
    // The number in the key is the conversion type, so 3 is read for Mass and 19 for Power. Types
    // without a stored entry get {0, 1}.
    settings.Preset("Conversions", "ConvUnitSet3", "7;2");
    // Section and key are in lower case and the numbers have spaces around them: lookup ignores
    // case, and the spaces do not spoil the pair.
    settings.Preset("conversions", "convunitset19", " 12 ; 27 ");
    catalogue.LoadRememberedUnits(settings);
    EXPECT_EQ(catalogue.State().RememberedUnits()[ConvType::Mass], (std::array<int, 2>{7, 2}));
    EXPECT_EQ(catalogue.State().RememberedUnits()[ConvType::Power], (std::array<int, 2>{12, 27}));
    EXPECT_EQ(catalogue.State().RememberedUnits()[ConvType::Linear], (std::array<int, 2>{0, 1}));
    EXPECT_EQ(catalogue.State().RememberedUnits()[ConvType::UserDefined3], (std::array<int, 2>{0, 1}));
}

struct StoredPairCase {
    std::string_view name;
    std::string_view stored;
    std::array<int, 2> pair;
};

class MalformedPairTest : public CatalogueTest, public ::testing::WithParamInterface<StoredPairCase> {};

// Two readable numbers are required, or the default pair is used: ";6" gives {0, 1}, not {0, 6}.
// Once both are read, each is limited on its own, so "-2;4" becomes {0, 4} and "1e9;0" becomes
// {32767, 0}. A third field is ignored. Whether the positions fit the unit list is not decided
// here but when the type is loaded.
TEST_P(MalformedPairTest, ReadsTwoNumbersOrElseTheDefaultPair) {
    testing::MemorySettings settings;
    settings.Preset("Conversions", "ConvUnitSet5", GetParam().stored);
    catalogue.LoadRememberedUnits(settings);
    EXPECT_EQ(catalogue.State().RememberedUnits()[ConvType::Angle], GetParam().pair) << GetParam().stored;
}

INSTANTIATE_TEST_SUITE_P(
    Stored, MalformedPairTest,
    ::testing::Values(StoredPairCase{"empty", "", {0, 1}}, StoredPairCase{"from_only", "3", {0, 1}},
                      StoredPairCase{"negative_from", "-2;4", {0, 4}}, StoredPairCase{"not_numbers", "x;y", {0, 1}},
                      StoredPairCase{"negative_to", "2;-1", {2, 0}}, StoredPairCase{"empty_from", ";6", {0, 1}},
                      StoredPairCase{"three_fields", "1;2;3", {1, 2}},
                      StoredPairCase{"huge_from_clamped", "1e9;0", {32767, 0}},
                      StoredPairCase{"letters", "abc", {0, 1}}, StoredPairCase{"one_number", "5", {0, 1}},
                      StoredPairCase{"to_not_a_number", "1;x", {0, 1}},
                      StoredPairCase{"from_not_a_number", "x;1", {0, 1}}, StoredPairCase{"empty_to", "4;", {0, 1}}),
    testing::CaseName());

TEST_F(CatalogueTest, UserDefinedTypeNamesHaveNumberedDefaults) {
    testing::MemorySettings settings;
    // The key counts from 0 and the default names count from 1, so UDConvType2 replaces what would
    // have been "User-Defined #3".
    settings.Preset("UserDefConvTypes", "UDConvType2", "Currency");
    catalogue.LoadUDTypeNames(settings);
    EXPECT_EQ(catalogue.UDTypeNames(),
              (std::array<std::string, 4>{"User-Defined #1", "User-Defined #2", "Currency", "User-Defined #4"}));
}

// What a load hands the window, read without any window: it carries the whole of what the
// lists and the caption show and which positions to select.
struct LoadedCase {
    std::string_view name;
    int type;
    int current;                         // the type made current
    std::vector<std::string> udRecords;  // slot 1, for the user-defined type
    UnitPair remembered;
    std::vector<std::string> names;  // the first ones, or all when few
    // Kept apart from the names because a case may list only the first few: Area gives "acre" and
    // a count of 29.
    std::size_t count;
    std::string caption;
    // Empty when there is no unit to select, which differs from a pair of zeros, the answer for a
    // list with one unit.
    std::optional<UnitPair> selections;
};

class TypeLoadedTest : public CatalogueTest, public ::testing::WithParamInterface<LoadedCase> {};

// Calls the catalogue directly rather than through Load, so nothing reaches the view. That
// separates what the load answers from what showing it causes: the pair to select may already be
// corrected while the remembered one is still as it was.
TEST_P(TypeLoadedTest, CarriesTheListsTheCaptionAndThePositionsToSelect) {
    const LoadedCase& c = GetParam();
    userDefined.records[1] = c.udRecords;
    Rename(1, "Beer");
    // Stored under the type that ends up current, not the one asked for: a load of 42 reads the
    // pair of Linear.
    catalogue.State().RememberUnits(c.current, c.remembered);
    const TypeLoaded loaded = catalogue.LoadConversionType(c.type);
    EXPECT_EQ(loaded.type, c.current);
    EXPECT_EQ(catalogue.State().CurrentConvType(), c.current);
    // The comparison below walks as many loaded names as the case lists, so the size has to be
    // settled first, and fatally, to keep it inside the list.
    ASSERT_EQ(loaded.lists.names.size(), c.count);
    EXPECT_TRUE(std::equal(c.names.begin(), c.names.end(), loaded.lists.names.begin()));
    EXPECT_EQ(loaded.lists.caption, c.caption);
    EXPECT_EQ(loaded.lists.selections, c.selections);
    EXPECT_FALSE(loaded.lists.notice);
    // Remembering is the window's selection handling: nothing was selected yet.
    EXPECT_EQ(catalogue.State().RememberedUnits()[static_cast<std::size_t>(c.current)], c.remembered);
    EXPECT_TRUE(view.selections.empty());
}

// Traced for the user-defined rows: {2, 0} with two units is out of range and becomes {0, 1}; {0,
// 1} with one unit becomes {0, 0}; with no units there is no pair at all, but the caption is still
// built.
INSTANTIATE_TEST_SUITE_P(Types, TypeLoadedTest,
                         ::testing::Values(LoadedCase{"built_in_temperature",
                                                      ConvType::Temperature,
                                                      ConvType::Temperature,
                                                      {},
                                                      {0, 1},
                                                      {"degree Celsius", "degree Fahrenheit", "degree Rankine",
                                                       "kelvin"},
                                                      4,
                                                      "* Temperature *  Quantavo v3.00",
                                                      UnitPair{0, 1}},
                                           LoadedCase{"built_in_remembered_pair",
                                                      ConvType::Area,
                                                      ConvType::Area,
                                                      {},
                                                      {23, 14},
                                                      {"acre"},
                                                      29,
                                                      "* Area *  Quantavo v3.00",
                                                      UnitPair{23, 14}},
                                           LoadedCase{"user_defined",
                                                      ConvType::UserDefined1,
                                                      ConvType::UserDefined1,
                                                      {"pint|.568|pt", "barrel|163.66|bbl"},
                                                      {1, 0},
                                                      {"pint", "barrel"},
                                                      2,
                                                      "* Beer *  Quantavo v3.00",
                                                      UnitPair{1, 0}},
                                           LoadedCase{"remembered_from_beyond_the_list",
                                                      ConvType::UserDefined1,
                                                      ConvType::UserDefined1,
                                                      {"pint|.568|pt", "barrel|163.66|bbl"},
                                                      {2, 0},
                                                      {"pint", "barrel"},
                                                      2,
                                                      "* Beer *  Quantavo v3.00",
                                                      UnitPair{0, 1}},
                                           LoadedCase{"remembered_to_beyond_a_single_unit",
                                                      ConvType::UserDefined1,
                                                      ConvType::UserDefined1,
                                                      {"pint|.568|pt"},
                                                      {0, 1},
                                                      {"pint"},
                                                      1,
                                                      "* Beer *  Quantavo v3.00",
                                                      UnitPair{0, 0}},
                                           LoadedCase{"empty_type_selects_nothing",
                                                      ConvType::UserDefined1,
                                                      ConvType::UserDefined1,
                                                      {},
                                                      {0, 1},
                                                      {},
                                                      0,
                                                      "* Beer *  Quantavo v3.00",
                                                      std::nullopt},
                                           LoadedCase{"stored_type_out_of_range",
                                                      42,
                                                      ConvType::Linear,
                                                      {},
                                                      {0, 1},
                                                      {"ångström"},
                                                      47,
                                                      "* Linear *  Quantavo v3.00",
                                                      UnitPair{0, 1}}),
                         testing::CaseName());

TEST_F(CatalogueTest, TheNoticeComesOnceWithTheLoadOfTheSavedType) {
    userDefined.records[2] = {"a|1|"};
    Load(ConvType::UserDefined2);
    catalogue.UserDefinedTypeSaved(2, catalogue.UDTypeNames());
    // The load itself uses up the notice, shown or not. A caller that drops this answer loses it,
    // as the next load carries none.
    const TypeLoaded first = catalogue.LoadConversionType(ConvType::UserDefined2);
    ASSERT_TRUE(first.lists.notice);
    EXPECT_EQ(first.lists.notice->title, "Reset Unit Types");
    EXPECT_EQ(first.lists.selections, (UnitPair{0, 0}));
    EXPECT_FALSE(catalogue.LoadConversionType(ConvType::UserDefined2).lists.notice);
}

TEST_F(CatalogueTest, ASaveWhileABuiltInTypeIsCurrentFlagsNothing) {
    Load(ConvType::Linear);
    // The new name is taken over although no flag is raised. A later load of that very type is
    // silent too, because the flag depends on which type was current at the time of the save.
    Rename(3, "Dose");
    EXPECT_FALSE(catalogue.UDDataChanged());
    EXPECT_EQ(catalogue.UDTypeNames()[3], "Dose");
    EXPECT_FALSE(catalogue.LoadConversionType(ConvType::UserDefined3).lists.notice);
}

}  // namespace
}  // namespace quantavo
