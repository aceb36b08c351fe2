#pragma once
// Process-wide flags through which the converter window and the other windows coordinate.
#include <string>

namespace quantavo {

struct WindowCoordination {
    bool WindowActivated = false;  // until set, nothing moves the keyboard focus
    std::string SavedInput;
    int SavedInputType = -1;
    bool ClearPending = false;
    bool ConvTypeDialogOpen = false;
    bool OnTopActive = false;
};

}  // namespace quantavo
