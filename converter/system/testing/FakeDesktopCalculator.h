// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "converter/system/DesktopCalculator.h"

namespace platform::testing {

// Not installed unless `installed`; once started it counts as running.
class FakeDesktopCalculator : public IDesktopCalculator {
public:
    [[nodiscard]] bool IsRunning() const override { return running; }
    CalculatorStart Start() override {
        if (!installed) return CalculatorStart::NotFound;
        ++starts;
        running = true;
        return CalculatorStart::Started;
    }
    bool installed = true;
    bool running = false;
    int starts = 0;
};

}  // namespace platform::testing
