// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/testing/FakeUserDefinedUnits.h"
#include "converter/engine/Conversion.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "converter/engine/testing/FakeConverterView.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

using testing::FakeConverterView;
using testing::NamedText;

// Drives conversions the way the window does: a type is loaded into a fake view, two units are
// selected, text is put in the input box, and DoCalc leaves its answer in the result box, the raw
// text and ConvResult, or refuses with a message. Factor types multiply and divide, temperatures
// go through formulas, and a swap step takes the result box as its source. The order matters
// throughout, since units are found in the loaded table and a load empties the boxes. The refusals
// differ in what they keep, so the tests check boxes, number and message together.
constexpr std::string_view kInputErrorText = "The input must be greater than zero. Please try again.";
constexpr std::string_view kAbsoluteZeroText = "The temperature cannot be below absolute zero.";
// The line break is part of the text and is compared exactly.
constexpr std::string_view kDisplayOverflowText =
    "The calculated result is too large to display with the currently\r\n"
    "selected format option and will be reformatted to fit.";

class ConversionTest : public ::testing::Test {
protected:
    // The view is attached before any conversion, because DoCalc reads and writes the boxes
    // through it. The format is set here for tests that call DoCalc themselves and so skip the
    // helper that chooses one.
    ConversionTest() {
        conversion.AttachView(view);
        view.RememberSelectionsIn(catalogue);
        conversion.SelectAccuracyFormat(kFloatingDecimalFormat);
    }

    // Looks in the table of the type loaded last, so a load has to come first. An unknown name
    // records a failure and yields the table's size, a position past the end; a fatal check is not
    // possible in a function that returns a value.
    [[nodiscard]] int PositionOf(std::string_view name) const {
        const auto& table = catalogue.UnitTable();
        const auto it = std::find_if(table.begin(), table.end(), [&](const UnitRow& row) { return row.name == name; });
        EXPECT_NE(it, table.end()) << name;
        return static_cast<int>(it - table.begin());
    }

    // Makes `type` current, selects the two units and converts `input`.
    void Convert(int type, std::string_view from, std::string_view to, std::string_view input, int format = 14) {
        // Loading comes first for two reasons: the unit names are looked up in the table it fills,
        // and it empties the boxes, which would wipe an input set earlier.
        view.Show(catalogue.LoadConversionType(type));
        Select(from, to);
        conversion.SelectAccuracyFormat(format);
        view.input = input;
        // Passes the type the catalogue made current, which need not be the requested one if that
        // was out of range.
        conversion.DoCalc(catalogue.State().CurrentConvType());
    }

    // Leaves a result taken off the boxes again: ConvResult is not 0 and the boxes are empty.
    void LeaveAnEarlierResult() {
        Convert(ConvType::Linear, "foot", "meter", "1");
        // A number other than zero has to be left behind, or a later check that a refusal resets
        // ConvResult to 0 would pass without anything having been reset.
        ASSERT_NE(conversion.ConvResult(), 0.0);
        view.input.clear();
        view.result.clear();
        view.raw.clear();
    }

    void Select(std::string_view from, std::string_view to) {
        view.SelectUnit(kFromList, PositionOf(from));
        view.SelectUnit(kToList, PositionOf(to));
    }

    // Declaration order is construction order here: the catalogue is built over the records, and
    // the conversion over the catalogue and the message box.
    testing::FakeUserDefinedUnits userDefined;
    quantavo::testing::ScriptedMessageBox messages;
    Catalogue catalogue{userDefined};
    Conversion conversion{catalogue, messages};
    FakeConverterView view;
};

struct FactorCase {
    std::string_view name;
    int type;
    std::string_view from;
    std::string_view to;
    std::string_view input;
    // An index into the accuracy formats. In these cases 0 is two decimals, 2 four and 6 eight; 7
    // and 13 are exponent forms with two and eight decimals; 14 shows the number in general form.
    int format;
    std::string_view result;
    std::string_view raw;
};

class FactorConversionTest : public ConversionTest, public ::testing::WithParamInterface<FactorCase> {};

// The input is multiplied by the From factor and divided by the To factor: one meter to feet is 1
// x 1 / 0.3048. The raw text has up to 15 significant digits and does not depend on the format, so
// 1609.344 stays raw while the box shows 1609.34 or 1.61E+03.
TEST_P(FactorConversionTest, MultipliesThenDividesAndFormats) {
    const FactorCase& c = GetParam();
    Convert(c.type, c.from, c.to, c.input, c.format);
    EXPECT_EQ(view.result, c.result);
    EXPECT_EQ(view.raw, c.raw);
    EXPECT_EQ(view.input, c.input);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(catalogue.State().SwapInProgress());
}

// The parsec case sits exactly on the display limit: 27 integer digits, the point and two decimals
// make 30 characters. One digit more and the result would be reformatted with a warning, as the
// overflow cases show.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactorConversionTest,
    ::testing::Values(
        FactorCase{"foot_to_meter", ConvType::Linear, "foot", "meter", "1", 14, "0.3048", "0.3048"},
        FactorCase{"meter_to_foot", ConvType::Linear, "meter", "foot", "1", 14, "3.28083989501312", "3.28083989501312"},
        FactorCase{"meter_to_foot_two_decimals", ConvType::Linear, "meter", "foot", "1", 0, "3.28", "3.28083989501312"},
        FactorCase{"mile_to_meter_two_decimals", ConvType::Linear, "mile (statute)", "meter", "1", 0, "1609.34",
                   "1609.344"},
        FactorCase{"mile_to_meter_exponent", ConvType::Linear, "mile (statute)", "meter", "1", 7, "1.61E+03",
                   "1609.344"},
        FactorCase{"mile_to_meter", ConvType::Linear, "mile (statute)", "meter", "1", 14, "1609.344", "1609.344"},
        FactorCase{"foot_to_meter_eight_decimals", ConvType::Linear, "foot", "meter", "1", 6, "0.30480000", "0.3048"},
        FactorCase{"foot_to_meter_exponent", ConvType::Linear, "foot", "meter", "1", 13, "3.04800000E-01", "0.3048"},
        // Exactly 30 characters: shown as it is.
        FactorCase{"thirty_characters_shown_as_they_are", ConvType::Linear, "parsec", "ångström", "1", 0,
                   "308567800000000000000000000.00", "3.085678E+26"},
        FactorCase{"parsec_to_angstrom", ConvType::Linear, "parsec", "ångström", "1", 14, "3.085678E+26",
                   "3.085678E+26"},
        FactorCase{"same_unit", ConvType::Linear, "inch", "inch", "2.5", 14, "2.5", "2.5"},
        FactorCase{"acre_to_square_meter", ConvType::Area, "acre", "square meter", "1", 14, "4046.856446428",
                   "4046.856446428"},
        FactorCase{"electronvolt_to_joule", ConvType::Energy, "electronvolt", "joule", "1", 14, "1.602177E-19",
                   "1.602177E-19"},
        FactorCase{"horsepower_to_watt", ConvType::Power, "horsepower (550 ft·lbf/s)", "watt", "1", 14, "745.6999",
                   "745.6999"},
        FactorCase{"density_four_decimals", ConvType::Density, "kilogram per cubic meter",
                   "ounce (avdp) per cubic centimeter", "28349.523", 2, "1.0000", "1"},
        FactorCase{"input_with_spaces_and_exponent", ConvType::Linear, "foot", "meter", " +2e0 ", 14, "0.6096",
                   "0.6096"}),
    testing::CaseName());

TEST_F(ConversionTest, FootToMeterSetsConvResult) {
    Convert(ConvType::Linear, "foot", "meter", "1");
    EXPECT_DOUBLE_EQ(conversion.ConvResult(), 0.3048);
    Convert(ConvType::Linear, "meter", "foot", "1");
    // Exact equality, unlike the tolerant check above: ConvResult holds the double from
    // multiplying first and dividing second, not the number read back from the 15-digit text.
    EXPECT_EQ(conversion.ConvResult(), 1.0 * 1.0 / 0.3048);
}

struct OverflowCase {
    std::string_view name;
    std::string_view input;
    int format;
    std::string_view shown;
};

class DisplayOverflowTest : public ConversionTest, public ::testing::WithParamInterface<OverflowCase> {};

// A fixed format that needs more than 30 characters is replaced by an exponent form with eight
// decimals. For 3.085678E+26 with eight decimals that is 27 + 1 + 8 = 36 characters; ten times the
// value with two decimals is 28 + 1 + 2 = 31, just one too many.
TEST_P(DisplayOverflowTest, WarnsAndReformatsTooLongResults) {
    Convert(ConvType::Linear, "parsec", "ångström", GetParam().input, GetParam().format);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Display Overflow!");
    EXPECT_EQ(messages.Last().text, kDisplayOverflowText);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::OK);
    EXPECT_EQ(view.result, GetParam().shown);
    // Only the display changes; the next large result warns again.
    EXPECT_EQ(conversion.ResultFormat(), kAccuracyFormats[static_cast<std::size_t>(GetParam().format)].pattern);
    EXPECT_FALSE(view.raw.empty());
    // The input box still holds its text, so the same conversion runs again. A second message
    // shows that the warning is not limited to the first time and that the chosen format is still
    // in force.
    conversion.DoCalc(ConvType::Linear);
    EXPECT_EQ(messages.shown.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayOverflowTest,
                         ::testing::Values(OverflowCase{"eight_decimals", "1", 6, "3.08567800E+26"},
                                           OverflowCase{"two_decimals", "10", 0, "3.08567800E+27"},
                                           OverflowCase{"three_digit_exponent", "1e100", 0, "3.08567800E+126"}),
                         testing::CaseName());

class RefusedInputTest : public ConversionTest, public ::testing::WithParamInterface<NamedText> {};

// Checks the order of a refusal as well as its outcome: boxes and number are cleared first and the
// message opens afterwards. A message box that looks at the view while it is being shown makes
// that visible, and a second conversion is built around it on the same catalogue and view.
TEST_P(RefusedInputTest, ZeroOrNegativeClearsTheConverterThenWarns) {
    Convert(ConvType::Linear, "foot", "meter", "1");
    ASSERT_NE(conversion.ConvResult(), 0.0);
    const int focusBefore = view.inputFocusRequests;
    std::string inputWhenShown = "not shown";
    messages.Reset();
    view.input = GetParam().text;
    view.boxesEnabled = false;
    // The converter is already cleared when the message appears.
    struct RecordingBox : quantavo::testing::ScriptedMessageBox {
        FakeConverterView* view = nullptr;
        std::string* seen = nullptr;
        // Takes its snapshot on entry and then lets the scripted box record the request. An empty
        // input and an empty result leave just the separator, "|".
        platform::MessageResult Show(const platform::MessageRequest& request) override {
            *seen = view->input + "|" + view->result;
            return ScriptedMessageBox::Show(request);
        }
    };
    RecordingBox box;
    box.view = &view;
    box.seen = &inputWhenShown;
    // The message box is given at construction, so watching it takes a conversion of its own. Foot
    // and meter are still loaded and selected from the first conversion, and need no second setup.
    Conversion checked{catalogue, box};
    checked.AttachView(view);
    const std::string refused = view.input;
    // A valid input goes first so that this conversion has a number to lose. The refused text was
    // put aside above and returns to the box afterwards.
    view.input = "1";
    checked.DoCalc(ConvType::Linear);
    ASSERT_NE(checked.ConvResult(), 0.0);
    view.input = refused;
    // Disabled on purpose, because only then does the later check show that clearing enables the
    // boxes again.
    view.boxesEnabled = false;
    checked.DoCalc(ConvType::Linear);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.Last().title, "Input Error");
    EXPECT_EQ(box.Last().text, kInputErrorText);
    EXPECT_EQ(box.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(inputWhenShown, "|");
    EXPECT_EQ(checked.ConvResult(), 0.0);
    EXPECT_TRUE(view.boxesEnabled);
    // Compared with the count taken earlier, since both conversions share one view and its
    // counter.
    EXPECT_GT(view.inputFocusRequests, focusBefore);
}

// The sign decides even when the number is tiny: "-1e-400" underflows to zero and "-1e-320" is
// subnormal, yet both get the greater-than-zero message. The same magnitudes without the sign are
// refused as too small instead.
INSTANTIATE_TEST_SUITE_P(Inputs, RefusedInputTest,
                         ::testing::Values(NamedText{"zero", "0"}, NamedText{"negative", "-5"},
                                           NamedText{"negative_zero", "-0"}, NamedText{"zero_with_decimals", "0.000"},
                                           NamedText{"zero_with_exponent", "0e5"},
                                           NamedText{"tiny_negative", "-1e-300"},
                                           NamedText{"negative_underflowing_to_zero", "-1e-400"},
                                           NamedText{"negative_subnormal", "-1e-320"}),
                         testing::CaseName());

class NonNumericInputTest : public ConversionTest, public ::testing::WithParamInterface<NamedText> {};

// Text that is no number is left alone: no message, no beep, and the earlier result stays. This is
// unlike a zero or a negative number in a factor type, which clears the converter. Both kinds of
// type are tried, as they convert in different ways.
TEST_P(NonNumericInputTest, DoesNothing) {
    for (const int type : {ConvType::Linear, ConvType::Temperature}) {
        LeaveAnEarlierResult();
        view.Show(catalogue.LoadConversionType(type));
        const double earlier = conversion.ConvResult();
        // The markers are set after the load, which empties the boxes. A conversion that wrote
        // anything, even an empty text, would replace them.
        view.result = "earlier";
        view.raw = "earlier";
        view.input = GetParam().text;
        // Makes sure the ordinary path runs. In a swap step the result box would be converted, and
        // the text under test would not be the source.
        catalogue.State().EndSwap();
        conversion.DoCalc(type);
        EXPECT_EQ(view.result, "earlier");
        EXPECT_EQ(view.raw, "earlier");
        EXPECT_EQ(view.input, GetParam().text);
        EXPECT_EQ(conversion.ConvResult(), earlier);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(messages.beeps, 0);
    }
}

// A comma is not taken as a decimal point: "1,5" counts as no number rather than as 1 or 1.5.
INSTANTIATE_TEST_SUITE_P(Inputs, NonNumericInputTest,
                         ::testing::Values(NamedText{"empty", ""}, NamedText{"space", " "}, NamedText{"letters", "abc"},
                                           NamedText{"point_alone", "."}, NamedText{"sign_alone", "-"},
                                           NamedText{"two_points", "1.2.3"}, NamedText{"decimal_comma", "1,5"}),
                         testing::CaseName());

// During a swap step the result box is both source and target: 0.3048 meters become 0.3048 x 1 /
// 0.3048 = 1 foot, and the letters in the input box do not matter.
TEST_F(ConversionTest, SwapConvertsTheResultBoxWithoutChecks) {
    view.Show(catalogue.LoadConversionType(ConvType::Linear));
    Select("meter", "foot");
    view.input = "abc";
    view.result = "0.3048";
    catalogue.State().BeginSwapStep();
    conversion.DoCalc(ConvType::Linear);
    EXPECT_EQ(view.result, "1");
    EXPECT_FALSE(catalogue.State().SwapInProgress());

    view.result = "0";  // refused as input, but the swap branch makes no checks
    // The step has to be started again, because DoCalc ends it each time. Without this line the
    // second conversion would read "abc" from the input box.
    catalogue.State().BeginSwapStep();
    conversion.DoCalc(ConvType::Linear);
    EXPECT_EQ(view.result, "0");
    EXPECT_TRUE(messages.shown.empty());
}

struct TemperatureCase {
    std::string_view name;
    std::string_view from;
    std::string_view to;
    double input;
    double expected;
};

class TemperatureFormulaTest : public ConversionTest, public ::testing::WithParamInterface<TemperatureCase> {};

// Calls the formula directly with a number, so no check for absolute zero comes between. The
// answers follow the argument and not the 0 in the input box: 212 Fahrenheit gives 100 Celsius.
TEST_P(TemperatureFormulaTest, ConvertsByFormula) {
    const TemperatureCase& c = GetParam();
    view.Show(catalogue.LoadConversionType(ConvType::Temperature));
    Select(c.from, c.to);
    // The formula is chosen by the two unit names joined without a separator, From first. Turning
    // them round selects the opposite conversion.
    const std::string pair = std::string(c.from) + std::string(c.to);
    view.input = "0";
    // A small tolerance is needed, since values such as 459.67 and 273.15 have no exact double and
    // the formulas add rounding of their own.
    EXPECT_NEAR(conversion.TempConvert(c.input, pair), c.expected, 1e-9) << pair;
    // The formula also stores its answer as the current result, so calling it is not free of side
    // effects.
    EXPECT_NEAR(conversion.ConvResult(), c.expected, 1e-9);
}

// These four have to match the unit names in the temperature table to the letter: they are used to
// find list positions and, joined in pairs, to pick the formula.
constexpr std::string_view C = "degree Celsius";
constexpr std::string_view F = "degree Fahrenheit";
constexpr std::string_view R = "degree Rankine";
constexpr std::string_view K = "kelvin";

// Four units against four make sixteen pairs. Celsius to Fahrenheit appears twice: at -40, where
// both scales agree and a missing offset would stand out, and at the boiling point, where -40
// alone could not tell the two directions apart.
INSTANTIATE_TEST_SUITE_P(AllSixteenPairs, TemperatureFormulaTest,
                         ::testing::Values(TemperatureCase{"fahrenheit_to_fahrenheit", F, F, 50, 50},
                                           TemperatureCase{"fahrenheit_to_celsius", F, C, 212, 100},
                                           TemperatureCase{"fahrenheit_to_kelvin", F, K, -459.67, 0},
                                           TemperatureCase{"fahrenheit_to_rankine", F, R, 32, 491.67},
                                           TemperatureCase{"celsius_to_fahrenheit", C, F, -40, -40},
                                           TemperatureCase{"celsius_to_fahrenheit_boiling", C, F, 100, 212},
                                           TemperatureCase{"celsius_to_celsius", C, C, 21.5, 21.5},
                                           TemperatureCase{"celsius_to_kelvin", C, K, 0, 273.15},
                                           TemperatureCase{"celsius_to_rankine", C, R, 100, 671.67},
                                           TemperatureCase{"kelvin_to_fahrenheit", K, F, 0, -459.67},
                                           TemperatureCase{"kelvin_to_celsius", K, C, 0, -273.15},
                                           TemperatureCase{"kelvin_to_kelvin", K, K, 3, 3},
                                           TemperatureCase{"kelvin_to_rankine", K, R, 10, 18},
                                           TemperatureCase{"rankine_to_fahrenheit", R, F, 0, -459.67},
                                           TemperatureCase{"rankine_to_celsius", R, C, 491.67, 0},
                                           TemperatureCase{"rankine_to_kelvin", R, K, 18, 10},
                                           TemperatureCase{"rankine_to_rankine", R, R, 7, 7}),
                         testing::CaseName());

struct TemperatureTextCase {
    std::string_view name;
    std::string_view input;
    int format;
    std::string_view result;
};

class TemperatureDisplayTest : public ConversionTest, public ::testing::WithParamInterface<TemperatureTextCase> {};

// A negative number is an ordinary temperature, while a factor type refuses it. The minus sign
// goes in front in each format and leaves the digits alone: "-40.00", "-4.00E+01" and "-40".
TEST_P(TemperatureDisplayTest, ShowsNegativeResults) {
    Convert(ConvType::Temperature, C, F, GetParam().input, GetParam().format);
    EXPECT_EQ(view.result, GetParam().result);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TemperatureDisplayTest,
                         ::testing::Values(TemperatureTextCase{"negative_two_decimals", "-40", 0, "-40.00"},
                                           TemperatureTextCase{"negative_exponent", "-40", 7, "-4.00E+01"},
                                           TemperatureTextCase{"negative_general", "-40", 14, "-40"},
                                           TemperatureTextCase{"boiling_general", "100", 14, "212"},
                                           TemperatureTextCase{"freezing_two_decimals", "0", 0, "32.00"}),
                         testing::CaseName());

struct AbsoluteZeroCase {
    std::string_view name;
    std::string_view from;
    std::string_view input;
    bool refused;
};

class AbsoluteZeroTest : public ConversionTest, public ::testing::WithParamInterface<AbsoluteZeroCase> {};

// The limit itself is allowed and only what lies below it is refused: -459.67 Fahrenheit passes
// and -459.68 does not. Zero is accepted for kelvin and Rankine, although factor types refuse a
// zero input.
TEST_P(AbsoluteZeroTest, RefusesOnlyTemperaturesBelowAbsoluteZero) {
    const AbsoluteZeroCase& c = GetParam();
    Convert(ConvType::Temperature, c.from, K, c.input);
    if (!c.refused) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(messages.beeps, 0);
        EXPECT_FALSE(view.result.empty());
        return;
    }
    // The events are kept in order, so this also shows that the beep comes before the message box.
    EXPECT_EQ(messages.events, (std::vector<std::string>{"beep", "box:Temperature Error!"}));
    EXPECT_EQ(messages.Last().text, kAbsoluteZeroText);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::OK);
    EXPECT_EQ(view.input, "");
    EXPECT_EQ(view.result, "");
    EXPECT_TRUE(view.boxesEnabled);
    // The formula still ran: its number is in the raw result and in ConvResult.
    const double expected = conversion.TempConvert(*NumberOfText(c.input), std::string(c.from) + std::string(K));
    // Clearing empties the two boxes but leaves the raw text, which still holds the number the
    // formula gave. A bad factor or a result out of range leaves the raw text empty instead.
    EXPECT_EQ(view.raw, StandardNumberText(expected));
}

// The last case is a negative number too large for a double. It is still reported as below
// absolute zero, not as a number out of range.
INSTANTIATE_TEST_SUITE_P(Boundaries, AbsoluteZeroTest,
                         ::testing::Values(AbsoluteZeroCase{"fahrenheit_at_absolute_zero", F, "-459.67", false},
                                           AbsoluteZeroCase{"fahrenheit_below_absolute_zero", F, "-459.68", true},
                                           AbsoluteZeroCase{"fahrenheit_far_below", F, "-500", true},
                                           AbsoluteZeroCase{"celsius_at_absolute_zero", C, "-273.15", false},
                                           AbsoluteZeroCase{"celsius_below_absolute_zero", C, "-273.16", true},
                                           AbsoluteZeroCase{"kelvin_at_absolute_zero", K, "0", false},
                                           AbsoluteZeroCase{"kelvin_below_absolute_zero", K, "-0.01", true},
                                           AbsoluteZeroCase{"rankine_at_absolute_zero", R, "0", false},
                                           AbsoluteZeroCase{"rankine_below_absolute_zero", R, "-0.01", true},
                                           AbsoluteZeroCase{"fahrenheit_above_absolute_zero", F, "-300", false},
                                           AbsoluteZeroCase{"celsius_overflowing_negative", C, "-1e400", true}),
                         testing::CaseName());

// Clearing asks for the focus once. The refusal of a Celsius input asks once more beforehand,
// which makes two, while the kelvin refusal shows only the one from clearing.
TEST_F(ConversionTest, OnlyTheCelsiusRefusalFocusesTheInputBeforeClearing) {
    Convert(ConvType::Temperature, C, F, "-300");
    EXPECT_EQ(view.inputFocusRequests, 2);
    view.inputFocusRequests = 0;
    Convert(ConvType::Temperature, K, F, "-1");
    EXPECT_EQ(view.inputFocusRequests, 1);
}

// A swap converts the result box, but the absolute zero check still reads the input box. Here -300
// Celsius is refused although the 20 to be converted is fine, and the swap step ends even so.
TEST_F(ConversionTest, SwapChecksTheInputBoxNotTheResultBox) {
    view.Show(catalogue.LoadConversionType(ConvType::Temperature));
    Select(C, F);
    view.input = "-300";
    view.result = "20";
    catalogue.State().BeginSwapStep();
    conversion.DoCalc(ConvType::Temperature);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(catalogue.State().SwapInProgress());
}

TEST_F(ConversionTest, SwapConvertsTheResultBoxWhenTheInputBoxHoldsNoNumber) {
    view.Show(catalogue.LoadConversionType(ConvType::Temperature));
    Select(C, F);
    view.input = "edited";
    view.result = "-300";  // below absolute zero, but the check reads the input box
    catalogue.State().BeginSwapStep();
    conversion.DoCalc(ConvType::Temperature);
    EXPECT_TRUE(messages.shown.empty());
    // The value comes from the result box: -300 x 1.8 + 32 = -508.
    EXPECT_EQ(view.result, "-508");
}

class BadFactorTest : public ConversionTest, public ::testing::WithParamInterface<NamedText> {};

// The bad unit is tried as the target and as the source, and the message names it either way and
// quotes its factor as written. The input is kept, since the fault lies in the unit data and not
// in what was typed.
TEST_P(BadFactorTest, RefusesTheConversionAndKeepsTheInput) {
    userDefined.records.fill({"good|2|g", "bad|" + std::string(GetParam().text) + "|b"});
    for (const auto& [from, to] : {std::pair{"good", "bad"}, std::pair{"bad", "good"}}) {
        // Runs inside the loop because each refusal sets the number back to 0, so the second
        // direction needs a fresh one to lose.
        LeaveAnEarlierResult();
        messages.Reset();
        Convert(ConvType::UserDefined0, from, to, "5");
        ASSERT_EQ(messages.shown.size(), 1u) << from;
        EXPECT_EQ(messages.Last().title, "Input Error");
        EXPECT_EQ(messages.Last().text,
                  "The unit \"bad\" has the conversion factor \"" + std::string(GetParam().text) +
                      "\", which cannot be used: a factor must be a number greater than zero and no larger "
                      "than 1E+308. Please correct the user-defined data.");
        EXPECT_EQ(view.input, "5");
        EXPECT_EQ(view.result, "");
        EXPECT_EQ(view.raw, "");
        EXPECT_EQ(conversion.ConvResult(), 0.0);
    }
}

// A factor is judged by the number it reads as: "1e-400" underflows to zero and is refused like
// "0", and "1e400" lies above the stated limit. An empty factor, which a short record produces, is
// refused too.
INSTANTIATE_TEST_SUITE_P(Factors, BadFactorTest,
                         ::testing::Values(NamedText{"zero", "0"}, NamedText{"empty", ""}, NamedText{"letters", "abc"},
                                           NamedText{"zero_with_decimals", "0.000"}, NamedText{"overflowing", "1e400"},
                                           NamedText{"underflowing_to_zero", "1e-400"},
                                           NamedText{"decimal_comma", "1,5"}, NamedText{"negative", "-1"},
                                           NamedText{"negative_fraction", "-0.5"}, NamedText{"negative_zero", "-0"}),
                         testing::CaseName());

// Each conversion reloads the type, so a changed record has to take effect at once: 5 x 2 = 10 and
// then 5 x 3 = 15. A factor kept from an earlier table would still show 10, and the negative one
// would go unnoticed.
TEST_F(ConversionTest, AFactorEditedSinceTheLastConversionIsReadAgain) {
    userDefined.records.fill({"good|2|g", "other|1|o"});
    Convert(ConvType::UserDefined0, "good", "other", "5");
    EXPECT_EQ(view.result, "10");
    userDefined.records.fill({"good|3|g", "other|1|o"});
    Convert(ConvType::UserDefined0, "good", "other", "5");
    EXPECT_EQ(view.result, "15");
    userDefined.records.fill({"good|-3|g", "other|1|o"});
    Convert(ConvType::UserDefined0, "good", "other", "5");
    EXPECT_EQ(view.result, "");
    ASSERT_EQ(messages.shown.size(), 1u);
    Convert(ConvType::Linear, "foot", "meter", "5");  // a longer table reuses the rows
    EXPECT_EQ(view.result, "1.524");
}

TEST_F(ConversionTest, AResultBeyondTheDoubleRangeIsRefused) {
    // The first input is a valid double whose product, about 3E+326, is beyond the range. The
    // second is already too large when read. Both end in the same message, and the input stays for
    // the user to shorten.
    for (const std::string_view input : {"1e300", "1e400"}) {
        messages.Reset();
        Convert(ConvType::Linear, "parsec", "ångström", input);
        ASSERT_EQ(messages.shown.size(), 1u) << input;
        EXPECT_EQ(messages.Last().title, "Input Error");
        EXPECT_EQ(messages.Last().text, "The result is too large to calculate. Please try a smaller value.");
        EXPECT_EQ(view.input, input);
        EXPECT_EQ(view.result, "");
        EXPECT_EQ(conversion.ConvResult(), 0.0);
    }
    messages.Reset();
    // The range can also be left by a formula: the input is a valid double, but 1.8 times it is
    // about 3.06E+308.
    Convert(ConvType::Temperature, C, F, "1.7e308");
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(view.result, "");
}

constexpr std::string_view kTooLargeText = "The result is too large to calculate. Please try a smaller value.";
constexpr std::string_view kResultTooSmallText = "The result is too small to display. Please try a larger value.";
// Used when the input itself is below the normal range, which also clears the converter. The text
// above is for a normal input whose result comes out too small, and there the input stays.
constexpr std::string_view kInputTooSmallText = "The input is too small to calculate. Please try a larger value.";

struct UnshowableCase {
    const char* name;
    int type;
    std::string_view from;
    std::string_view to;
    std::string_view input;
    int format;
    std::string_view text;
    bool inputKept;  // a refused result keeps the input; a refused input clears the converter
};

class UnshowableResultTest : public ConversionTest, public ::testing::WithParamInterface<UnshowableCase> {};

// A result is shown only when its 15-digit text reads back as the same kind of number: never
// "Overflow" or a 0 for a value that is not zero.
TEST_P(UnshowableResultTest, IsRefusedWithAMessageNamingIt) {
    const UnshowableCase& c = GetParam();
    // Puts a number into ConvResult, so the 0 expected at the end shows that the refusal reset it.
    LeaveAnEarlierResult();
    Convert(c.type, c.from, c.to, c.input, c.format);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Input Error");
    EXPECT_EQ(messages.Last().text, c.text);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(view.result, "");
    EXPECT_EQ(view.raw, "");
    EXPECT_EQ(view.input, c.inputKept ? c.input : "");
    EXPECT_EQ(conversion.ConvResult(), 0.0);
}

// The limit applies to the rounded text. The largest double becomes 1.79769313486232E+308 at 15
// digits, which is beyond the range when read back. With two decimals in exponent form
// 1.7976930156308e308 would become 1.80E+308, also beyond it. At the other end, the smallest
// normal double rounds down to 2.2250738585072E-308, a subnormal. From 4e-308 Rankine the formula
// gives about 2.22e-308 kelvin, just under the normal range.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnshowableResultTest,
    ::testing::Values(UnshowableCase{"largest_double_fixed", ConvType::Linear, "meter", "meter",
                                     "1.7976931348623157e308", 0, kTooLargeText, true},
                      UnshowableCase{"largest_double_floating", ConvType::Linear, "meter", "meter",
                                     "1.7976931348623157e308", 14, kTooLargeText, true},
                      UnshowableCase{"largest_double_scientific", ConvType::Linear, "meter", "meter",
                                     "1.79769313486232e308", 7, kTooLargeText, true},
                      UnshowableCase{"near_largest_rounds_beyond_in_coarse_scientific", ConvType::Linear, "meter",
                                     "meter", "1.7976930156308e308", 7, kTooLargeText, true},
                      UnshowableCase{"product_beyond_range", ConvType::Linear, "parsec", "ångström", "1e300", 14,
                                     kTooLargeText, true},
                      UnshowableCase{"underflow_to_zero", ConvType::Linear, "fermi", "parsec", "1e-300", 14,
                                     kResultTooSmallText, true},
                      UnshowableCase{"subnormal_result", ConvType::Linear, "meter", "parsec", "1e-300", 0,
                                     kResultTooSmallText, true},
                      UnshowableCase{"smallest_normal_reads_back_subnormal", ConvType::Linear, "meter", "meter",
                                     "2.2250738585072014e-308", 14, kResultTooSmallText, true},
                      UnshowableCase{"input_below_smallest_double", ConvType::Linear, "foot", "meter", "1e-400", 14,
                                     kInputTooSmallText, false},
                      UnshowableCase{"smallest_subnormal_input", ConvType::Linear, "foot", "meter", "4.9e-324", 14,
                                     kInputTooSmallText, false},
                      UnshowableCase{"subnormal_input_loses_digits", ConvType::Linear, "parsec", "fermi", "1e-320", 14,
                                     kInputTooSmallText, false},
                      UnshowableCase{"temperature_largest_double", ConvType::Temperature, "degree Celsius",
                                     "degree Celsius", "1.7976931348623157e308", 14, kTooLargeText, true},
                      UnshowableCase{"temperature_subnormal_input", ConvType::Temperature, "kelvin", "kelvin", "1e-310",
                                     14, kInputTooSmallText, false},
                      UnshowableCase{"temperature_below_smallest_double", ConvType::Temperature, "degree Celsius",
                                     "kelvin", "1e-400", 14, kInputTooSmallText, false},
                      UnshowableCase{"temperature_negative_below_smallest_double", ConvType::Temperature, "kelvin",
                                     "kelvin", "-1e-400", 14, kInputTooSmallText, false},
                      UnshowableCase{"temperature_result_subnormal", ConvType::Temperature, "degree Rankine", "kelvin",
                                     "4e-308", 14, kResultTooSmallText, true}),
    testing::CaseName());

// The counterpart to the refusals, a step inside each limit. 1.79769313486231E+308 is the largest
// 15-digit number a double can hold, and 2.2250738585073E-308 is the first such number above the
// smallest normal double.
TEST_F(ConversionTest, ResultsAtTheEdgesOfTheRangeAreShown) {
    Convert(ConvType::Linear, "meter", "meter", "1.79769313486231e308");
    EXPECT_EQ(view.result, "1.79769313486231E+308");
    // The same value is refused with two decimals, where it would round up to 1.80E+308. Eight
    // decimals give 1.79769302E+308, which is still in range, so the chosen format takes part in
    // the decision.
    Convert(ConvType::Linear, "meter", "meter", "1.7976930156308e308", 13);
    EXPECT_EQ(view.result, "1.79769302E+308");
    Convert(ConvType::Linear, "meter", "meter", "1.7976930156308e308", 0);  // too long: the fallback format
    EXPECT_EQ(view.result, "1.79769302E+308");
    // The fixed format above was too long and gave its overflow warning. Dropping it here lets the
    // final check speak for the last two conversions alone.
    messages.Reset();
    Convert(ConvType::Linear, "meter", "meter", "2.2250738585073e-308");
    EXPECT_EQ(view.result, "2.2250738585073E-308");
    Convert(ConvType::Temperature, "kelvin", "kelvin", "-0");  // zero is a temperature like any other
    EXPECT_EQ(view.result, "0");
    EXPECT_TRUE(messages.shown.empty());
}

// The rule depends on the layout and not on the outcome: an empty input converts nothing, yet bold
// is switched off. In the normal layout a successful conversion leaves bold as it was.
TEST_F(ConversionTest, CompactLayoutTurnsBoldOffAfterEveryConversion) {
    view.compact = true;
    view.bold = true;
    Convert(ConvType::Linear, "foot", "meter", "");  // nothing converted: the rule still applies
    EXPECT_FALSE(view.bold);
    view.compact = false;
    view.bold = true;
    Convert(ConvType::Linear, "foot", "meter", "1");
    EXPECT_TRUE(view.bold);
}

TEST_F(ConversionTest, ClearEmptiesBothBoxesAndZeroesTheResult) {
    Convert(ConvType::Linear, "foot", "meter", "1");
    view.boxesEnabled = false;
    conversion.Clear();
    EXPECT_EQ(view.input, "");
    EXPECT_EQ(view.result, "");
    EXPECT_TRUE(view.boxesEnabled);
    EXPECT_EQ(conversion.ConvResult(), 0.0);
    // Exactly one request, and it comes from clearing: the successful conversion before it asks
    // for none.
    EXPECT_EQ(view.inputFocusRequests, 1);
}

TEST_F(ConversionTest, ConvResultSurvivesAChangeOfType) {
    Convert(ConvType::Linear, "foot", "meter", "1");
    // Loading a type empties the boxes but does not touch the number. After a switch ConvResult
    // may therefore belong to units that are no longer listed.
    view.Show(catalogue.LoadConversionType(ConvType::Area));
    EXPECT_DOUBLE_EQ(conversion.ConvResult(), 0.3048);
}

TEST_F(ConversionTest, AccuracyFormatIndexSelectsItsPattern) {
    conversion.SelectAccuracyFormat(0);
    EXPECT_EQ(conversion.ResultFormat(), "0.00");
    conversion.SelectAccuracyFormat(13);
    EXPECT_EQ(conversion.ResultFormat(), "0.00000000E+00");
    conversion.SelectAccuracyFormat(14);
    EXPECT_EQ(conversion.ResultFormat(), "General Number");
    // An index past the last format selects the general one, the same as 14, so an unusable choice
    // still leaves a pattern to format with.
    conversion.SelectAccuracyFormat(99);
    EXPECT_EQ(conversion.ResultFormat(), "General Number");
}

}  // namespace
}  // namespace quantavo
