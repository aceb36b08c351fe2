// The entry the program looks up once it has loaded the help and printing module.
#include "converter/results/PrintHelpModule.h"

extern "C" __attribute__((visibility("default"))) platform::IPrintHelp* quantavo_print_help() {
    return &quantavo::ModulePrintHelp();
}
