// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The calculator's five-state machine: every key, clicked or typed, goes through Press.
#include <optional>
#include <string>
#include <string_view>

#include "converter/calculator/CalcConverter.h"
#include "converter/calculator/CalcKeys.h"
#include "platform/MessageBox.h"

namespace quantavo {

enum class CalcState : int {
    Entering = 0,         // entering a number (also after a clear)
    OperationChosen = 1,  // an operation key was just pressed
    EnteringRight = 2,    // entering the right operand
    ResultShown = 3,
    Error = 4,  // "Overflow" shown; only CA and CE leave it
};

enum class PendingOp : int { None = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4, Power = 5 };

// What the next display refresh must bring into line.
enum class DisplayMode : int { EntryChanged = 0, ValueChanged = 1, Nothing = 2 };

class CalcMachine {
public:
    // The beep is the platform's warning sound.
    CalcMachine(ICalcConverter& converter, platform::IMessageBox& sound);

    // Runs the handler of the current state with the key, then refreshes the display.
    void Press(CalcKey key);
    // A number from outside (a paste) takes the place of the number being entered, as typing it
    // would; a text that is no number, or any text while "Overflow" is shown, beeps.
    void EnterNumber(std::string_view text);

    [[nodiscard]] const std::string& DisplayText() const { return display_; }
    // The operation key drawn with a white caption; the others are black.
    [[nodiscard]] std::optional<CalcKey> WhiteOperationKey() const { return whiteKey_; }

    [[nodiscard]] CalcState State() const { return mnState; }
    [[nodiscard]] PendingOp Pending() const { return mnPendingOp; }
    [[nodiscard]] const std::string& Entry() const { return msEntry; }
    [[nodiscard]] double Value() const { return mdValue; }
    [[nodiscard]] double Operand() const { return mdOperand; }

private:
    void HandleEntering(CalcKey key);
    void HandleOperationChosen(CalcKey key);
    void HandleEnteringRight(CalcKey key);
    void HandleResultShown(CalcKey key);
    void HandleError(CalcKey key);
    void CommonHandling(CalcKey key);

    void TotalClear();
    void ClearAll();
    void Percent();
    void Compute();
    void RefreshDisplay();
    // A new number starts with the key: "0." for ".", "0" for BS.
    void StartEntry(CalcKey key);
    void AppendDigit(int digit);
    void ChangeSign();
    void Backspace();
    // A value that is neither zero nor a normal double puts the calculator into the error state;
    // so does zero from a product of numbers other than zero.
    bool TakeValue(double value, bool fromNonZeroFactors = false);
    void EnterError();
    void Beep() { sound_.Beep(); }

    ICalcConverter& converter_;
    platform::IMessageBox& sound_;

    std::string msEntry;
    double mdValue = 0.0;
    double mdOperand = 0.0;
    PendingOp mnPendingOp = PendingOp::None;
    CalcState mnState = CalcState::Entering;
    DisplayMode mnDisplayMode = DisplayMode::Nothing;

    std::string display_ = "0";
    std::optional<CalcKey> whiteKey_;
};

// The number at the start of an entry ("12." is 12, "-" and "." alone are 0, "1E-0" is 1);
// beyond the double range it is infinite.
double LeadingNumber(const std::string& entry);

// The display text of a value: its standard number text, with a "-" in front of a zero while a
// negative number is being started.
std::string CalcDisplayText(double value, const std::string& entry);

}  // namespace quantavo
