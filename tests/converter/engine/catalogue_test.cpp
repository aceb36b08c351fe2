// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/Catalogue.h"

#include <gtest/gtest.h>

#include "platform/testing/ScriptedMessageBox.h"
#include "converter/engine/testing/FakeConverterView.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

using testing::FakeConverterView;
using Selection = FakeConverterView::Selection;

class FakeUserDefinedUnits : public IUserDefinedUnits {
public:
    void LoadUserDefinedUnits(int slot, Catalogue& catalogue) override {
        catalogue.SetUnitRecords(catalogue.UDTypeNames[static_cast<std::size_t>(slot)],
                                 records[static_cast<std::size_t>(slot)]);
    }
    std::array<std::vector<std::string>, kUserDefinedTypeCount> records;
};

class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest() {
        catalogue.AttachView(view);
        view.RememberSelectionsIn(catalogue);
    }

    FakeUserDefinedUnits userDefined;
    quantavo::testing::ScriptedMessageBox messages;
    Catalogue catalogue{userDefined, messages};
    FakeConverterView view;
};

TEST_F(CatalogueTest, TemperatureFillsBothListsAndSelectsTheDefaultPair) {
    catalogue.LoadConversionType(ConvType::Temperature);
    const std::vector<std::string> names{"degree Celsius", "degree Fahrenheit", "degree Rankine", "kelvin"};
    EXPECT_EQ(view.lists[0], names);
    EXPECT_EQ(view.lists[1], names);
    EXPECT_EQ(view.selections, (std::vector<Selection>{{kFromList, 0}, {kToList, 1}}));
    EXPECT_EQ(view.SelectedUnitName(kFromList), "degree Celsius");
    EXPECT_EQ(view.SelectedUnitName(kToList), "degree Fahrenheit");
    EXPECT_EQ(view.caption, "* Temperature *  Quantavo v3.00");
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::Temperature);
    EXPECT_EQ(catalogue.ConvTypeName, "Temperature");
    EXPECT_EQ(catalogue.LastUnitIndex, 3);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CatalogueTest, LoadingSplitsRecordsIntoTheUnitTable) {
    catalogue.LoadConversionType(ConvType::Area);
    ASSERT_EQ(catalogue.UnitTable.size(), 29u);
    EXPECT_EQ(catalogue.UnitTable[0].name, "acre");
    EXPECT_EQ(catalogue.UnitTable[0].factor, " 4046.856446428e+00");
    EXPECT_EQ(catalogue.UnitTable[0].abbreviation, "");
    EXPECT_EQ(catalogue.UnitTable[8].abbreviation, "cm²");
    EXPECT_EQ(catalogue.LastUnitIndex, 28);
}

TEST_F(CatalogueTest, LoadingEmptiesTheBoxes) {
    view.input = "12";
    view.result = "3.66";
    catalogue.LoadConversionType(ConvType::Linear);
    EXPECT_EQ(view.input, "");
    EXPECT_EQ(view.result, "");
}

struct PairCase {
    std::string_view name;
    int unitCount;
    std::array<int, 2> remembered;
    std::array<int, 2> selected;
};

class RememberedPairTest : public CatalogueTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(RememberedPairTest, SelectsTheRememberedPairOrTheDefault) {
    const PairCase& c = GetParam();
    for (int row = 0; row < c.unitCount; ++row) {
        userDefined.records[2].push_back("u" + std::to_string(row) + "|1|");
    }
    catalogue.State().RememberUnits(ConvType::UserDefined2, c.remembered);
    catalogue.LoadConversionType(ConvType::UserDefined2);
    EXPECT_EQ(view.selections, (std::vector<Selection>{{kFromList, c.selected[0]}, {kToList, c.selected[1]}}));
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
    catalogue.LoadConversionType(ConvType::Area);
    view.SelectUnit(kFromList, 23);
    view.SelectUnit(kToList, 14);
    catalogue.LoadConversionType(ConvType::Linear);
    EXPECT_EQ(view.selected, (std::array<int, 2>{0, 1}));
    catalogue.LoadConversionType(ConvType::Area);
    EXPECT_EQ(view.SelectedUnitName(kFromList), "square meter");
    EXPECT_EQ(view.SelectedUnitName(kToList), "square foot");
}

TEST_F(CatalogueTest, TheFromSelectionComesFirstAndTheListsAreFullBeforeIt) {
    std::vector<int> countsAtFirstSelection;
    view.onSelect = [&](int) {
        countsAtFirstSelection.push_back(view.UnitListCount(kFromList));
        countsAtFirstSelection.push_back(view.UnitListCount(kToList));
    };
    catalogue.State().RememberUnits(ConvType::Linear, {11, 25});
    catalogue.LoadConversionType(ConvType::Linear);
    EXPECT_EQ(view.selections, (std::vector<Selection>{{kFromList, 11}, {kToList, 25}}));
    EXPECT_EQ(countsAtFirstSelection, (std::vector<int>{47, 47, 47, 47}));
    EXPECT_EQ(view.caption, "* Linear *  Quantavo v3.00");
}

TEST_F(CatalogueTest, UserDefinedTypeUsesItsNameInTheCaption) {
    userDefined.records[0] = {"widget|2|w"};
    catalogue.UDTypeNames[0] = "Widgets";
    catalogue.LoadConversionType(ConvType::UserDefined0);
    EXPECT_EQ(view.caption, "* Widgets *  Quantavo v3.00");
    EXPECT_EQ(catalogue.ConvTypeName, "Widgets");
    EXPECT_EQ(catalogue.TypeNameOf(ConvType::UserDefined0), "Widgets");
    EXPECT_EQ(catalogue.TypeNameOf(ConvType::Power), "Power");
}

TEST_F(CatalogueTest, ShortRecordsGetEmptyFields) {
    userDefined.records[1] = {"only a name", "name|2", "a|3|b|extra"};
    catalogue.LoadConversionType(ConvType::UserDefined1);
    ASSERT_EQ(catalogue.UnitTable.size(), 3u);
    EXPECT_EQ(catalogue.UnitTable[0].name, "only a name");
    EXPECT_EQ(catalogue.UnitTable[0].factor, "");
    EXPECT_EQ(catalogue.UnitTable[1].factor, "2");
    EXPECT_EQ(catalogue.UnitTable[1].abbreviation, "");
    EXPECT_EQ(catalogue.UnitTable[2].abbreviation, "b");
}

TEST_F(CatalogueTest, ATypeOutsideTheRangeFallsBackToLinear) {
    catalogue.LoadConversionType(42);
    EXPECT_EQ(catalogue.State().CurrentConvType(), ConvType::Linear);
    EXPECT_EQ(catalogue.ConvTypeName, "Linear");
}

struct ResetCase {
    std::string_view name;
    int current;
    int edited;
    bool warned;
};

class ResetUnitTypesTest : public CatalogueTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetUnitTypesTest, WarnsOnlyWhenTheEditedTypeIsCurrentAndClearsTheFlag) {
    for (auto& records : userDefined.records) records = {"a|1|", "b|2|"};
    catalogue.UDDataChanged = true;
    catalogue.UDTypeEdited = GetParam().edited;
    catalogue.LoadConversionType(GetParam().current);
    if (GetParam().warned) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.Last().title, "Reset Unit Types");
        EXPECT_EQ(messages.Last().text,
                  "A change was made to the data for the current user-defined conversion type. "
                  "Please reset the \"From and To\" unit types as necessary.");
        EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::OK);
    } else {
        EXPECT_TRUE(messages.shown.empty());
    }
    EXPECT_FALSE(catalogue.UDDataChanged);
    catalogue.LoadConversionType(GetParam().current);
    EXPECT_EQ(messages.shown.size(), GetParam().warned ? 1u : 0u);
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
    settings.Preset("Conversions", "ConvUnitSet3", "7;2");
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
    settings.Preset("UserDefConvTypes", "UDConvType2", "Currency");
    catalogue.LoadUDTypeNames(settings);
    EXPECT_EQ(catalogue.UDTypeNames,
              (std::array<std::string, 4>{"User-Defined #1", "User-Defined #2", "Currency", "User-Defined #4"}));
}

}  // namespace
}  // namespace quantavo
