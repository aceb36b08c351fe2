// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter as the calculator sees it: records each value sent over and each clearing.
#include <string>
#include <vector>

#include "converter/calculator/CalcConverter.h"

namespace quantavo::testing {

class RecordingConverter : public ICalcConverter {
public:
    void ReceiveCalculatorValue(const std::string& text) override { received.push_back(text); }
    void ClearForCalculator() override { ++clears; }
    std::vector<std::string> received;
    int clears = 0;
};

}  // namespace quantavo::testing
