#pragma once
#include <cstdio>

#include "tools/quantavo-convert/ConsoleMessageBox.h"
#include "tools/quantavo-convert/Converter.h"

namespace quantavo::cli {

// Converts VALUE<TAB>FROM<TAB>TO lines from `in` to one line each on `out`, streaming.
// Returns the exit status: 0 when every line gave a result, else 1.
int RunBatch(Converter& converter, ConsoleMessageBox& messages, std::FILE* in, std::FILE* out,
             std::FILE* err);

}  // namespace quantavo::cli
