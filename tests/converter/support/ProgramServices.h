// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter program's services made of a set of test doubles.
#include <functional>

#include "converter/shell/Application.h"
#include "converter/system/Settings.h"
#include "tests/converter/support/FakePlatform.h"

namespace quantavo::testing {

// The program's services over the settings given, every other one a double of the set; helpInit
// as the program's entry would bind help, or nothing.
template <typename... Doubles>
PlatformServices ProgramServices(platform::ISettings& settings, FakePlatformWith<Doubles...>& fakes,
                                 std::function<void(QWidget& window)> helpInit = {}) {
    return {settings,          fakes.messages,      fakes.help,   fakes.clipboard, fakes.calculator,
            fakes.systemFacts, std::move(helpInit), &fakes.files, &fakes.printing};
}

}  // namespace quantavo::testing
