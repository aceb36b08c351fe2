#pragma once
#include <cstdio>

#include "tools/quantavo-convert/ConsoleMessageBox.h"
#include "tools/quantavo-convert/Converter.h"

namespace quantavo::cli {

// Converts VALUE<TAB>FROM<TAB>TO lines from `in` to one line each on `out`, streaming: what is
// converted is written out before the next wait for input.
// Returns the exit status: 0 when every line gave a result, else 1.
int RunBatch(Converter& converter, ConsoleMessageBox& messages, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace quantavo::cli
