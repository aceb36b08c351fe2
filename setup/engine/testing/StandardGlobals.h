// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "setup/engine/SetupList.h"

namespace quantavo::testing {

// The run globals of a setup from A:\ into C:\QUANTAVO\, with the list and Windows on W:.
void UseStandardGlobals(setup::InstallGlobals& globals);

}  // namespace quantavo::testing
