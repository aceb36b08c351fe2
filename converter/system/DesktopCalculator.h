// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Stands in for the Windows Calculator: the first desktop calculator found on PATH.
namespace platform {

enum class CalculatorStart { Started, NotFound, Failed };

class IDesktopCalculator {
public:
    virtual ~IDesktopCalculator() = default;
    // A process of the calculator program runs for this user.
    [[nodiscard]] virtual bool IsRunning() const = 0;
    // Started with an argument vector, never through a shell; does not wait for it.
    virtual CalculatorStart Start() = 0;
};

}  // namespace platform
