// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/testing/StandardGlobals.h"

namespace quantavo::testing {

// Overwrites six fields with fixed test values, each directory ending in a backslash, and leaves
// the other fields as they were.
void UseStandardGlobals(setup::InstallGlobals& globals) {
    globals.WindowsDir = "W:\\";
    globals.SystemDir = "W:\\SYSTEM\\";
    globals.ListPath = "W:\\SETUP.LST";
    globals.SourceDir = "A:\\";
    globals.DestDir = "C:\\QUANTAVO\\";
    globals.SetupTitle = "Quantavo Setup";
}

}  // namespace quantavo::testing
