// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "converter/system/DesktopCalculator.h"

namespace quantavo::testing {

// Not installed unless `installed`; once started it counts as running.
class FakeDesktopCalculator : public platform::IDesktopCalculator {
public:
    [[nodiscard]] bool IsRunning() const override { return running; }
    platform::CalculatorStart Start() override {
        if (!installed) return platform::CalculatorStart::NotFound;
        ++starts;
        running = true;
        return platform::CalculatorStart::Started;
    }
    bool installed = true;
    bool running = false;
    int starts = 0;
};

}  // namespace quantavo::testing
