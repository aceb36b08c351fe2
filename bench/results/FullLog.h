// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A results log as the converter writes it, cut at `characters`.
#include <string>

#include "converter/results/ResultsLog.h"

namespace quantavo::bench {

inline std::string LogOf(std::size_t characters) {
    std::string text;
    for (int n = 1; text.size() < characters; ++n) {
        text += ResultsEntryText({std::to_string(n) + ".5", "foot", std::to_string(n * 0.3048), "meter"});
    }
    text.resize(characters);
    return text;
}

}  // namespace quantavo::bench
