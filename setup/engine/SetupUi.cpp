#include "setup/engine/SetupUi.h"

namespace setup {

void EndSetupFatally(ISetupUi& ui) {
    ui.EndSetup(kExitFatal);
    throw SetupEnded{kExitFatal};
}

int BusyPointerCount::Apply(int kind) {
    if (kind == kPointerHourglass) {
        ++busyCount_;
    } else if (kind == kPointerDefault) {
        if (busyCount_ > 0) {
            --busyCount_;
        }
    } else {
        return kind;
    }
    return busyCount_ > 0 ? kPointerHourglass : kPointerDefault;
}

}  // namespace setup
