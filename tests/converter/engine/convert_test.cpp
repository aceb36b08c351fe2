// SPDX-License-Identifier: LicenseRef-Quantavo
// The pure conversion call: what it returns for every kind of input, without a view.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/testing/FakeUserDefinedUnits.h"
#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"
#include "converter/engine/UnitTables.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

using Message = ConversionMessage;

constexpr std::string_view F = "degree Fahrenheit";
constexpr std::string_view C = "degree Celsius";
constexpr std::string_view K = "kelvin";

// Stands for user-defined data: a usable factor and one that is not.
constexpr int kCustom = -1;
const std::vector<UnitRow> kCustomUnits = {{"good", "2", "g"}, {"bad", "0", "b"}};

struct ConvertCase {
    std::string_view name;
    int type;
    std::string_view from;
    std::string_view to;
    std::string_view input;
    int format = kFloatingDecimalFormat;
    bool swapping = false;
    std::string_view resultBox = {};
    // Expected: the messages in the order they are shown, whether the Clear command runs, and
    // the result texts (none: the result box, raw text and ConvResult stay as they were).
    std::vector<Message> messages = {};
    bool clears = false;
    std::optional<std::string_view> shown = std::nullopt;
    std::optional<std::string_view> raw = std::nullopt;
};

class ConvertFixture : public ::testing::Test {
protected:
    std::vector<UnitRow> UnitsOf(int type) {
        if (type == kCustom) return kCustomUnits;
        static_cast<void>(catalogue.LoadConversionType(type));  // only its unit table is read
        return catalogue.UnitTable();
    }
    static int RowNamed(const std::vector<UnitRow>& units, std::string_view name) {
        for (std::size_t row = 0; row < units.size(); ++row) {
            if (units[row].name == name) return static_cast<int>(row);
        }
        return -1;
    }

    testing::FakeUserDefinedUnits userDefined;
    Catalogue catalogue{userDefined};
};

class ConvertTest : public ConvertFixture, public ::testing::WithParamInterface<ConvertCase> {};

std::vector<Message> MessagesOf(const ConversionOutcome& outcome) {
    std::vector<Message> shown;
    for (const auto* notice : {&outcome.alarm, &outcome.refusal, &outcome.overflow}) {
        if (*notice) shown.push_back((*notice)->message);
    }
    return shown;
}

std::string_view TitleOf(Message message) {
    switch (message) {
    case Message::BelowAbsoluteZero: return "Temperature Error!";
    case Message::DisplayOverflow: return "Display Overflow!";
    default: return "Input Error";
    }
}

TEST_P(ConvertTest, GivesTheOutcome) {
    const ConvertCase& c = GetParam();
    const std::vector<UnitRow> units = UnitsOf(c.type);
    const ConversionRequest request{.type = c.type == kCustom ? ConvType::UserDefined0 : c.type,
                                    .units = units,
                                    .from = RowNamed(units, c.from),
                                    .to = RowNamed(units, c.to),
                                    .input = c.input,
                                    .swapping = c.swapping,
                                    .result = c.resultBox,
                                    .format = AccuracyFormatPattern(c.format)};
    const ConversionOutcome outcome = Convert(request);

    EXPECT_EQ(MessagesOf(outcome), c.messages);
    for (const auto* notice : {&outcome.alarm, &outcome.refusal, &outcome.overflow}) {
        if (*notice) {
            EXPECT_EQ((*notice)->title, TitleOf((*notice)->message));
        }
    }
    EXPECT_EQ(outcome.Refused(), outcome.alarm || outcome.refusal);
    EXPECT_EQ(outcome.clearsConverter, c.clears);
    ASSERT_EQ(outcome.result.has_value(), c.shown.has_value());
    if (c.shown) {
        EXPECT_EQ(outcome.result->shown, *c.shown);
        EXPECT_EQ(outcome.result->raw, *c.raw);
        // The raw text is ConvResult's; a refused result zeroes it.
        if (c.raw->empty()) {
            EXPECT_EQ(outcome.result->value, 0.0);
        } else {
            EXPECT_EQ(StandardNumberText(outcome.result->value), *c.raw);
        }
    }
    // Only the Celsius alarm gives the input box the focus before clearing.
    EXPECT_EQ(outcome.alarmFocusesInput, outcome.alarm.has_value() && c.from == C);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTest,
    ::testing::Values(
        // Converted.
        ConvertCase{.name = "foot_to_meter",
                    .type = ConvType::Linear,
                    .from = "foot",
                    .to = "meter",
                    .input = "1",
                    .shown = "0.3048",
                    .raw = "0.3048"},
        ConvertCase{.name = "meter_to_foot_two_decimals",
                    .type = ConvType::Linear,
                    .from = "meter",
                    .to = "foot",
                    .input = "1",
                    .format = 0,
                    .shown = "3.28",
                    .raw = "3.28083989501312"},
        ConvertCase{.name = "celsius_to_fahrenheit_negative",
                    .type = ConvType::Temperature,
                    .from = C,
                    .to = F,
                    .input = "-40",
                    .shown = "-40",
                    .raw = "-40"},
        ConvertCase{.name = "zero_kelvin_is_a_temperature",
                    .type = ConvType::Temperature,
                    .from = K,
                    .to = C,
                    .input = "0",
                    .shown = "-273.15",
                    .raw = "-273.15"},
        ConvertCase{.name = "user_defined_factor",
                    .type = kCustom,
                    .from = "good",
                    .to = "good",
                    .input = "5",
                    .shown = "5",
                    .raw = "5"},
        // The display limit: 30 characters are shown, 36 are reformatted after the message.
        ConvertCase{.name = "thirty_characters_fit",
                    .type = ConvType::Linear,
                    .from = "parsec",
                    .to = "ångström",
                    .input = "1",
                    .format = 0,
                    .shown = "308567800000000000000000000.00",
                    .raw = "3.085678E+26"},
        ConvertCase{.name = "display_overflow",
                    .type = ConvType::Linear,
                    .from = "parsec",
                    .to = "ångström",
                    .input = "1",
                    .format = 6,
                    .messages = {Message::DisplayOverflow},
                    .shown = "3.08567800E+26",
                    .raw = "3.085678E+26"},
        // Nothing to convert: nothing changes and nothing is said.
        ConvertCase{.name = "empty_input", .type = ConvType::Linear, .from = "foot", .to = "meter", .input = ""},
        ConvertCase{.name = "letters", .type = ConvType::Temperature, .from = C, .to = K, .input = "abc"},
        ConvertCase{.name = "no_unit_selected", .type = ConvType::Linear, .from = "none", .to = "meter", .input = "1"},
        // Refused inputs: the converter is cleared, then the message comes.
        ConvertCase{.name = "zero",
                    .type = ConvType::Linear,
                    .from = "foot",
                    .to = "meter",
                    .input = "0",
                    .messages = {Message::InputNotPositive},
                    .clears = true},
        ConvertCase{.name = "pasted_negative",
                    .type = ConvType::Area,
                    .from = "acre",
                    .to = "square meter",
                    .input = "-5",
                    .messages = {Message::InputNotPositive},
                    .clears = true},
        ConvertCase{.name = "positive_reading_as_zero",
                    .type = ConvType::Linear,
                    .from = "foot",
                    .to = "meter",
                    .input = "1e-400",
                    .messages = {Message::InputTooSmall},
                    .clears = true},
        ConvertCase{.name = "temperature_reading_as_zero",
                    .type = ConvType::Temperature,
                    .from = C,
                    .to = K,
                    .input = "1e-400",
                    .messages = {Message::InputTooSmall},
                    .clears = true},
        // Refused results: the result texts are emptied, the input stays.
        ConvertCase{.name = "unusable_factor",
                    .type = kCustom,
                    .from = "good",
                    .to = "bad",
                    .input = "5",
                    .messages = {Message::BadFactor},
                    .shown = "",
                    .raw = ""},
        ConvertCase{.name = "result_beyond_range",
                    .type = ConvType::Linear,
                    .from = "parsec",
                    .to = "ångström",
                    .input = "1e308",
                    .messages = {Message::ResultOutOfRange},
                    .shown = "",
                    .raw = ""},
        ConvertCase{.name = "result_underflowing",
                    .type = ConvType::Linear,
                    .from = "ångström",
                    .to = "parsec",
                    .input = "1e-300",
                    .messages = {Message::ResultTooSmall},
                    .shown = "",
                    .raw = ""},
        // Below absolute zero: the alarm, the Clear command, and the formula's number in the raw text only.
        ConvertCase{.name = "below_absolute_zero",
                    .type = ConvType::Temperature,
                    .from = F,
                    .to = K,
                    .input = "-500",
                    .messages = {Message::BelowAbsoluteZero},
                    .clears = true,
                    .shown = "",
                    .raw = "-22.4055555555555"},
        ConvertCase{.name = "celsius_below_absolute_zero",
                    .type = ConvType::Temperature,
                    .from = C,
                    .to = K,
                    .input = "-273.16",
                    .messages = {Message::BelowAbsoluteZero},
                    .clears = true,
                    .shown = "",
                    .raw = "-0.0100000000000477"},
        // A swap converts the result box without the input checks...
        ConvertCase{.name = "swap",
                    .type = ConvType::Linear,
                    .from = "meter",
                    .to = "foot",
                    .input = "abc",
                    .swapping = true,
                    .resultBox = "0.3048",
                    .shown = "1",
                    .raw = "1"},
        ConvertCase{.name = "swap_of_zero",
                    .type = ConvType::Linear,
                    .from = "meter",
                    .to = "foot",
                    .input = "5",
                    .swapping = true,
                    .resultBox = "0",
                    .shown = "0",
                    .raw = "0"},
        ConvertCase{.name = "swap_of_empty_result",
                    .type = ConvType::Linear,
                    .from = "meter",
                    .to = "foot",
                    .input = "5",
                    .swapping = true,
                    .resultBox = ""},
        // ...but the absolute-zero check still reads the input box, and the result is shown.
        ConvertCase{.name = "swap_below_absolute_zero",
                    .type = ConvType::Temperature,
                    .from = C,
                    .to = F,
                    .input = "-300",
                    .swapping = true,
                    .resultBox = "20",
                    .messages = {Message::BelowAbsoluteZero},
                    .clears = true,
                    .shown = "68",
                    .raw = "68"},
        ConvertCase{.name = "swap_with_edited_input",
                    .type = ConvType::Temperature,
                    .from = C,
                    .to = F,
                    .input = "edited",
                    .swapping = true,
                    .resultBox = "-300",
                    .shown = "-508",
                    .raw = "-508"}),
    testing::CaseName());

struct FormatCase {
    std::string_view name;
    int format;
    std::string_view shown;
};

class ConvertFormatTest : public ConvertFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ConvertFormatTest, ShowsTheResultInTheFormatAndKeepsTheRawText) {
    const std::vector<UnitRow> units = UnitsOf(ConvType::Linear);
    const ConversionRequest request{.type = ConvType::Linear,
                                    .units = units,
                                    .from = RowNamed(units, "mile (statute)"),
                                    .to = RowNamed(units, "meter"),
                                    .input = "1",
                                    .swapping = false,
                                    .result = {},
                                    .format = AccuracyFormatPattern(GetParam().format)};
    const ConversionOutcome outcome = Convert(request);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->shown, GetParam().shown);
    EXPECT_EQ(outcome.result->raw, "1609.344");
    EXPECT_EQ(outcome.result->value, 1609.344);
    EXPECT_FALSE(outcome.Refused() || outcome.overflow);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertFormatTest,
    ::testing::Values(FormatCase{"fixed_2", 0, "1609.34"}, FormatCase{"fixed_3", 1, "1609.344"},
                      FormatCase{"fixed_4", 2, "1609.3440"}, FormatCase{"fixed_5", 3, "1609.34400"},
                      FormatCase{"fixed_6", 4, "1609.344000"}, FormatCase{"fixed_7", 5, "1609.3440000"},
                      FormatCase{"fixed_8", 6, "1609.34400000"}, FormatCase{"scientific_2", 7, "1.61E+03"},
                      FormatCase{"scientific_3", 8, "1.609E+03"}, FormatCase{"scientific_4", 9, "1.6093E+03"},
                      FormatCase{"scientific_5", 10, "1.60934E+03"}, FormatCase{"scientific_6", 11, "1.609344E+03"},
                      FormatCase{"scientific_7", 12, "1.6093440E+03"}, FormatCase{"scientific_8", 13, "1.60934400E+03"},
                      FormatCase{"floating_decimal", 14, "1609.344"},
                      FormatCase{"out_of_range_index_floats", 15, "1609.344"}),
    testing::CaseName());

TEST_F(ConvertFixture, DisplayOverflowShowsTheFullTextDuringTheMessage) {
    const std::vector<UnitRow> units = UnitsOf(ConvType::Linear);
    const ConversionOutcome outcome = Convert({.type = ConvType::Linear,
                                               .units = units,
                                               .from = RowNamed(units, "parsec"),
                                               .to = RowNamed(units, "ångström"),
                                               .input = "10",
                                               .swapping = false,
                                               .result = {},
                                               .format = AccuracyFormatPattern(0)});
    EXPECT_EQ(outcome.overflowedText, "3085678000000000000000000000.00");
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->shown, "3.08567800E+27");
}

TEST(ConvertFactorsTest, AFactorTextEditedBetweenCallsIsReadAgain) {
    std::vector<UnitRow> units = {{"good", "2", "g"}, {"other", "1", "o"}};
    FactorNumbers factors;
    const auto convert = [&] {
        return Convert({.type = ConvType::UserDefined0,
                        .units = units,
                        .from = 0,
                        .to = 1,
                        .input = "5",
                        .swapping = false,
                        .result = {},
                        .format = AccuracyFormatPattern(kFloatingDecimalFormat)},
                       factors);
    };
    EXPECT_EQ(convert().result->shown, "10");
    units[0].factor = "3";
    EXPECT_EQ(convert().result->shown, "15");
    units[0].factor = "-3";
    EXPECT_EQ(convert().refusal->message, Message::BadFactor);
}

}  // namespace
}  // namespace quantavo
