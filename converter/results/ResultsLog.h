// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The results log: state kept for the whole run, whether or not its window is loaded.
#include <cstddef>
#include <string>
#include <string_view>

namespace quantavo {

// Characters the log holds at most; a line break (CR LF) counts as two.
inline constexpr std::size_t kResultsCapacity = 30000;
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kUntitled = "(Untitled)";

// Twips; recorded whenever the window is moved or resized in the normal state.
struct NormalGeometry {
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;
};

struct ResultsLog {
    std::string gsResultsText;  // UTF-8, lines separated by CR LF
    bool gbResultsChanged = false;
    std::string gsResultsFileName;  // full path, "(Untitled)" or empty
    std::string gsResultsFileTitle;
    bool gbMainWindowAsked = false;
    NormalGeometry normal;

    [[nodiscard]] bool Untitled() const { return gsResultsFileName.empty() || gsResultsFileName == kUntitled; }
};

// What the main window hands over for one entry: the boxes and the unit names as shown.
struct ConversionEntry {
    std::string input;
    std::string fromUnit;
    std::string result;
    std::string toUnit;
};

enum class AppendOutcome { BoxEmpty, Full, Appended };

// "Input: <input> <from>" CR LF "Result: <result> <to>" CR LF CR LF.
std::string ResultsEntryText(const ConversionEntry& entry);

// Characters of a UTF-8 text, as the capacity counts them.
std::size_t CharacterCount(std::string_view utf8);

// "Quantavo Results - " and the file title, or "(Untitled)".
std::string ResultsWindowTitle(const ResultsLog& log);

}  // namespace quantavo
