// Compiled into each test and benchmark that links quantavo_printhelp_linked: help and printing
// run in process there, without the module file.
#include "converter/results/PrintHelpModule.h"

namespace {

const bool linked = [] {
    platform::UseLinkedPrintHelp(quantavo::ModulePrintHelp());
    return true;
}();

}  // namespace
