#pragma once
// The code of the help and printing module (see PrintHelp.h): the program loads it as a module;
// tests and benchmarks link it in and hand it over with UseLinkedPrintHelp.
#include "converter/system/qt/PrintHelp.h"

namespace quantavo {

platform::IPrintHelp& ModulePrintHelp();

}  // namespace quantavo
