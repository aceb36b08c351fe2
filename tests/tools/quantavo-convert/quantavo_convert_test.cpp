// SPDX-License-Identifier: LicenseRef-Quantavo
// Runs the built quantavo-convert as a user would: arguments, standard input, a Windows
// directory of its own; checks exit status and the exact texts on both output streams.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tools/quantavo-convert/Batch.h"

namespace {

namespace fs = std::filesystem;
using Outputs = quantavo::testing::ProgramOutputs;

// Starts the real program for each request and compares its exit status and output streams with
// fixed texts. The fixture gives the program a windir folder through QUANTAVO_WINDIR, and tests
// that need user-defined units write quantavo.ini there before they call Convert. Tables of Case
// go through ExpectRuns, one process per row, while refusals have their own table and loop. Batch
// tests send their whole input at once, except the one using BatchPartner, which keeps both pipes
// open and exchanges single lines. A single request ends with 1 when the conversion itself is
// declined and with 2 when the request cannot be understood; a batch with a refused line ends with
// 1.
struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so each has its own dir_ and settings
// written by one test never reach another.
class QuantavoConvert : public ::testing::Test {
protected:
    // WriteWholeFile would create this folder itself, but the plain ofstream in
    // FindsTheSettingsFileWhateverItsLetterCase would not, so it has to exist before the test body
    // runs.
    void SetUp() override { fs::create_directory(windir()); }

    [[nodiscard]] fs::path windir() const { return dir_.path() / "windir"; }
    // The text goes to disk byte for byte, which lets a test write Windows-1252 bytes or control
    // characters.
    void WriteSettings(const std::string& text) { quantavo::testing::WriteWholeFile(windir() / "quantavo.ini", text); }

    // Asserts nothing itself: the caller gets the status and both streams and decides what to
    // check. Settings must be written before this call, since the program runs to its end within
    // it.
    Outputs Convert(const std::vector<std::string>& args, const std::string& input = "") {
        return quantavo::testing::RunProgram(QUANTAVO_CONVERT_PATH, args, {"QUANTAVO_WINDIR=" + windir().string()},
                                             input, dir_.path());
    }

    // EXPECT rather than ASSERT lets the rows after a failing one still run, and c.what tells
    // which row failed.
    void ExpectRuns(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            const Outputs run = Convert(c.args);
            EXPECT_EQ(run.status, c.status) << c.what;
            EXPECT_EQ(run.out, c.out) << c.what;
            EXPECT_EQ(run.err, c.err) << c.what;
        }
    }

    quantavo::testing::TempDirectory dir_{"quantavo-convert"};
};

// These texts carry their final line end because standard error is compared whole. The batch tests
// reuse them behind a "line N: " prefix, so a change of wording here reaches both.
const std::string kInputError = "Input Error: The input must be greater than zero. Please try again.\n";
const std::string kBelowZero = "Temperature Error!: The temperature cannot be below absolute zero.\n";
// This one is a notice, not a refusal: the result is still printed and the status stays 0. One
// parsec in ångström has 27 digits before the point. With the two decimals of format 0 that makes
// 27 + 1 + 2 = 30 characters, which fit; with the eight decimals of format 6 it makes 36, so the
// result is shown as 3.08567800E+26.
const std::string kOverflow =
    "Display Overflow!: The calculated result is too large to display with the currently "
    "selected format option and will be reformatted to fit.\n";
// The largest double, 1.7976931348623157e308, becomes 1.79769313486232E+308 when rounded to 15
// digits, which no double can hold, so it is refused. The value 1.79769313486231e308 is already 15
// digits long and passes.
const std::string kTooLarge = "Input Error: The result is too large to calculate. Please try a smaller value.\n";
// For example 1e-300 fermi is 1e-315 meter, and dividing by about 3.09e16 meter per parsec gives
// about 3e-332, below the smallest double.
const std::string kResultTooSmall = "Input Error: The result is too small to display. Please try a larger value.\n";
// Covers subnormal input such as 4.9e-324 and also 1e-400, which a double can only hold as zero. A
// plain "0" gets kInputError instead, and so does -1e-400, where the minus sign decides.
const std::string kInputTooSmall = "Input Error: The input is too small to calculate. Please try a larger value.\n";

// Temperatures take negative values down to absolute zero and other types refuse them: -459.67 °F
// is exactly 0 K and passes, while -273.16 °C lies 0.01 below the limit of -273.15 and is refused.
// A minus sign before a digit starts a value even without "--".
const std::vector<Case> kConversions = {
    {"plain factors", {"1", "foot", "meter"}, 0, "0.3048\n", ""},
    {"15 significant digits", {"1", "meter", "foot"}, 0, "3.28083989501312\n", ""},
    {"fixed format", {"--format", "0", "1", "mile (statute)", "meter"}, 0, "1609.34\n", ""},
    {"format after the operands", {"1", "mile (statute)", "meter", "--format=7"}, 0, "1.61E+03\n", ""},
    {"negative temperature is a value",
     {"--type", "Temperature", "-40", "degree Celsius", "degree Fahrenheit"},
     0,
     "-40\n",
     ""},
    {"temperature found without --type",
     {"--format", "0", "-40", "degree celsius", "DEGREE FAHRENHEIT"},
     0,
     "-40.00\n",
     ""},
    {"exactly absolute zero", {"-459.67", "degree Fahrenheit", "kelvin"}, 0, "0\n", ""},
    {"-- ends the options", {"--", "-40", "degree Celsius", "degree Fahrenheit"}, 0, "-40\n", ""},
    {"zero refused", {"0", "foot", "meter"}, 1, "", kInputError},
    {"negative refused outside Temperature", {"-5", "foot", "meter"}, 1, "", kInputError},
    {"below absolute zero", {"-273.16", "degree Celsius", "kelvin"}, 1, "", kBelowZero},
    {"below absolute zero, Rankine", {"--type", "4", "-0.01", "degree Rankine", "kelvin"}, 1, "", kBelowZero},
    {"30 characters fit", {"--format", "0", "1", "parsec", "ångström"}, 0, "308567800000000000000000000.00\n", ""},
    {"overflow reformatted", {"--format", "6", "1", "parsec", "ångström"}, 0, "3.08567800E+26\n", kOverflow},
    {"general format stays short", {"1", "parsec", "ångström"}, 0, "3.085678E+26\n", ""},
    {"largest double rounds beyond the range",
     {"--format", "0", "1.7976931348623157e308", "meter", "meter"},
     1,
     "",
     kTooLarge},
    {"largest 15-digit double", {"1.79769313486231e308", "meter", "meter"}, 0, "1.79769313486231E+308\n", ""},
    {"result underflows to zero", {"1e-300", "fermi", "parsec"}, 1, "", kResultTooSmall},
    {"subnormal input", {"4.9e-324", "foot", "meter"}, 1, "", kInputTooSmall},
    {"input below the smallest double", {"1e-400", "foot", "meter"}, 1, "", kInputTooSmall},
    {"negative input below the smallest double", {"--", "-1e-400", "foot", "meter"}, 1, "", kInputError},
    {"abbreviations", {"1", "ft", "m"}, 0, "0.3048\n", ""},
    {"names in any case", {"1", "FOOT", "Meter"}, 0, "0.3048\n", ""},
    {"accented capitals fold", {"1e-10", "METER", "ÅNGSTRÖM"}, 0, "1\n", ""},
    {"abbreviation in any case", {"1", "FT", "M"}, 0, "0.3048\n", ""},
    {"type by name", {"--type", "flow (mass/time)", "1", "kilogram per second", "kilogram per second"}, 0, "1\n", ""},
    {"a type settles an ambiguous unit", {"--type", "Time", "1", "minute (mean solar)", "second"}, 0, "60\n", ""},
};

// A declined row expects an empty standard output, so a script never takes a message for a result.
// Only the overflow row expects text on both streams.
TEST_F(QuantavoConvert, ConvertsAsTheConverterWindowShows) { ExpectRuns(kConversions); }

// Status 2 and an empty standard output are the same for each refusal, so the loop below checks
// them and the rows leave them out. The explanation is stored without its line end because the
// hint may have to follow it.
struct Refusal {
    const char* what;
    std::vector<std::string> args;
    std::string err;    // the explanation, the first line of standard error
    bool hint = false;  // a hint to --help follows it: the command line has the wrong shape
};

// A unit text is refused as ambiguous when several types have both units, as Angle and Time do for
// "second", or when several units of one type share the name, as for "mile". Suggestions go by
// closeness: "metr" is one inserted letter away from both "meter" and "metre", so both are
// offered. "-x" counts as an unknown option, but after "--" the same text is read as a value and
// refused as no number.
const std::vector<Refusal> kRefusals = {
    {"ambiguous second",
     {"1", "second", "second"},
     "quantavo-convert: 'second' and 'second' are units of several conversion types: Angle (5), Time (9); choose one with --type"},
    {"ambiguous erg",
     {"1", "erg", "erg"},
     "quantavo-convert: 'erg' and 'erg' are units of several conversion types: Torque (10), Energy (11); choose one with --type"},
    {"unknown unit", {"1", "smoot", "meter"}, "quantavo-convert: unknown unit 'smoot'"},
    {"unit of another type", {"--type", "Area", "1", "foot", "meter"}, "quantavo-convert: unknown unit 'foot' in Area"},
    {"units of different types",
     {"1", "foot", "kelvin"},
     "quantavo-convert: no conversion type has both 'foot' and 'kelvin'"},
    {"unknown type",
     {"--type", "Luminosity", "1", "foot", "meter"},
     "quantavo-convert: unknown conversion type 'Luminosity'"},
    {"type index out of range",
     {"--type", "20", "1", "foot", "meter"},
     "quantavo-convert: conversion type index must be 0-19, not '20'"},
    {"format out of range",
     {"--format", "15", "1", "foot", "meter"},
     "quantavo-convert: --format needs an accuracy format index 0-14, not '15'"},
    {"format not a number",
     {"--format", "x", "1", "foot", "meter"},
     "quantavo-convert: --format needs an accuracy format index 0-14, not 'x'"},
    {"format missing",
     {"1", "foot", "meter", "--format"},
     "quantavo-convert: --format needs an accuracy format index 0-14"},
    {"type missing", {"1", "foot", "meter", "--type"}, "quantavo-convert: --type needs a type index or name"},
    {"value not a number", {"abc", "foot", "meter"}, "quantavo-convert: 'abc' is not a number"},
    {"value not a number after --", {"--", "-x", "foot", "meter"}, "quantavo-convert: '-x' is not a number"},
    {"empty value", {"", "foot", "meter"}, "quantavo-convert: '' is not a number"},
    {"dash and a letter is an option", {"-x", "foot", "meter"}, "quantavo-convert: unknown option '-x'", true},
    {"missing operands", {"1", "foot"}, "quantavo-convert: expected VALUE FROM TO", true},
    {"operands with --list", {"--list", "foot"}, "quantavo-convert: unexpected argument 'foot'", true},
    {"list and batch together", {"--list", "--batch"}, "quantavo-convert: --list and --batch cannot be combined", true},
    {"unknown long option",
     {"--frobnicate", "1", "foot", "meter"},
     "quantavo-convert: unknown option '--frobnicate'",
     true},
    {"a name without its qualifier names several units",
     {"1", "mile", "km"},
     "quantavo-convert: 'mile' could be several units of Linear: 'mile (naut. Brit.)', 'mile (naut. Int.)' or "
     "'mile (statute)'"},
    {"a plural names the same units",
     {"1", "miles", "km"},
     "quantavo-convert: 'miles' could be several units of Linear: 'mile (naut. Brit.)', 'mile (naut. Int.)' or "
     "'mile (statute)'"},
    {"a typo gets the nearest names",
     {"1", "metr", "foot"},
     "quantavo-convert: unknown unit 'metr'; did you mean 'meter' or 'metre'?"},
    {"a typo within one type",
     {"--type", "Temperature", "1", "kelvn", "°C"},
     "quantavo-convert: unknown unit 'kelvn' in Temperature; did you mean 'kelvin'?"},
    {"two units with a word between", {"1", "foot", "and", "meter"}, "quantavo-convert: expected VALUE FROM TO", true},
};

// One process per row, as in ExpectRuns, with the status and the empty output fixed for the whole
// table.
TEST_F(QuantavoConvert, RefusesBadRequestsWithOneLineAndStatus2) {
    for (const auto& c : kRefusals) {
        const Outputs run = Convert(c.args);
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        // Comparing the whole stream in both branches also proves that the hint is absent where it
        // is not expected.
        if (c.hint) {
            EXPECT_EQ(run.err, c.err + "\nTry 'quantavo-convert --help' for more information.\n") << c.what;
        } else {
            EXPECT_EQ(run.err, c.err + "\n") << c.what;
        }
    }
}

// The names people type besides the tables' own, one case or more for each rule.
const std::vector<Case> kSpellings = {
    {"alias mph", {"60", "mph", "km/h"}, 0, "96.5606322751494\n", ""},
    {"aliases kph and kmh", {"100", "kph", "kmh"}, 0, "100\n", ""},
    {"alias psi where Pressure has it", {"1", "psi", "N/m²"}, 0, "6894.757\n", ""},
    {"alias in any case", {"60", "MPH", "km/h"}, 0, "96.5606322751494\n", ""},
    {"British spelling", {"1", "metre", "foot"}, 0, "3.28083989501312\n", ""},
    {"C and F for the degrees, unique in Temperature", {"100", "C", "F"}, 0, "212\n", ""},
    {"degC and degF", {"100", "degC", "degF"}, 0, "212\n", ""},
    {"um for µm", {"1", "um", "m"}, 0, "1E-06\n", ""},
    {"m2 and ft2 for m² and ft²", {"1", "m2", "ft2"}, 0, "10.7639104167097\n", ""},
    {"m^3 for m³", {"1", "m^3", "cm3"}, 0, "1000000\n", ""},
    {"kWh for kW·h", {"3", "kWh", "J"}, 0, "10800000\n", ""},
    {"plurals of names", {"5", "feet", "meters"}, 0, "1.524\n", ""},
    {"plural of inch", {"2", "inches", "centimeters"}, 0, "5.08\n", ""},
    {"plural inside a name", {"60", "miles per hour", "kilometers per hour"}, 0, "96.5606322751494\n", ""},
    {"plural before a proper name", {"100", "degrees Celsius", "degrees Fahrenheit"}, 0, "212\n", ""},
    {"qualifier left out where one unit has the name", {"1", "ton, long", "kilogram"}, 0, "1016.047\n", ""},
    {"accented letters in ASCII", {"1e10", "angstrom", "meter"}, 0, "1\n", ""},
    {"another spelling within --type", {"--type", "Velocity", "60", "mph", "kph"}, 0, "96.5606322751494\n", ""},
    {"exact names keep their meaning", {"1", "miles per minute", "mile per hour"}, 0, "60\n", ""},
    // Today's ambiguity stays: other spellings are tried only when no type has both as listed.
    {"exact names stay ambiguous",
     {"1", "second", "second"},
     2,
     "",
     "quantavo-convert: 'second' and 'second' are units of several conversion types: Angle (5), Time (9); choose "
     "one with --type\n"},
    {"one argument", {"60 mph to km/h"}, 0, "96.5606322751494\n", ""},
    {"one argument without to", {"1 foot meter"}, 0, "0.3048\n", ""},
    {"in between the units", {"60", "mph", "in", "km/h"}, 0, "96.5606322751494\n", ""},
    {"to in any case", {"60", "mph", "TO", "km/h"}, 0, "96.5606322751494\n", ""},
    {"the unit in with in", {"5", "in", "in", "cm"}, 0, "12.7\n", ""},
    {"a unit called in after in", {"5", "ft", "in", "in"}, 0, "60\n", ""},
    {"a name with in inside", {"6 pica (computer)(1/6 in) in in"}, 0, "0.999999921259842\n", ""},
    {"names of several words between", {"60", "mile", "per", "hour", "to", "km/h"}, 0, "96.5606322751494\n", ""},
    {"a negative value in one argument", {"--", "-40 C to F"}, 0, "-40\n", ""},
};

// The rows with "in" pin down how the connecting word is told from the inch. In "5 in in cm" the
// first "in" is the unit and the second the connector, giving 5 × 2.54 = 12.7. In "5 ft in in" it
// is the other way round, giving 5 × 12 = 60. An exact name beats a plural: "miles per minute" is
// a listed unit, so 1 of it is 60 mile per hour.
TEST_F(QuantavoConvert, AcceptsTheNamesAndFormsPeopleType) { ExpectRuns(kSpellings); }

// Normally "mph" is an alias for a unit of Velocity. Here a user-defined type has units really
// called mph and km/h, so the answer is 1 × 2 / 1 = 2 and not the roughly 1.609 of the alias.
TEST_F(QuantavoConvert, AnExactNameWinsOverAnAlias) {
    // A unit is written as name|factor|abbreviation, and the abbreviation may be empty, as here.
    // UnitCount has to match the number of units a test wants read.
    WriteSettings("[UserDefConv0]\nUnitCount=2\nUnit0=mph|2|\nUnit1=km/h|1|\n");
    ExpectRuns({{"the user's own mph", {"1", "mph", "km/h"}, 0, "2\n", ""}});
}

// --help wins over the operands after it: "1 foot" on its own is refused with status 2 for a
// missing operand, yet here the status is 0.
TEST_F(QuantavoConvert, AnswersHelpAndVersionOnStandardOutput) {
    const Outputs version = Convert({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    EXPECT_EQ(version.out, "quantavo-convert (Quantavo) " QUANTAVO_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
    const Outputs help = Convert({"--help", "1", "foot"});
    EXPECT_EQ(help.status, 0);
    // Only the start and one option name are checked, so the help text can be reworded without
    // touching this test.
    EXPECT_TRUE(help.out.starts_with("usage: quantavo-convert ")) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

// An exact match is tried before letter case is ignored. "ab" and "AB" therefore reach different
// units, giving 2 and 3. "A" has no exact match but folds to the single "a". "Ab" matches neither
// exactly and folds to both, so it is refused rather than guessed.
TEST_F(QuantavoConvert, MatchesAbbreviationsExactlyFirstThenInAnyCase) {
    // Section number N of the settings file is type index 15 + N on the command line, and its
    // default name counts from one: UserDefConv0 is type 15, "User-Defined #1".
    WriteSettings("[UserDefConv0]\nUnitCount=3\nUnit0=alpha|1|a\nUnit1=beta|2|ab\nUnit2=bigbeta|3|AB\n");
    const std::vector<Case> cases = {
        {"exact lower case", {"--type", "15", "1", "ab", "alpha"}, 0, "2\n", ""},
        {"exact upper case", {"--type", "15", "1", "AB", "alpha"}, 0, "3\n", ""},
        {"one unit in any case", {"--type", "15", "1", "A", "alpha"}, 0, "1\n", ""},
        {"several units in any case",
         {"--type", "15", "1", "Ab", "alpha"},
         2,
         "",
         "quantavo-convert: 'Ab' abbreviates several units of User-Defined #1: 'beta', 'bigbeta'\n"},
    };
    ExpectRuns(cases);
}

// The factors convert by multiplying and dividing: 2 firkin are 2 × 72 / 1 = 144 pint, and 36 pint
// are 36 × 1 / 72 = 0.5 firkin.
TEST_F(QuantavoConvert, UsesTheUsersOwnTypes) {
    // A type's name and its units sit in separate sections joined by the number: UDConvType1 names
    // the type whose units are in UserDefConv1.
    WriteSettings(
        "[UserDefConvTypes]\nUDConvType1=Brewing\n"
        "[UserDefConv1]\nUnitCount=2\nUnit0=pint|1|pt\nUnit1=firkin|72|fir\n");
    const std::vector<Case> cases = {
        {"by name", {"--type", "brewing", "2", "firkin", "pint"}, 0, "144\n", ""},
        {"by index", {"--type", "16", "2", "fir", "pt"}, 0, "144\n", ""},
        {"found without --type", {"36", "pint", "firkin"}, 0, "0.5\n", ""},
        {"the engine's checks apply", {"0", "pint", "firkin"}, 1, "", kInputError},
    };
    ExpectRuns(cases);
}

TEST_F(QuantavoConvert, FindsTheSettingsFileWhateverItsLetterCase) {
    // WriteSettings always uses the lower-case file name, so this test writes the file itself. The
    // temporary stream is destroyed at the end of the statement, which puts the text on disk
    // before the program starts. Binary mode keeps the \r\n line ends as written, so they are
    // tested as well.
    std::ofstream(windir() / "QUANTAVO.INI", std::ios::binary)
        << "[UserDefConvTypes]\r\nUDConvType0=Brewing\r\n[UserDefConv0]\r\nUnitCount=2\r\nUnit0=pint|1|pt\r\n"
           "Unit1=firkin|72|fir\r\n";
    ExpectRuns({{"capital file name", {"--type", "brewing", "1", "firkin", "pint"}, 0, "72\n", ""}});
}

// The arguments arrive in UTF-8 and the file holds single bytes, so a match needs decoding as well
// as case folding: byte E4 is ä, which must equal the Ä typed in "LÄNGEN". The unit's literal is
// split after \xFC because a hex escape takes all hex digits that follow, and the "c" of "ck" is
// one.
TEST_F(QuantavoConvert, ReadsTheSettingsFileAsWindows1252AndFoldsItsAccentedLetters) {
    // "Längen" and "Ångström-Stück" as a Windows-1252 settings file holds them.
    WriteSettings(
        "[UserDefConvTypes]\nUDConvType3=L\xE4ngen\n"
        "[UserDefConv3]\nUnitCount=2\nUnit0=\xC5ngstr\xF6m-St\xFC"
        "ck|1|\xC5\nUnit1=Zehner|10|z\n");
    // With factors 1 and 10, 20 ångström-stück are 20 × 1 / 10 = 2 zehner. Type 18 is the settings
    // file's number 3.
    const std::vector<Case> cases = {
        {"type and unit in other letter cases", {"--type", "LÄNGEN", "20", "ångström-stück", "zehner"}, 0, "2\n", ""},
        {"accented abbreviation", {"--type", "18", "1", "z", "Å"}, 0, "10\n", ""},
    };
    ExpectRuns(cases);
    // The columns are index, name, factor and abbreviation, separated by tabs.
    EXPECT_EQ(Convert({"--list", "--type", "18"}).out, "0\tÅngström-Stück\t1\tÅ\n1\tZehner\t10\tz\n")
        << "listed in UTF-8";
}

// Both units are found, so the request itself is well formed and the status is 1, not 2. Only the
// start of the message is compared here; BatchMessagesShowControlCharactersEscapedAndWhole
// compares its full wording.
TEST_F(QuantavoConvert, AUnitWithoutAUsableFactorIsRefusedNotMistakenForABadValue) {
    WriteSettings("[UserDefConv0]\nUnitCount=2\nUnit0=good|1|g\nUnit1=broken|0|b\n");
    const Outputs run = Convert({"1", "good", "broken"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("Input Error: ")) << run.err;
}

// Naming slot 2 changes row 17 alone. The other user-defined rows keep their default names,
// numbered from one.
TEST_F(QuantavoConvert, ListsTypesWithTheUsersNames) {
    WriteSettings("[UserDefConvTypes]\nUDConvType2=Brewing\n");
    const Outputs run = Convert({"--list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "0\tLinear\n1\tArea\n2\tVolume\n3\tMass\n4\tTemperature\n5\tAngle\n6\tVelocity\n"
              "7\tForce\n8\tDensity\n9\tTime\n10\tTorque\n11\tEnergy\n12\tPressure\n"
              "13\tFlow (Mass/Time)\n14\tFlow (Volume/Time)\n15\tUser-Defined #1\n"
              "16\tUser-Defined #2\n17\tBrewing\n18\tUser-Defined #4\n19\tPower\n");
}

// The temperature units list a factor of 0 because a factor alone cannot convert them: 100 °C is
// 100 × 1.8 + 32 = 212 °F.
TEST_F(QuantavoConvert, ListsTheUnitsOfOneType) {
    const Outputs temperature = Convert({"--list", "--type", "temperature"});
    EXPECT_EQ(temperature.status, 0);
    EXPECT_EQ(temperature.out,
              "0\tdegree Celsius\t0\t°C\n1\tdegree Fahrenheit\t0\t°F\n"
              "2\tdegree Rankine\t0\t°R\n3\tkelvin\t0\tK\n");
    const Outputs userDefined = Convert({"--list", "--type", "18"});
    EXPECT_EQ(userDefined.out, "0\tUnit0\t1\t#0\n") << "a slot never saved has one default unit";
}

TEST_F(QuantavoConvert, BatchKeepsOneOutputLinePerInputLine) {
    const std::string input =
        "1\tfoot\tmeter\n"
        "0\tfoot\tmeter\n"     // refused by the converter
        "abc\tfoot\tmeter\n"   // not a number
        "1\tfoot\n"            // a field short
        "1\tsecond\tsecond\n"  // ambiguous
        "\n"                   // empty
        "-40\tdegree Celsius\tdegree Fahrenheit\r\n"
        "1\tparsec\tångström";  // no line end at the end of input
    const Outputs run = Convert({"--batch", "--format", "6"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "0.30480000\n\n\n\n\n\n-40.00000000\n3.08567800E+26\n");
    EXPECT_EQ(run.err, "line 2: " + kInputError +
                           "line 3: 'abc' is not a number\n"
                           "line 4: expected VALUE<TAB>FROM<TAB>TO\n"
                           "line 5: 'second' and 'second' are units of several conversion types: Angle (5), "
                           "Time (9); choose one with --type\n"
                           "line 6: expected VALUE<TAB>FROM<TAB>TO\n"
                           "line 8: " +
                           kOverflow);
}

// A line past the limit is refused with one message naming it, never held; the limit itself
// is a line like any other.
TEST_F(QuantavoConvert, BatchRefusesALineLongerThanTheLimit) {
    // The expected messages spell the limit out as 1048576, so a change to kLongestLine needs a
    // change there too.
    const std::string atLimit(quantavo::cli::kLongestLine, 'x');
    const std::string input = "1\tfoot\tmeter\n" + atLimit + "\n" + atLimit + "y\r\n1\tfoot\tmeter\n" + atLimit + "yz";
    const Outputs run = Convert({"--batch"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "0.3048\n\n\n0.3048\n\n");
    EXPECT_EQ(run.err,
              "line 2: expected VALUE<TAB>FROM<TAB>TO\n"
              "line 3: longer than 1048576 bytes\n"
              "line 5: longer than 1048576 bytes\n");
}

TEST_F(QuantavoConvert, BatchMessagesShowControlCharactersEscapedAndWhole) {
    // A factor with a carriage return and an escape sequence, read from the user's own data;
    // a line break inside a message becomes a blank.
    WriteSettings("[UserDefConv0]\nUnitCount=2\nUnit0=good|1|g\nUnit1=broken|1\r\x1b[2J|b\n");
    // The explicit length 15 is needed because the text holds a zero byte, at which a plain C
    // string would end. The literal is split after \0 because "\02" would be a single octal
    // escape.
    const std::string input = std::string(
                                  "1\0"
                                  "2\tfoot\tmeter\n",
                                  15) +
                              "ab\rc\tfoot\tmeter\n"
                              "1\tfo\x1b[31mot\tmeter\n"
                              "1\tfo\xc2\x9bot\tmeter\n"
                              "1\tgood\tbroken\n"
                              "1\tfo\x7fo\xc3\xa9\tmeter\n";
    const Outputs run = Convert({"--batch"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "\n\n\n\n\n\n");
    // Control characters are shown byte by byte: C2 9B is the UTF-8 form of a control character
    // and becomes \xC2\x9B, while é, the bytes C3 A9, is printable and stays. A carriage return in
    // the input is escaped as \x0D; the one in the stored factor shows as a blank.
    EXPECT_EQ(run.err,
              "line 1: '1\\x002' is not a number\n"
              "line 2: 'ab\\x0Dc' is not a number\n"
              "line 3: unknown unit 'fo\\x1B[31mot'\n"
              "line 4: unknown unit 'fo\\xC2\\x9Bot'; did you mean 'foot'?\n"
              "line 5: Input Error: The unit \"broken\" has the conversion factor \"1 \\x1B[2J\", which cannot be "
              "used: a factor must be a number greater than zero and no larger than 1E+308. Please correct the "
              "user-defined data.\n"
              "line 6: unknown unit 'fo\\x7Foé'\n");
}

// The batch remembers looked-up unit texts and read factors; whatever order the lines come in,
// each must give what the same conversion gives on its own.
TEST_F(QuantavoConvert, BatchGivesWhatEachConversionGivesAlone) {
    std::vector<std::string> names;
    std::istringstream listed(Convert({"--list", "--type", "Linear"}).out);
    for (std::string row; std::getline(listed, row);) {
        // The name is the second column, so it lies between the first tab and the next one.
        const auto name = row.find('\t') + 1;
        names.push_back(row.substr(name, row.find('\t', name) - name));
    }
    // With an empty list the comparisons below would set empty texts against each other and pass
    // without testing anything.
    ASSERT_GT(names.size(), 40u);
    std::string forward, backward, alone;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& from = names[i];
        // Spreads the partners over the table: units 0, 1 and 2 are paired with units 3, 10 and
        // 17, wrapping round at the end.
        const std::string& to = names[(i * 7 + 3) % names.size()];
        forward += "2.5\t" + from + "\t" + to + "\n";
        // Inserting at the front yields the same lines in reverse order.
        backward.insert(0, "2.5\t" + from + "\t" + to + "\n");
        // The reference answers: a new process for each pair, so nothing can be remembered from
        // one to the next.
        alone += Convert({"--type", "0", "2.5", from, to}).out;
    }
    const Outputs there = Convert({"--batch", "--type", "0"}, forward);
    // By the time the forward half starts, this one process has already met all of its unit texts
    // in the opposite order.
    const Outputs back = Convert({"--batch", "--type", "0"}, backward + forward);
    EXPECT_EQ(there.status, 0);
    EXPECT_EQ(there.out, alone);
    std::vector<std::string> lines;
    std::istringstream backLines(back.out);
    // getline drops the line end, which is put back so that the lines can be compared with the raw
    // output in alone.
    for (std::string line; std::getline(backLines, line);) lines.push_back(line + "\n");
    ASSERT_EQ(lines.size(), 2 * names.size());
    std::string reversed;
    // The first half of the answers belongs to the reversed questions. Inserting each at the front
    // turns them round again: answers c, b, a become a, b, c.
    for (std::size_t i = 0; i < names.size(); ++i) reversed.insert(0, lines[i]);
    EXPECT_EQ(reversed, alone);
    EXPECT_EQ(std::accumulate(lines.begin() + static_cast<long>(names.size()), lines.end(), std::string()), alone);
}

// Units of the same length and end letters ("micrometer", "millimeter"): a batch that remembers
// the pairs it has resolved must still tell them apart, in either place of the pair.
TEST_F(QuantavoConvert, BatchTellsApartPairsOfLookalikeUnits) {
    // Each group asks a pair, then its lookalike, then the first pair again, so a remembered pair
    // that was confused or wrongly replaced shows up in the second or third answer. The first
    // group varies the target unit and the second the source.
    const Outputs run = Convert({"--batch"},
                                "1\tmeter\tmicrometer\n1\tmeter\tmillimeter\n1\tmeter\tmicrometer\n"
                                "1\tdecimeter\tmeter\n1\tdekameter\tmeter\n1\tdecimeter\tmeter\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "1000000\n1000\n1000000\n0.1\n10\n0.1\n");
}

// Abbreviations and full names in any case can be mixed within a batch. The second line is 2 × 60
// = 120.
TEST_F(QuantavoConvert, BatchWithATypeAndOnlyGoodLinesSucceeds) {
    const Outputs run = Convert({"--batch", "--type", "Time"},
                                "1\tmin (mean solar)\ts\n2\tHOUR (MEAN SOLAR)\tminute (mean solar)\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "60\n120\n");
    EXPECT_EQ(run.err, "");
}

// quantavo-convert --batch with both ends as pipes, as a script holds it to ask one
// conversion at a time.
class BatchPartner {
public:
    // The child gets one pipe as standard input and the other as standard output. This object
    // keeps the opposite ends: in_ for writing to the child and out_ for reading from it.
    explicit BatchPartner(const fs::path& windir) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        // Messages are thrown away, so the test never has to drain a third stream.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The actions run in the order they were added, so the ends are closed only after being
        // copied to 0 and 1. If the child kept a copy of toChild[1], it would never see the end of
        // its input, and Finish would wait forever.
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        // The child inherits environ, so the variable is set in the test process itself and stays
        // set there after this object is gone.
        setenv("QUANTAVO_WINDIR", windir.c_str(), 1);
        // argv needs writable characters, hence the local strings, which outlive the call to
        // posix_spawn.
        std::string program = QUANTAVO_CONVERT_PATH;
        std::string batch = "--batch";
        char* argv[] = {program.data(), batch.data(), nullptr};
        // On failure pid_ must not hold a stray value: the destructor and Finish act on it.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The child's ends must be closed here too. While this process held fromChild[1], reading
        // from out_ would not report the end of output after the child exits.
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    // Cleans up after a test that stops before Finish; after Finish, in_ and pid_ are -1 and only
    // out_ is left to close.
    ~BatchPartner() {
        if (in_ >= 0) close(in_);
        close(out_);
        if (pid_ > 0) {
            // SIGKILL cannot be caught or ignored, so the wait that follows ends, and it keeps a
            // dead child from lingering as a zombie.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The caller supplies the line end. A failed ASSERT leaves only this function, so the test
    // goes on to its next step.
    void Send(const std::string& line) {
        ASSERT_EQ(write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    // The next output line, or "(no answer)" when none comes while the input stays open.
    std::string Answer() {
        std::string line;
        char c = 0;
        pollfd ready{out_, POLLIN, 0};
        // Reading single bytes leaves the start of a following answer in the pipe for the next
        // call. The time limit applies to each byte, not to the whole line. A timeout or the end
        // of output drops what was read so far.
        while (poll(&ready, 1, kPatienceMs) == 1 && read(out_, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return "(no answer)";
    }

    // Closing the input is what tells the program that the batch is over; its exit status is then
    // collected.
    int Finish() {
        close(in_);
        // The number may be given to another file later, so the destructor must not close it
        // again.
        in_ = -1;
        int status = 0;
        const pid_t done = waitpid(pid_, &status, 0);
        // Once waited for, the process id may be reused, and the destructor must not send its
        // signal to a stranger.
        pid_ = -1;
        // An ordinary exit gives its own status, such as 1; a child ended by a signal, or a failed
        // wait, gives -1.
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static constexpr int kPatienceMs = 10000;  // only a program that never answers waits this long
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// A program that held its output back until the end of input would pass the other batch tests, but
// here its first answer would time out as "(no answer)".
TEST_F(QuantavoConvert, BatchAnswersEachLineBeforeTheNextArrives) {
    BatchPartner partner(windir());
    partner.Send("1\tfoot\tmeter\n");
    EXPECT_EQ(partner.Answer(), "0.3048");
    partner.Send("0\tfoot\tmeter\n");
    EXPECT_EQ(partner.Answer(), "") << "a refused line answers with an empty line";
    partner.Send("2\tft\tm\n");
    EXPECT_EQ(partner.Answer(), "0.6096");
    // The refused second line decides the status, although the line after it succeeded.
    EXPECT_EQ(partner.Finish(), 1);
}

// No input at all differs from one empty line, which BatchKeepsOneOutputLinePerInputLine shows to
// be refused with a message.
TEST_F(QuantavoConvert, BatchOfNothingWritesNothing) {
    const Outputs run = Convert({"--batch"}, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

}  // namespace
