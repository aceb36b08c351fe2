// SPDX-License-Identifier: LicenseRef-Quantavo
// The calculator's state machine on named key sequences, without a window.
#include "converter/calculator/CalcMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/ScriptedMessageBox.h"
#include "tests/converter/calculator/RecordingConverter.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

using testing::RecordingConverter;

// One character a key: digits and ". + - * / ^ = %" as on the keypad, r square root,
// i reciprocal, s sign, b backspace, A clear all, E clear entry, T total clear, V to converter.
CalcKey KeyOf(char c) {
    // The digit characters are consecutive, so subtracting '0' gives the value: '7' becomes 7.
    if (c >= '0' && c <= '9') {
        return DigitKey(c - '0');
    }
    switch (c) {
    case '.': return CalcKey::Point;
    case '+': return CalcKey::Add;
    case '-': return CalcKey::Subtract;
    case '*': return CalcKey::Multiply;
    case '/': return CalcKey::Divide;
    case '^': return CalcKey::Power;
    case '=': return CalcKey::Equals;
    case '%': return CalcKey::Percent;
    case 'r': return CalcKey::SquareRoot;
    case 'i': return CalcKey::Reciprocal;
    case 's': return CalcKey::ChangeSign;
    case 'b': return CalcKey::Backspace;
    case 'A': return CalcKey::ClearAll;
    case 'E': return CalcKey::ClearEntry;
    case 'T': return CalcKey::TotalClear;
    case 'V': return CalcKey::ToConverter;
    // An unknown character fails the test at once; Equals is returned only because the function
    // must return some key.
    default: ADD_FAILURE() << "no key for " << c; return CalcKey::Equals;
    }
}

class Calculator : public ::testing::Test {
protected:
    // The machine keeps its state between calls, so a test can type part of a sequence, look at
    // the machine and type on.
    void Type(const std::string& keys) {
        for (const char c : keys) {
            machine.Press(KeyOf(c));
        }
    }
    RecordingConverter converter;
    quantavo::testing::ScriptedMessageBox sound;
    // Declared last because it is built from the two doubles above, and members are constructed in
    // the order of their declaration.
    CalcMachine machine{converter, sound};
};

std::string Zeros(std::size_t count) { return std::string(count, '0'); }

// A key sequence and what must hold after its last key. The keys are a std::string because some
// rows are put together with Zeros.
struct SequenceCase {
    const char* name;
    std::string keys;
    const char* display;
    // Counted over the whole sequence. After "1/0=" the eleven keys "5+=.VTbsri%" are each refused
    // with a beep, so that row expects 11, while the step that causes the error adds none.
    int beeps;
    CalcState state;
};

class KeySequence : public Calculator, public ::testing::WithParamInterface<SequenceCase> {};

// Every row starts from a new machine, since each case gets its own fixture. Display, beeps and
// state are checked together because a refused key may leave the display as it was and show only
// in the count.
TEST_P(KeySequence, ShowsItsDisplayAndBeepsAsOften) {
    Type(GetParam().keys);
    EXPECT_EQ(machine.DisplayText(), GetParam().display);
    EXPECT_EQ(sound.beeps, GetParam().beeps);
    EXPECT_EQ(machine.State(), GetParam().state);
}

// Short names for the table below. The states matter to the next key: a digit goes on with an
// entry, starts the right operand after an operation, and starts afresh after a result.
constexpr auto kEntering = CalcState::Entering;
constexpr auto kChosen = CalcState::OperationChosen;
constexpr auto kRight = CalcState::EnteringRight;
constexpr auto kResult = CalcState::ResultShown;
constexpr auto kError = CalcState::Error;

// Operations run strictly left to right, so 2+3*4 is 5*4 = 20. Root and reciprocal act on the
// shown number alone: 9+16r= is 9+4 = 13. Percent after plus or minus takes a share of the left
// operand, 200+10% being 200+20 = 220, and after times it is refused. Results too small for a
// normal double count as Overflow: 1E-300 divided by 100000 twice fails at the third "/", and the
// seven keys left each beep. An exact zero, as in 5-5, is accepted.
const SequenceCase kSequences[] = {
    {"fresh_calculator", "", "0", 0, kEntering},
    {"sum", "2+3=", "5", 0, kResult},
    {"equals_again_keeps_the_sum", "2+3==", "5", 0, kResult},
    {"left_to_right", "2+3*4=", "20", 0, kResult},
    {"operation_shows_running_result", "2+3*", "5", 0, kChosen},
    {"root_applies_to_the_entry", "9+16r=", "13", 0, kResult},
    {"root_shows_at_once", "9+16r", "4", 0, kResult},
    {"percent_of_a_sum", "200+10%", "220", 0, kResult},
    {"percent_of_a_difference", "200-10%", "180", 0, kResult},
    {"percent_of_a_product_beeps", "200*10%", "10", 1, kRight},
    {"percent_after_operation_key_beeps", "200+%", "200", 1, kChosen},
    {"percent_of_an_entry_divides_by_100", "50%", "0.5", 0, kEntering},
    {"percent_after_a_result", "2+3=%", "0.05", 0, kEntering},
    {"division_by_zero", "1/0=", "Overflow", 0, kError},
    {"zero_divided_by_zero", "0/0=", "Overflow", 0, kError},
    {"root_of_negative", "4sr", "Overflow", 0, kError},
    {"reciprocal_of_zero", "i", "Overflow", 0, kError},
    {"reciprocal", "4i", "0.25", 0, kResult},
    {"power", "2^10=", "1024", 0, kResult},
    {"power_without_real_value", "2s^.5=", "Overflow", 0, kError},
    {"power_beyond_range", "10^400=", "Overflow", 0, kError},
    {"zero_to_negative_power", "0^1s=", "Overflow", 0, kError},
    {"error_keys_beep", "1/0=5+=.VTbsri%", "Overflow", 11, kError},
    {"clear_all_leaves_error", "1/0=A", "0", 0, kEntering},
    {"clear_entry_leaves_error", "1/0=E", "0", 0, kEntering},
    {"clear_all_then_typing", "1/0=A7", "7", 0, kEntering},
    {"sign_on_empty_entry", "s", "-0", 0, kEntering},
    {"sign_then_digit", "s5", "-5", 0, kEntering},
    {"sign_twice", "5ss", "5", 0, kEntering},
    {"leading_zero_replaced", "07", "7", 0, kEntering},
    {"second_point_beeps", "1.2.", "1.2", 1, kEntering},
    {"point_first", ".5", "0.5", 0, kEntering},
    {"trailing_point_not_shown", "12.", "12", 0, kEntering},
    {"backspace_on_negative", "s5b", "0", 0, kEntering},
    {"backspace_on_digits", "123b", "12", 0, kEntering},
    {"backspace_on_empty", "b", "0", 0, kEntering},
    {"backspace_starts_right_operand", "7+b", "0", 0, kRight},
    {"point_starts_right_operand", "7+.5=", "7.5", 0, kResult},
    {"digit_after_result_starts_anew", "2+3=4", "4", 0, kEntering},
    {"digit_after_result_has_no_operand", "2+3=4+1=", "5", 0, kResult},
    {"operation_after_result_continues", "2+3=*2=", "10", 0, kResult},
    {"operation_key_twice", "6+*2=", "12", 0, kResult},
    {"equals_right_after_operation", "6+=", "6", 0, kResult},
    {"clear_entry_keeps_operation", "6+5E2=", "8", 0, kResult},
    {"clear_all_forgets_operation", "6+5A2=", "2", 0, kEntering},
    {"large_numbers_in_exponent_form", "1000000*1000000*1000000=", "1E+18", 0, kResult},
    {"fraction_of_a_third", "1/3=", "0.333333333333333", 0, kResult},
    {"entry_beyond_double_range", "1" + Zeros(309), "Overflow", 0, kError},
    {"entry_at_the_top_of_the_range", "1" + Zeros(308), "1E+308", 0, kEntering},
    {"digits_after_entry_overflow_beep", "1" + Zeros(311), "Overflow", 2, kError},
    {"product_beyond_range", "1" + Zeros(200) + "*1" + Zeros(200) + "=", "Overflow", 0, kError},
    {"reciprocal_of_the_least_shown_value_is_in_range", "1/1" + Zeros(307) + "=i", "1E+307", 0, kResult},
    {"percent_beyond_range", "1" + Zeros(300) + "+1" + Zeros(300) + "%", "Overflow", 0, kError},
    {"quotient_below_normal_range", "." + Zeros(299) + "1/100000/100000/100000=", "Overflow", 7, kError},
    {"quotient_at_the_foot_of_the_range", "." + Zeros(299) + "1/100000/100=", "1E-307", 0, kResult},
    {"product_underflowing_to_zero", "." + Zeros(299) + "1*." + Zeros(299) + "1=", "Overflow", 0, kError},
    {"power_underflowing_to_zero", ".5^2000=", "Overflow", 0, kError},
    {"difference_of_equals_is_zero", "5-5=", "0", 0, kResult},
    {"product_with_zero_is_zero", "." + Zeros(299) + "1*0=", "0", 0, kResult},
    {"reciprocal_below_normal_range", "1" + Zeros(308) + "i", "Overflow", 0, kError},
    {"entry_below_normal_range", "." + Zeros(320) + "1", "Overflow", 0, kError},
    {"percent_below_normal_range", "." + Zeros(299) + "1+." + Zeros(299) + "1%", "Overflow", 0, kError},
};

INSTANTIATE_TEST_SUITE_P(Calculator, KeySequence, ::testing::ValuesIn(kSequences), testing::CaseName());

// Keys typed first, a number entered in one piece, then more keys; the expectations hold after the
// last of them.
struct EnteredNumberCase {
    const char* name;
    std::string before;
    const char* text;
    std::string after;
    const char* display;
    int beeps;
    CalcState state;
};

class EnteredNumber : public Calculator, public ::testing::WithParamInterface<EnteredNumberCase> {};

// A pasted number behaves as the same number typed on the keys.
TEST_P(EnteredNumber, TakesThePlaceOfTheNumberBeingEntered) {
    Type(GetParam().before);
    // Called once between the two runs of keys, so it meets whatever state the first run left: an
    // entry, a chosen operation, a result or an error.
    machine.EnterNumber(GetParam().text);
    Type(GetParam().after);
    EXPECT_EQ(machine.DisplayText(), GetParam().display);
    EXPECT_EQ(sound.beeps, GetParam().beeps);
    EXPECT_EQ(machine.State(), GetParam().state);
}

// Text that is no number, such as "12,5" or nothing, is refused with a beep and leaves the 8 in
// place. A number too large for a double is taken as an entry and turns into Overflow without a
// beep. Digits typed afterwards are appended, so 12.5 and 3 give 12.53, and blanks around the
// number do not matter.
const EnteredNumberCase kEnteredNumbers[] = {
    {"fresh", "", "12.5", "", "12.5", 0, kEntering},
    {"replaces_typed_digits", "77", "3", "", "3", 0, kEntering},
    {"digits_go_on_after_it", "", "12.5", "3", "12.53", 0, kEntering},
    {"right_operand", "7+", "3", "=", "10", 0, kResult},
    {"right_operand_before_equals", "7*", "3", "", "3", 0, kRight},
    {"after_a_result_starts_anew", "2+3=", "4", "+1=", "5", 0, kResult},
    {"sign_and_blanks", "", " -2.5 ", "", "-2.5", 0, kEntering},
    {"exponent_form", "", "1.5E+20", "", "1.5E+20", 0, kEntering},
    {"not_a_number", "8", "12,5", "", "8", 1, kEntering},
    {"nothing", "8", "", "", "8", 1, kEntering},
    {"beyond_the_double_range", "", "1e400", "", "Overflow", 0, kError},
    {"while_overflow_shows", "1/0=", "5", "", "Overflow", 1, kError},
};

INSTANTIATE_TEST_SUITE_P(Calculator, EnteredNumber, ::testing::ValuesIn(kEnteredNumbers), testing::CaseName());

TEST_F(Calculator, SecondOperationKeyMovesTheWhiteCaption) {
    Type("6+");
    EXPECT_EQ(machine.WhiteOperationKey(), CalcKey::Add);
    // With no right operand yet, the second key replaces the pending addition and nothing is
    // computed. The white caption moves along with it and goes out at the first digit.
    Type("*");
    EXPECT_EQ(machine.WhiteOperationKey(), CalcKey::Multiply);
    EXPECT_EQ(machine.Pending(), PendingOp::Multiply);
    Type("2");
    EXPECT_EQ(machine.WhiteOperationKey(), std::nullopt);
}

TEST_F(Calculator, OperationAfterRightOperandIsNotColoured) {
    // Here the minus key first works out 6+2 and then becomes pending. Unlike a key pressed after
    // a plain entry, it gets no white caption, though the operation is waiting just the same.
    Type("6+2-");
    EXPECT_EQ(machine.WhiteOperationKey(), std::nullopt);
    EXPECT_EQ(machine.Pending(), PendingOp::Subtract);
    EXPECT_EQ(machine.DisplayText(), "8");
}

TEST_F(Calculator, ToConverterHandsOverTheDisplayAndKeepsIt) {
    Type("12.5V");
    ASSERT_EQ(converter.received, std::vector<std::string>{"12.5"});
    EXPECT_EQ(machine.DisplayText(), "12.5");
    Type("0");
    EXPECT_EQ(machine.DisplayText(), "12.5") << "the entry goes on after the hand-over";
    // The entry keeps the digits as typed while the display drops the closing zero, so the two
    // differ after this key.
    EXPECT_EQ(machine.Entry(), "12.50");
}

TEST_F(Calculator, ToConverterHandsOverAResult) {
    // The result of (2+3)*4 is handed over, not the last number typed.
    Type("2+3*4=V");
    EXPECT_EQ(converter.received, std::vector<std::string>{"20"});
}

TEST_F(Calculator, TotalClearEmptiesConverterAndCalculator) {
    Type("6+5T");
    EXPECT_EQ(converter.clears, 1);
    EXPECT_EQ(machine.DisplayText(), "0");
    EXPECT_EQ(machine.State(), CalcState::Entering);
    EXPECT_EQ(machine.Pending(), PendingOp::None);
    // Shows that the addition is really forgotten: had "6+" survived the clear, this would give 8.
    Type("2=");
    EXPECT_EQ(machine.DisplayText(), "2");
}

TEST_F(Calculator, NothingLeavesTheErrorStateForTheConverter) {
    Type("1/0=VT");
    EXPECT_TRUE(converter.received.empty());
    EXPECT_EQ(converter.clears, 0);
    // The two beeps belong to V and T, both refused while the error shows, so neither call reaches
    // the converter.
    EXPECT_EQ(sound.beeps, 2);
}

TEST_F(Calculator, FailedComputeKeepsThePendingOperation) {
    Type("1/0=");
    // The failed division stays pending behind the error; clearing all removes it and sets the
    // operand back to zero.
    EXPECT_EQ(machine.Pending(), PendingOp::Divide);
    Type("A");
    EXPECT_EQ(machine.Pending(), PendingOp::None);
    EXPECT_EQ(machine.Operand(), 0.0);
}

TEST_F(Calculator, RightOperandTakesTheShownValueAsLeft) {
    // The root replaces 9 by 3, and the plus key takes that shown 3 as its left side; with the
    // typed 9 the sum would be 10, not 4.
    Type("9r+");  // 3 shown
    Type("1=");
    EXPECT_EQ(machine.DisplayText(), "4");
}

struct LeadingCase {
    const char* name;
    const char* entry;
    double value;
};

// The function under test is free-standing, so no machine or converter double is set up.
class LeadingNumberOf : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberOf, ReadsTheNumberAtTheStart) { EXPECT_EQ(LeadingNumber(GetParam().entry), GetParam().value); }

// Reading stops where the text no longer forms a number: "1E-" has no exponent digits and counts
// as 1, and the point closing "1E-05." is ignored. An entry without digits gives zero, not a
// failure.
const LeadingCase kLeading[] = {
    {"empty", "", 0.0},
    {"minus_alone", "-", 0.0},
    {"point_alone", ".", 0.0},
    {"minus_point", "-.", 0.0},
    {"trailing_point", "12.", 12.0},
    {"negative_fraction", "-0.25", -0.25},
    {"exponent", "1E+20", 1e20},
    {"exponent_without_digits", "1E-", 1.0},
    {"exponent_then_digit", "1E-052", 1e-52},
    {"point_after_exponent", "1E-05.", 1e-5},
};

INSTANTIATE_TEST_SUITE_P(Calculator, LeadingNumberOf, ::testing::ValuesIn(kLeading), testing::CaseName());

// The two ends differ: a number too large comes back as infinity, while 1E-401, too small for a
// double, comes back as plain zero. A caller can therefore tell overflow from the value alone, but
// not underflow.
TEST(CalcLeadingNumber, BeyondTheDoubleRangeIsInfinite) {
    EXPECT_TRUE(std::isinf(LeadingNumber("1" + std::string(400, '0'))));
    EXPECT_EQ(LeadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

}  // namespace
}  // namespace quantavo
