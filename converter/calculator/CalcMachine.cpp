// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/calculator/CalcMachine.h"

#include <cmath>

#include "converter/engine/Messages.h"
#include "converter/engine/NumberText.h"

namespace quantavo {

namespace {

// Runs the calculator as a state machine: Press hands a key to the handler of the current state,
// and RefreshDisplay then settles the shown text. Keys that a handler does not treat specially go
// on to CommonHandling. The number exists twice, as typed text in msEntry and as mdValue, and
// mnDisplayMode says which of them was changed and must update the other. Compute combines
// mdOperand, the pending operation and mdValue. A number that cannot be held leads through
// EnterError to the error state, which only ClearAll and ClearEntry leave.
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the digits that start at `from`.
std::size_t SkipDigits(const std::string& text, std::size_t from) {
    while (from < text.size() && IsDecimalDigit(text[from])) {
        ++from;
    }
    return from;
}

// Add gives 1 and Power gives 5, so PendingOp must list the operations in the key order, starting
// at 1.
PendingOp OperationOf(CalcKey key) { return static_cast<PendingOp>(IndexOf(key) - IndexOf(CalcKey::Add) + 1); }

bool StartsEntry(CalcKey key) { return IsDigit(key) || key == CalcKey::Point || key == CalcKey::Backspace; }

// A result the display can hold: zero or a normal number. One nearer zero than the smallest normal
// number would show fewer digits than it claims; one that comes out as zero from numbers other
// than zero has underflowed.
bool IsHeld(double result, bool fromNonZeroFactors) {
    return std::isnormal(result) || (result == 0.0 && !fromNonZeroFactors);
}

// Add and Subtract are left out because they can reach an exact zero from other numbers, as 5 - 5
// does.
bool IsMultiplicative(PendingOp op) {
    return op == PendingOp::Multiply || op == PendingOp::Divide || op == PendingOp::Power;
}

// r := operand (op) value; nothing when the arithmetic fails: a division by zero, a result
// outside the normal double range, a power with no real value.
std::optional<double> Apply(PendingOp op, double operand, double value) {
    double result = operand;
    switch (op) {
    case PendingOp::Add: result = operand + value; break;
    case PendingOp::Subtract: result = operand - value; break;
    case PendingOp::Multiply: result = operand * value; break;
    case PendingOp::Divide: result = operand / value; break;
    case PendingOp::Power: result = std::pow(operand, value); break;
    case PendingOp::None: break;
    }
    // Division by zero needs no test of its own: it gives an infinity or NaN, which IsHeld
    // refuses. 1E-200 times itself comes out as 0 from nonzero factors and is refused too, while 0
    // / 5 is accepted.
    const bool fromNonZeroFactors = IsMultiplicative(op) && operand != 0.0 && value != 0.0;
    return IsHeld(result, fromNonZeroFactors) ? std::optional<double>(result) : std::nullopt;
}

}  // namespace

// Reads the longest prefix that looks like a number, so half-typed entries still have a value;
// text without one, such as a lone "-", counts as 0.
double LeadingNumber(const std::string& entry) {
    std::size_t end = entry.empty() || entry.front() != '-' ? 0 : 1;
    end = SkipDigits(entry, end);
    if (end < entry.size() && entry[end] == '.') {
        end = SkipDigits(entry, end + 1);
    }
    if (end < entry.size() && (entry[end] == 'E' || entry[end] == 'e')) {
        std::size_t exponent = end + 1;
        if (exponent < entry.size() && (entry[exponent] == '+' || entry[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = SkipDigits(entry, exponent);
        // An exponent counts only once it has a digit: "1.5E+" is read as 1.5.
        if (exponentEnd > exponent) {
            end = exponentEnd;
        }
    }
    return NumberOfText(std::string_view(entry).substr(0, end)).value_or(0.0);
}

std::string CalcDisplayText(double value, const std::string& entry) {
    std::string text = StandardNumberText(value);
    // A zero compares equal whatever its sign, so the minus typed in "-0" is taken from the entry
    // to stay visible.
    if (value == 0.0 && !entry.empty() && entry.front() == '-') {
        text.insert(text.begin(), '-');
    }
    return text;
}

CalcMachine::CalcMachine(ICalcConverter& converter, platform::IMessageBox& sound)
    : converter_(converter), sound_(sound) {}

// The state before the key selects the handler, which may change the state; the refresh then works
// with the new one.
void CalcMachine::Press(CalcKey key) {
    switch (mnState) {
    case CalcState::Entering: HandleEntering(key); break;
    case CalcState::OperationChosen: HandleOperationChosen(key); break;
    case CalcState::EnteringRight: HandleEnteringRight(key); break;
    case CalcState::ResultShown: HandleResultShown(key); break;
    case CalcState::Error: HandleError(key); break;
    }
    RefreshDisplay();
}

// Takes a whole number as if it had been typed. Text that is no number, or a machine in the error
// state, only beeps and changes nothing.
void CalcMachine::EnterNumber(std::string_view text) {
    const auto value = NumberOfText(text);
    if (!value || mnState == CalcState::Error) {
        Beep();
        return;
    }
    // The shown number becomes the left operand, as when the first digit is typed: after 12 +,
    // entering 5 leaves 12 as operand and 5 as value.
    if (mnState == CalcState::OperationChosen) {
        whiteKey_.reset();
        mdOperand = mdValue;
        mnState = CalcState::EnteringRight;
    } else if (mnState == CalcState::ResultShown) {
        mdOperand = 0;
        mnState = CalcState::Entering;
    }
    if (TakeValue(*value)) {
        msEntry = StandardNumberText(*value);
        mnDisplayMode = DisplayMode::EntryChanged;
    }
    RefreshDisplay();
}

// There is no left operand yet, so "=" does nothing and percent simply divides by 100, turning 50
// into 0.5.
void CalcMachine::HandleEntering(CalcKey key) {
    switch (key) {
    case CalcKey::Equals: break;
    case CalcKey::Percent:
        if (TakeValue(mdValue / 100)) {
            mnDisplayMode = DisplayMode::ValueChanged;
        }
        RefreshDisplay();
        break;
    default: CommonHandling(key); break;
    }
}

void CalcMachine::HandleOperationChosen(CalcKey key) {
    // A second operation key replaces the first without computing, so 5 + * 3 multiplies.
    if (IsOperation(key)) {
        whiteKey_ = key;
        mnPendingOp = OperationOf(key);
    } else if (StartsEntry(key)) {
        whiteKey_.reset();
        // The left number must be saved before the new entry overwrites mdValue at the next
        // refresh.
        mdOperand = mdValue;
        StartEntry(key);
        mnState = CalcState::EnteringRight;
    } else if (key == CalcKey::Percent) {
        Beep();
    } else if (key == CalcKey::Equals) {
        whiteKey_.reset();
        mnState = CalcState::ResultShown;
    } else {
        CommonHandling(key);
    }
}

void CalcMachine::HandleEnteringRight(CalcKey key) {
    if (IsOperation(key)) {
        // Chained operations run strictly from left to right: 2 + 3 * 4 = gives 20. Compute must
        // come first, because it uses the old pending operation and then clears it.
        Compute();
        mnPendingOp = OperationOf(key);
        // Compute may have failed; setting the state regardless would hide the error.
        if (mnState != CalcState::Error) {
            mnState = CalcState::OperationChosen;
        }
    } else if (key == CalcKey::Equals) {
        Compute();
        if (mnState != CalcState::Error) {
            mnState = CalcState::ResultShown;
        }
    } else {
        CommonHandling(key);
    }
}

void CalcMachine::HandleResultShown(CalcKey key) {
    if (key == CalcKey::Equals) {
        Compute();
    } else if (StartsEntry(key)) {
        mdOperand = 0;
        StartEntry(key);
        mnState = CalcState::Entering;
    } else if (key == CalcKey::Percent) {
        mnState = CalcState::Entering;
        HandleEntering(key);
    } else {
        // Drops an operation still pending, so that a following "=" leaves the root or reciprocal
        // as it is.
        if (key == CalcKey::SquareRoot || key == CalcKey::Reciprocal) {
            mnPendingOp = PendingOp::None;
        }
        CommonHandling(key);
    }
}

void CalcMachine::HandleError(CalcKey key) {
    if (key == CalcKey::ClearAll || key == CalcKey::ClearEntry) {
        ClearAll();
    } else {
        Beep();
    }
}

void CalcMachine::CommonHandling(CalcKey key) {
    if (IsDigit(key)) {
        AppendDigit(IndexOf(key));
        return;
    }
    if (IsOperation(key)) {
        // The value stays in mdValue for now and moves to mdOperand only when the next entry
        // starts.
        whiteKey_ = key;
        mnPendingOp = OperationOf(key);
        mnState = CalcState::OperationChosen;
        return;
    }
    switch (key) {
    case CalcKey::TotalClear: TotalClear(); break;
    // Sends the text as shown after the previous key, since the refresh for this one has not run
    // yet.
    case CalcKey::ToConverter: converter_.ReceiveCalculatorValue(display_); break;
    case CalcKey::ClearEntry:
        // The operand and operation survive, so 200 + 10, clear entry, 5 = gives 205.
        msEntry.clear();
        mdValue = 0;
        break;
    case CalcKey::Backspace: Backspace(); break;
    case CalcKey::Point:
        if (msEntry.find('.') == std::string::npos) {
            msEntry += '.';
            mnDisplayMode = DisplayMode::EntryChanged;
        } else {
            Beep();
        }
        break;
    case CalcKey::ChangeSign: ChangeSign(); break;
    case CalcKey::SquareRoot:
        if (mdValue < 0) {
            EnterError();
        } else if (TakeValue(std::sqrt(mdValue))) {
            mnDisplayMode = DisplayMode::ValueChanged;
            mnState = CalcState::ResultShown;
        }
        break;
    case CalcKey::Reciprocal:
        if (mdValue == 0) {
            EnterError();
        } else if (TakeValue(1 / mdValue)) {
            mnDisplayMode = DisplayMode::ValueChanged;
            mnState = CalcState::ResultShown;
        }
        break;
    case CalcKey::Percent: Percent(); break;
    case CalcKey::ClearAll: ClearAll(); break;
    default: break;  // "=" in the states that leave it here does nothing more
    }
}

void CalcMachine::TotalClear() {
    converter_.ClearForCalculator();
    display_ = "0";
    // A nested Press takes the ordinary path of the clear key, including its own refresh.
    Press(CalcKey::ClearAll);
}

// Leaves mdValue alone: the empty entry marked as changed makes RefreshDisplay write "0" and read
// the value back from it.
void CalcMachine::ClearAll() {
    msEntry.clear();
    mdOperand = 0;
    mnDisplayMode = DisplayMode::EntryChanged;
    mnPendingOp = PendingOp::None;
    mnState = CalcState::Entering;
}

// So 200 + 10 % gives 220.
void CalcMachine::Percent() {
    if (mnPendingOp != PendingOp::Add && mnPendingOp != PendingOp::Subtract) {
        Beep();
        return;
    }
    // For 200 + 10 this turns 10 into 10 / 100 * 200 = 20, which Compute then adds. The second
    // argument makes a product that underflows to zero an error.
    if (TakeValue(mdValue / 100 * mdOperand, mdValue != 0.0 && mdOperand != 0.0)) {
        Compute();
        if (mnState != CalcState::Error) {
            mnState = CalcState::ResultShown;
        }
    }
    mnPendingOp = PendingOp::None;
}

void CalcMachine::Compute() {
    whiteKey_.reset();
    // Reached by "=" after a finished result: 2 + 3 = = stays at 5.
    if (mnPendingOp == PendingOp::None) {
        mdOperand = 0;
        return;
    }
    const auto result = Apply(mnPendingOp, mdOperand, mdValue);
    if (!result) {
        EnterError();
        return;  // the pending operation stays
    }
    mdOperand = *result;
    mdValue = *result;
    mnDisplayMode = DisplayMode::ValueChanged;
    RefreshDisplay();
    mnPendingOp = PendingOp::None;
}

void CalcMachine::RefreshDisplay() {
    if (mnState != CalcState::Error) {
        if (mnDisplayMode == DisplayMode::ValueChanged) {
            msEntry = StandardNumberText(mdValue);
        } else if (mnDisplayMode == DisplayMode::EntryChanged) {
            if (msEntry.empty()) {
                msEntry = "0";
            }
            TakeValue(LeadingNumber(msEntry));  // digits without end can leave the double range
        }
    }
    // Checked again because TakeValue just above can switch to the error state.
    if (mnState == CalcState::Error) {
        display_ = std::string(kOverflowText);
        return;
    }
    // Without this reset, a later key that changes nothing could read the value again from its
    // shorter text.
    mnDisplayMode = DisplayMode::Nothing;
    display_ = CalcDisplayText(mdValue, msEntry);
}

void CalcMachine::StartEntry(CalcKey key) {
    if (key == CalcKey::Point) {
        msEntry = "0.";
    } else if (key == CalcKey::Backspace) {
        msEntry = "0";
    } else {
        msEntry = std::string(1, static_cast<char>('0' + IndexOf(key)));
    }
    mnDisplayMode = DisplayMode::EntryChanged;
}

void CalcMachine::AppendDigit(int digit) {
    const char typed = static_cast<char>('0' + digit);
    // A lone zero is replaced, not extended: "0" and 7 give "7", "-0" and 5 give "-5".
    if (msEntry == "0") {
        msEntry = std::string(1, typed);
    } else if (msEntry == "-0") {
        msEntry = std::string("-") + typed;
    } else {
        msEntry += typed;
    }
    mnDisplayMode = DisplayMode::EntryChanged;
}

void CalcMachine::ChangeSign() {
    if (msEntry.empty()) {
        msEntry = "0";
    }
    if (msEntry.front() == '-') {
        msEntry.erase(0, 1);
    } else {
        msEntry.insert(msEntry.begin(), '-');
    }
    mnDisplayMode = DisplayMode::EntryChanged;
}

void CalcMachine::Backspace() {
    if (!msEntry.empty()) {
        msEntry.pop_back();
        // Deleting the digit of "-5" would leave a bare sign, so the entry is emptied and shows as
        // "0".
        if (msEntry == "-") {
            msEntry.clear();
        }
    }
    mnDisplayMode = DisplayMode::EntryChanged;
}

// On failure mdValue keeps its old number and the state is already Error, so callers must check
// the result before setting a state of their own.
bool CalcMachine::TakeValue(double value, bool fromNonZeroFactors) {
    if (!IsHeld(value, fromNonZeroFactors)) {
        EnterError();
        return false;
    }
    mdValue = value;
    return true;
}

void CalcMachine::EnterError() {
    mnState = CalcState::Error;
    msEntry = std::string(kOverflowText);
}

}  // namespace quantavo
