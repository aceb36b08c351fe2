// SPDX-License-Identifier: LicenseRef-Quantavo
// Compiled into every test that uses the converter's doubles: a test program lives away from the
// converter program, so the loader is pointed at the build tree's print-and-help module.
#include "converter/printhelp/PrintHelp.h"

namespace {
[[maybe_unused]] const bool kModuleFromBuildTree =
    (quantavo::SetPrintHelpModuleFile(QStringLiteral(QUANTAVO_TEST_PRINT_HELP_MODULE)), true);
}  // namespace
