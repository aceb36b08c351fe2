// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Process-wide flags through which the converter window and the other windows coordinate.

namespace quantavo {

struct WindowCoordination {
    bool WindowActivated = false;  // until set, nothing moves the keyboard focus
    bool ClearPending = false;
    bool ConvTypeDialogOpen = false;
    bool OnTopActive = false;
};

}  // namespace quantavo
