/*
 * Guards the built-in unit tables against unintended edits. Each record is a text of three fields
 * separated by '|', and RowOf splits it for the tests. The checks go from coarse to fine: the
 * name, size and end rows of each table, then the form of its rows, then the exact text of
 * selected rows. The last part derives some factors from other rows and compares the numbers.
 */
#include "converter/engine/UnitTables.h"

#include <gtest/gtest.h>

#include "converter/engine/Fields.h"
#include "converter/engine/NumberText.h"

namespace quantavo {
namespace {

struct Row {
    std::string name;
    std::string factor;
    std::string abbreviation;
};

Row RowOf(int type, int row) {
    std::vector<std::string> fields;
    SplitFields(BuiltInUnitRecords(type)[static_cast<std::size_t>(row)], '|', fields);
    // A function that returns a value cannot use ASSERT, so a wrong field count is recorded here
    // and the function carries on.
    EXPECT_EQ(fields.size(), 3u) << "type " << type << " row " << row;
    // Pads a short record with empty strings, so that the three reads below stay within the
    // vector.
    fields.resize(3);
    return {fields[0], fields[1], fields[2]};
}

struct TableCase {
    int type;
    std::string_view name;
    int rows;
    std::string_view firstUnit;
    std::string_view lastUnit;
};

class BuiltInTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(BuiltInTableTest, HasItsNameRowCountAndEnds) {
    const TableCase& c = GetParam();
    EXPECT_EQ(BuiltInTypeName(c.type), c.name);
    // Stops the test on a wrong count, because reading row c.rows - 1 of a shorter table would go
    // past its end.
    ASSERT_EQ(static_cast<int>(BuiltInUnitRecords(c.type).size()), c.rows);
    EXPECT_EQ(RowOf(c.type, 0).name, c.firstUnit);
    EXPECT_EQ(RowOf(c.type, c.rows - 1).name, c.lastUnit);
}

TEST_P(BuiltInTableTest, EveryRowHasThreeFieldsAndANumericFactor) {
    const TableCase& c = GetParam();
    for (int row = 0; row < c.rows; ++row) {
        const Row unit = RowOf(c.type, row);
        EXPECT_FALSE(unit.name.empty()) << c.name << " row " << row;
        const auto factor = NumberOfText(unit.factor);
        ASSERT_TRUE(factor.has_value()) << c.name << " row " << row << ": " << unit.factor;
        // Temperature scales differ by an offset as well as a ratio, so a single factor cannot
        // convert them. Their rows hold the text "0", which the check for a positive factor would
        // reject.
        if (c.type == ConvType::Temperature) {
            EXPECT_EQ(unit.factor, "0");
        } else {
            EXPECT_GT(*factor, 0.0) << c.name << " row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllSixteen, BuiltInTableTest,
    ::testing::Values(TableCase{0, "Linear", 47, "ångström", "yard"},
                      TableCase{1, "Area", 29, "acre", "square yard"},
                      TableCase{2, "Volume", 40, "acre-foot (U.S. survey)", "ton, register"},
                      TableCase{3, "Mass", 24, "carat, metric", "tonne"},
                      TableCase{4, "Temperature", 4, "degree Celsius", "kelvin"},
                      TableCase{5, "Angle", 9, "circumference", "second"},
                      TableCase{6, "Velocity", 22, "centimeter per hour", "millimeter per second"},
                      TableCase{7, "Force", 11, "dyne", "ton-force (metric)"},
                      TableCase{8, "Density", 35, "grain per cubic centimeter", "ton (short) per cubic yard"},
                      TableCase{9, "Time", 21, "day (mean solar)", "year (tropical)"},
                      TableCase{10, "Torque", 13, "dyne centimeter", "watt second"},
                      TableCase{11, "Energy", 32, "atomic mass unit (chemical)", "watt second"},
                      TableCase{12, "Pressure", 37, "atmosphere, standard", "torr"},
                      TableCase{13, "Flow (Mass/Time)", 5, "kilogram per second", "ton, short, per hour"},
                      TableCase{14, "Flow (Volume/Time)", 19, "cubic foot per hour", "liter per second"},
                      TableCase{19, "Power", 29, "Btu per hour (Intl)", "watt"}));

// Types 15 to 18 lie between the built-in types 14 and 19, while -1 and 20 lie outside the range.
// In both cases the two functions return something empty, so a caller can test for that before
// indexing a row.
TEST(BuiltInTables, UserDefinedSlotsAndOutOfRangeIndexesHaveNoTable) {
    for (const int type : {-1, 15, 16, 17, 18, 20}) {
        EXPECT_TRUE(BuiltInTypeName(type).empty()) << type;
        EXPECT_TRUE(BuiltInUnitRecords(type).empty()) << type;
    }
}

struct RowCase {
    int type;
    int row;
    std::string_view name;
    std::string_view factor;
    std::string_view abbreviation;
};

class BuiltInRowTest : public ::testing::TestWithParam<RowCase> {};

// The factor is compared as text, not as a number, so its spelling counts too: acre keeps the
// blank in front of 4046.856446428e+00, and .028349523e+00 has no zero before the point.
TEST_P(BuiltInRowTest, IsStoredExactly) {
    const RowCase& c = GetParam();
    const Row unit = RowOf(c.type, c.row);
    EXPECT_EQ(unit.name, c.name);
    EXPECT_EQ(unit.factor, c.factor);
    EXPECT_EQ(unit.abbreviation, c.abbreviation);
}

// The three ounce densities differ only by powers of ten: the cubic centimeter factor is 1e6 times
// the cubic meter one, and the cubic millimeter factor is 1e9 times it. A slip in the decimal
// point would still look plausible, so the exact text is fixed here.
INSTANTIATE_TEST_SUITE_P(
    MendedFactors, BuiltInRowTest,
    ::testing::Values(RowCase{11, 13, "electronvolt", "1.602177e-19", "eV"},
                      RowCase{1, 5, "fermi", "1e-30", ""},
                      RowCase{19, 14, "foot-poundal per minute", "7.023352e-04", "ft·pdl/min"},
                      RowCase{3, 4, "dyne", "1.019716e-06", ""},
                      RowCase{8, 18, "ounce (avdp) per cubic centimeter", "28349.523e+00", "oz (avdp)/cm³"},
                      RowCase{8, 21, "ounce (avdp) per cubic meter", ".028349523e+00", "oz (avdp)/m³"},
                      RowCase{8, 22, "ounce (avdp) per cubic millimeter", "28349523e+00", "oz (avdp)/mm³"},
                      RowCase{19, 16, "horsepower (550 ft·lbf/s)", "7.456999e+02", "hp (550 ft·lbf/s)"},
                      RowCase{8, 15, "kilogram per cubic meter", "1e+00", "kg/m³"}));

// Names and abbreviations with characters such as å, µ, ° and ³ are compared byte by byte, so
// these literals and the table must use the same encoding.
INSTANTIATE_TEST_SUITE_P(
    UnusualRows, BuiltInRowTest,
    ::testing::Values(RowCase{0, 0, "ångström", "1e-10", "Å"},
                      RowCase{0, 18, "league (naut.  Int.)", "5556e+00", ""},
                      RowCase{0, 26, "microinch", "2.54e-08", "µin"},
                      RowCase{1, 0, "acre", " 4046.856446428e+00", ""},
                      RowCase{1, 20, "square leauge (statute)", "23309893e+00", ""},
                      RowCase{2, 9, "cord (128 ft³)", "3.624556e+00", ""},
                      RowCase{4, 0, "degree Celsius", "0", "°C"},
                      RowCase{4, 3, "kelvin", "0", "K"},
                      RowCase{5, 0, "circumference", "360e+00", ""},
                      RowCase{5, 4, "minute", " 0.01666666666667e+00", "'"},
                      RowCase{5, 8, "second", " 0.0002777777777778e+00", "\""},
                      RowCase{9, 5, "millenium", "31536000000e+00", ""},
                      RowCase{10, 0, "dyne centimeter", "1e-07", "dyn·cm"},
                      RowCase{11, 2, "British thermal unit (39°F)", "1.05967e+03", "Btu (39°F)"},
                      RowCase{19, 13, "foot-poundal per hour", "1.1706e-05", "ft·pdl/h"},
                      RowCase{19, 15, "foot-poundal per second", ".04214011e+00", "ft·pdl/s"}));

// More than one row can have the factor 1, so code must not assume a single base unit for each
// type. The match is on the text "1e+00"; the same value written another way would not be found.
TEST(BuiltInTables, VolumeHasThreeBaseUnits) {
    std::vector<int> baseRows;
    for (int row = 0; row < 40; ++row) {
        if (RowOf(2, row).factor == "1e+00") baseRows.push_back(row);
    }
    EXPECT_EQ(baseRows, (std::vector<int>{15, 28, 36}));
}

}  // namespace
}  // namespace quantavo

namespace quantavo {
namespace {

// The row's factor must read as a number, because the optional is dereferenced directly.
double FactorOf(int type, int row) { return *NumberOfText(RowOf(type, row).factor); }

struct RelationCase {
    std::string_view what;
    double mended;
    double expected;
};

class MendedFactorTest : public ::testing::TestWithParam<RelationCase> {};

// Each mended factor agrees with the rows it can be derived from.
TEST_P(MendedFactorTest, AgreesWithRelatedRows) {
    const RelationCase& c = GetParam();
    // The factors run from 1e-30 to above 1e7, so the ratio is compared and not the difference.
    // For foot-poundal per minute, .04214011 / 60 is about 7.0233517e-04 against the stored
    // 7.023352e-04, well within the 2e-6 allowed for rounded table values.
    EXPECT_NEAR(c.mended / c.expected, 1.0, 2e-6) << c.what;
}

// Operands are given as type and row position, so inserting or moving a row in a table means
// updating the numbers here. The electronvolt is compared with a literal and not with another row.
INSTANTIATE_TEST_SUITE_P(
    Relations, MendedFactorTest,
    ::testing::Values(
        RelationCase{"foot-poundal per minute = per second / 60", FactorOf(19, 14), FactorOf(19, 15) / 60},
        RelationCase{"horsepower = 550 foot pound-force per second", FactorOf(19, 16), 550 * FactorOf(19, 12)},
        RelationCase{"dyne as mass = 1 dyne / standard gravity", FactorOf(3, 4), FactorOf(7, 0) / FactorOf(7, 1)},
        RelationCase{"square fermi = fermi squared", FactorOf(1, 5), FactorOf(0, 10) * FactorOf(0, 10)},
        RelationCase{"ounce per cubic meter = ounce", FactorOf(8, 21), FactorOf(3, 11)},
        RelationCase{"ounce per cubic centimeter", FactorOf(8, 18), FactorOf(3, 11) / FactorOf(2, 10)},
        RelationCase{"ounce per cubic millimeter", FactorOf(8, 22), FactorOf(3, 11) / FactorOf(2, 18)},
        RelationCase{"ounce per cubic inch (never wrong)", FactorOf(8, 20), FactorOf(3, 11) / FactorOf(2, 13)},
        RelationCase{"electronvolt = elementary charge times one volt", FactorOf(11, 13), 1.602177e-19}));

}  // namespace
}  // namespace quantavo
