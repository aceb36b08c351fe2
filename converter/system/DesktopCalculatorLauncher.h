// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The desktop's calculator stands in for the Windows Calculator.
#include <array>
#include <filesystem>
#include <string_view>

#include "converter/system/DesktopCalculator.h"

namespace platform {

class DesktopCalculatorLauncher : public IDesktopCalculator {
public:
    // In order of preference.
    static constexpr std::array<std::string_view, 6> kPrograms = {"gnome-calculator", "kcalc",         "mate-calc",
                                                                  "galculator",       "qalculate-gtk", "xcalc"};

    // The first of kPrograms found in an absolute directory of $PATH (a relative or empty
    // entry would run whatever the current directory holds); empty when there is none.
    static std::filesystem::path FindProgram();

    // A live process of this user runs that program.
    [[nodiscard]] bool IsRunning() const override;
    // Started in a session of its own, with the program's name as its only argument; a
    // thread reaps it when it ends so that no zombie stays behind.
    CalculatorStart Start() override;
};

}  // namespace platform
