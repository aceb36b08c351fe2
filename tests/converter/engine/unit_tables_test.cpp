// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/UnitTables.h"

#include <gtest/gtest.h>

#include "converter/engine/Fields.h"
#include "converter/engine/NumberText.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

// Checks the built-in unit tables against the texts and numbers they should hold. A record is one
// text split at '|' into name, factor and abbreviation, and RowOf does that splitting for the
// tests that read rows. One group checks the shape of each table, another compares single rows as
// raw text, and the last turns factors into numbers and derives one from others. Tables and rows
// are addressed by position, so inserting or reordering a record shifts the indexes written in the
// cases.
struct Row {
    std::string name;
    std::string factor;
    std::string abbreviation;
};

// Neither index is checked against the table here, so a caller must pass a row below the table's
// size.
Row RowOf(int type, int row) {
    std::vector<std::string> fields;
    SplitFields(BuiltInUnitRecords(type)[static_cast<std::size_t>(row)], '|', fields);
    EXPECT_EQ(fields.size(), 3u) << "type " << type << " row " << row;
    // The count check above does not leave the function, so this makes the three reads below
    // valid: a short record is padded with empty strings and a long one loses its extra fields.
    fields.resize(3);
    return {fields[0], fields[1], fields[2]};
}

// The row count is exact and lastUnit is looked up at rows - 1, so the linear table with 47 rows
// must end with "yard" at row 46.
struct TableCase {
    std::string_view name;
    int type;
    std::string_view typeName;
    int rows;
    std::string_view firstUnit;
    std::string_view lastUnit;
};

class BuiltInTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(BuiltInTableTest, HasItsNameRowCountAndEnds) {
    const TableCase& c = GetParam();
    EXPECT_EQ(BuiltInTypeName(c.type), c.typeName);
    // Stops the test on a wrong count, because the lookup of the last row below indexes with
    // c.rows - 1.
    ASSERT_EQ(static_cast<int>(BuiltInUnitRecords(c.type).size()), c.rows);
    EXPECT_EQ(RowOf(c.type, 0).name, c.firstUnit);
    EXPECT_EQ(RowOf(c.type, c.rows - 1).name, c.lastUnit);
}

TEST_P(BuiltInTableTest, EveryRowHasThreeFieldsAndANumericFactor) {
    const TableCase& c = GetParam();
    for (int row = 0; row < c.rows; ++row) {
        const Row unit = RowOf(c.type, row);
        EXPECT_FALSE(unit.name.empty()) << c.typeName << " row " << row;
        // The result is an optional, so the assertion has to come before the factor is
        // dereferenced further down.
        const auto factor = NumberOfText(unit.factor);
        ASSERT_TRUE(factor.has_value()) << c.typeName << " row " << row << ": " << unit.factor;
        // Temperature scales have different zero points and cannot be converted by one factor, so
        // their rows hold the plain text "0". For the other types a factor of zero is an error.
        if (c.type == ConvType::Temperature) {
            EXPECT_EQ(unit.factor, "0");
        } else {
            EXPECT_GT(*factor, 0.0) << c.typeName << " row " << row;
        }
    }
}

// Types 0 to 14 and type 19 make the sixteen cases. The gap from 15 to 18 is covered by the next
// test, which expects those slots to have no table.
INSTANTIATE_TEST_SUITE_P(
    AllSixteen, BuiltInTableTest,
    ::testing::Values(
        TableCase{"linear", 0, "Linear", 47, "ångström", "yard"},
        TableCase{"area", 1, "Area", 29, "acre", "square yard"},
        TableCase{"volume", 2, "Volume", 40, "acre-foot (U.S. survey)", "ton, register"},
        TableCase{"mass", 3, "Mass", 24, "carat, metric", "tonne"},
        TableCase{"temperature", 4, "Temperature", 4, "degree Celsius", "kelvin"},
        TableCase{"angle", 5, "Angle", 9, "circumference", "second"},
        TableCase{"velocity", 6, "Velocity", 22, "centimeter per hour", "millimeter per second"},
        TableCase{"force", 7, "Force", 11, "dyne", "ton-force (metric)"},
        TableCase{"density", 8, "Density", 35, "grain per cubic centimeter", "ton (short) per cubic yard"},
        TableCase{"time", 9, "Time", 21, "day (mean solar)", "year (tropical)"},
        TableCase{"torque", 10, "Torque", 13, "dyne centimeter", "watt second"},
        TableCase{"energy", 11, "Energy", 32, "atomic mass unit (chemical)", "watt second"},
        TableCase{"pressure", 12, "Pressure", 37, "atmosphere, standard", "torr"},
        TableCase{"flow_mass_time", 13, "Flow (Mass/Time)", 5, "kilogram per second", "ton, short, per hour"},
        TableCase{"flow_volume_time", 14, "Flow (Volume/Time)", 19, "cubic foot per hour", "liter per second"},
        TableCase{"power", 19, "Power", 29, "Btu per hour (Intl)", "watt"}),
    testing::CaseName());

TEST(BuiltInTables, UserDefinedSlotsAndOutOfRangeIndexesHaveNoTable) {
    // -1 and 20 lie just outside the range at either end, 15 to 18 inside it. All of them must
    // give an empty name and an empty list.
    for (const int type : {-1, 15, 16, 17, 18, 20}) {
        EXPECT_TRUE(BuiltInTypeName(type).empty()) << type;
        EXPECT_TRUE(BuiltInUnitRecords(type).empty()) << type;
    }
}

// Unit, factor and abbreviation are compared as text, so a different notation of the same number,
// such as 1.0 for 1e+00, does not match.
struct RowCase {
    std::string_view name;
    int type;
    int row;
    std::string_view unit;
    std::string_view factor;
    std::string_view abbreviation;
};

class BuiltInRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(BuiltInRowTest, IsStoredExactly) {
    const RowCase& c = GetParam();
    const Row unit = RowOf(c.type, c.row);
    EXPECT_EQ(unit.name, c.unit);
    EXPECT_EQ(unit.factor, c.factor);
    EXPECT_EQ(unit.abbreviation, c.abbreviation);
}

INSTANTIATE_TEST_SUITE_P(
    MendedFactors, BuiltInRowTest,
    ::testing::Values(
        RowCase{"electronvolt", 11, 13, "electronvolt", "1.602177e-19", "eV"},
        RowCase{"fermi", 1, 5, "fermi", "1e-30", ""},
        RowCase{"foot_poundal_per_minute", 19, 14, "foot-poundal per minute", "7.023352e-04", "ft·pdl/min"},
        RowCase{"dyne", 3, 4, "dyne", "1.019716e-06", ""},
        RowCase{"ounce_avdp_per_cubic_centimeter", 8, 18, "ounce (avdp) per cubic centimeter", "28349.523e+00",
                "oz (avdp)/cm³"},
        RowCase{"ounce_avdp_per_cubic_meter", 8, 21, "ounce (avdp) per cubic meter", ".028349523e+00", "oz (avdp)/m³"},
        RowCase{"ounce_avdp_per_cubic_millimeter", 8, 22, "ounce (avdp) per cubic millimeter", "28349523e+00",
                "oz (avdp)/mm³"},
        RowCase{"horsepower_550_ft_lbf_s", 19, 16, "horsepower (550 ft·lbf/s)", "7.456999e+02", "hp (550 ft·lbf/s)"},
        RowCase{"kilogram_per_cubic_meter", 8, 15, "kilogram per cubic meter", "1e+00", "kg/m³"}),
    testing::CaseName());

// These rows hold a leading space, a doubled space, an unusual spelling or a quotation mark, and
// the cases pin them as stored. Changing such a text in the table means changing its case as well.
// Factors with a leading space must still be readable as numbers, since the row test above covers
// them too.
INSTANTIATE_TEST_SUITE_P(
    UnusualRows, BuiltInRowTest,
    ::testing::Values(
        RowCase{"angstrom", 0, 0, "ångström", "1e-10", "Å"},
        RowCase{"league_naut_int", 0, 18, "league (naut.  Int.)", "5556e+00", ""},
        RowCase{"microinch", 0, 26, "microinch", "2.54e-08", "µin"},
        RowCase{"acre", 1, 0, "acre", " 4046.856446428e+00", ""},
        RowCase{"square_leauge_statute", 1, 20, "square leauge (statute)", "23309893e+00", ""},
        RowCase{"cord_128_ft", 2, 9, "cord (128 ft³)", "3.624556e+00", ""},
        RowCase{"degree_celsius", 4, 0, "degree Celsius", "0", "°C"}, RowCase{"kelvin", 4, 3, "kelvin", "0", "K"},
        RowCase{"circumference", 5, 0, "circumference", "360e+00", ""},
        RowCase{"minute", 5, 4, "minute", " 0.01666666666667e+00", "'"},
        RowCase{"second", 5, 8, "second", " 0.0002777777777778e+00", "\""},
        RowCase{"millenium", 9, 5, "millenium", "31536000000e+00", ""},
        RowCase{"dyne_centimeter", 10, 0, "dyne centimeter", "1e-07", "dyn·cm"},
        RowCase{"british_thermal_unit_39_f", 11, 2, "British thermal unit (39°F)", "1.05967e+03", "Btu (39°F)"},
        RowCase{"foot_poundal_per_hour", 19, 13, "foot-poundal per hour", "1.1706e-05", "ft·pdl/h"},
        RowCase{"foot_poundal_per_second", 19, 15, "foot-poundal per second", ".04214011e+00", "ft·pdl/s"}),
    testing::CaseName());

TEST(BuiltInTables, VolumeHasThreeBaseUnits) {
    std::vector<int> baseRows;
    // The limit is the row count of the volume table. A base unit is recognised by the exact text
    // "1e+00", so a factor of one written in another way would not be collected.
    for (int row = 0; row < 40; ++row) {
        if (RowOf(2, row).factor == "1e+00") baseRows.push_back(row);
    }
    EXPECT_EQ(baseRows, (std::vector<int>{15, 28, 36}));
}

}  // namespace
}  // namespace quantavo

namespace quantavo {
namespace {

// Dereferences without a check, so the row must hold a readable number. The list of relations
// below calls this while the cases are being registered, before any test body runs.
double FactorOf(int type, int row) { return *NumberOfText(RowOf(type, row).factor); }

struct RelationCase {
    std::string_view name;
    std::string_view what;
    double mended;
    double expected;
};

class MendedFactorTest : public ::testing::TestWithParam<RelationCase> {};

// Each mended factor agrees with the rows it can be derived from.
TEST_P(MendedFactorTest, AgreesWithRelatedRows) {
    const RelationCase& c = GetParam();
    // Comparing the ratio with 1 makes the tolerance relative, which suits factors as far apart as
    // 1e-30 and 28349523. For the foot-poundal per minute, .04214011 / 60 is about 7.0233517e-04,
    // and the stored 7.023352e-04 divided by that is about 1.00000005, well inside 2e-6.
    EXPECT_NEAR(c.mended / c.expected, 1.0, 2e-6) << c.what;
}

// The ounce densities divide the ounce's mass by the factor of the volume: .028349523 / 1e-06
// gives 28349.523 for the cubic centimeter. Per cubic meter there is nothing to divide by, as that
// factor is 1. The electronvolt is compared with a constant instead of another row.
INSTANTIATE_TEST_SUITE_P(
    Relations, MendedFactorTest,
    ::testing::Values(
        RelationCase{"foot_poundal_per_minute_per_second_60", "foot-poundal per minute = per second / 60",
                     FactorOf(19, 14), FactorOf(19, 15) / 60},
        RelationCase{"horsepower_550_foot_pound_force_per_second", "horsepower = 550 foot pound-force per second",
                     FactorOf(19, 16), 550 * FactorOf(19, 12)},
        RelationCase{"dyne_as_mass_1_dyne_standard_gravity", "dyne as mass = 1 dyne / standard gravity", FactorOf(3, 4),
                     FactorOf(7, 0) / FactorOf(7, 1)},
        RelationCase{"square_fermi_fermi_squared", "square fermi = fermi squared", FactorOf(1, 5),
                     FactorOf(0, 10) * FactorOf(0, 10)},
        RelationCase{"ounce_per_cubic_meter_ounce", "ounce per cubic meter = ounce", FactorOf(8, 21), FactorOf(3, 11)},
        RelationCase{"ounce_per_cubic_centimeter", "ounce per cubic centimeter", FactorOf(8, 18),
                     FactorOf(3, 11) / FactorOf(2, 10)},
        RelationCase{"ounce_per_cubic_millimeter", "ounce per cubic millimeter", FactorOf(8, 22),
                     FactorOf(3, 11) / FactorOf(2, 18)},
        RelationCase{"ounce_per_cubic_inch_never_wrong", "ounce per cubic inch (never wrong)", FactorOf(8, 20),
                     FactorOf(3, 11) / FactorOf(2, 13)},
        RelationCase{"electronvolt_elementary_charge_times_one_volt", "electronvolt = elementary charge times one volt",
                     FactorOf(11, 13), 1.602177e-19}),
    testing::CaseName());

}  // namespace
}  // namespace quantavo
