// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/RunMode.h"

#include <cstdlib>

#include "setup/engine/SetupTexts.h"

namespace setup {

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt opens its windows on the platform QT_QPA_PLATFORM names (offscreen needs no display),
// else on a Wayland or an X display; without any it aborts the program.
bool HasDisplay() { return IsSet("QT_QPA_PLATFORM") || IsSet("WAYLAND_DISPLAY") || IsSet("DISPLAY"); }

}  // namespace

std::string AnswerFileFromEnvironment() { return IsSet(kAnswersVariable) ? std::getenv(kAnswersVariable) : ""; }

RunMode RunModeFromEnvironment() {
    if (!AnswerFileFromEnvironment().empty()) {
        return RunMode::Unattended;
    }
    return HasDisplay() ? RunMode::Windows : RunMode::NoDisplay;
}

void ReportNoDisplay(std::ostream& log) {
    log << LoadText(text::SetupMessage) << ": Setup needs a display for its windows, or an answer file named by "
        << kAnswersVariable << " to install unattended; nothing was installed.\n"
        << std::flush;
}

}  // namespace setup
