// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What the calculator asks of the converter window.
#include <string>

namespace quantavo {

class ICalcConverter {
public:
    virtual ~ICalcConverter() = default;
    // The text becomes the converter's input and is converted with the current type; the
    // converter keeps it as its saved input (SavedInput, SavedInputType).
    virtual void ReceiveCalculatorValue(const std::string& text) = 0;
    // Empties the converter's input and result boxes and sets ClearPending, which the converter
    // acts on at its next activation.
    virtual void ClearForCalculator() = 0;
};

}  // namespace quantavo
