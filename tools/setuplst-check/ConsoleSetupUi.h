// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup UI of a command-line run: boxes are written to a stream and answered with
// the choice that gives up (Cancel, No, Abort); the end of the run is never confirmed.
#include <ostream>

#include "setup/engine/SetupUi.h"

namespace setuplst_check {

class ConsoleSetupUi : public setup::ISetupUi {
public:
    explicit ConsoleSetupUi(std::ostream& messages) : messages_(messages) {}

    platform::MessageResult ShowMessage(std::string_view text, const setup::MessageStyle& style, std::string_view title,
                                        int textId) override;
    void SetBusyPointer(int) override {}
    setup::Flow<> EndSetup(int exitCode) override;

private:
    std::ostream& messages_;
};

}  // namespace setuplst_check
