// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <vector>

#include "setup/engine/Destination.h"
#include "setup/flow/SetupDialog.h"

namespace setup::flow {

// The disk-space dialog: one row per drive; Install Now (1), Change Drive (2) or Exit Setup.
class frmDskSpace : public SetupDialog {
public:
    frmDskSpace(ISetupUi& ui, const std::string& setupTitle, const std::vector<DiskSpaceRow>& rows, QWidget* parent);
    enum Choice { kInstallNow = 1, kChangeDrive = 2 };
};

}  // namespace setup::flow
