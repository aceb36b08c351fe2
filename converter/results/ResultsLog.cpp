// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/ResultsLog.h"

#include <algorithm>

#include "converter/results/ResultsTexts.h"

namespace quantavo {

// Builds the texts of the results log and counts characters the way its capacity does.
std::string ResultsEntryText(const ConversionEntry& entry) {
    std::string text;
    text.append("Input: ").append(entry.input).append(" ").append(entry.fromUnit).append(kLineEnd);
    text.append("Result: ").append(entry.result).append(" ").append(entry.toUnit).append(kLineEnd);
    text.append(kLineEnd);
    return text;
}

// "é" is the two bytes C3 A9: C3 is counted and A9 is not, giving one character. CR and LF count
// one each.
std::size_t CharacterCount(std::string_view utf8) {
    // Every byte but the continuation bytes starts a character.
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// An untitled log shows "(Untitled)" whatever gsResultsFileTitle holds.
std::string ResultsWindowTitle(const ResultsLog& log) {
    return std::string(kResultsTitlePrefix) + (log.Untitled() ? std::string(kUntitled) : log.gsResultsFileTitle);
}

}  // namespace quantavo
