// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// How a setup run can go on this machine, settled before anything is written: with windows on
// a display, unattended from an answer file, or not at all. Both the first disk's launcher and
// the setup program ask, so that a run that cannot go on leaves nothing behind.
#include <ostream>
#include <string>

namespace setup {

inline constexpr const char* kAnswersVariable = "QUANTSET_ANSWERS";

enum class RunMode { Windows, Unattended, NoDisplay };

// The answer file QUANTSET_ANSWERS names; empty when it names none.
std::string AnswerFileFromEnvironment();
RunMode RunModeFromEnvironment();
// The message of a run without a display and without answers, as one "Title: text" line.
void ReportNoDisplay(std::ostream& log);

}  // namespace setup
