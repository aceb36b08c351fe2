// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <cstddef>
#include <cstdio>

#include "tools/quantavo-convert/ConsoleMessageBox.h"
#include "tools/quantavo-convert/Converter.h"

namespace quantavo::cli {

// Far beyond any VALUE<TAB>FROM<TAB>TO line; what a longer one would hold is never needed.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// Converts VALUE<TAB>FROM<TAB>TO lines from `in` to one line each on `out`, streaming: what is
// converted is written out before the next wait for input.
// A line longer than kLongestLine bytes is not read into memory: it gets an empty answer and
// one message. Returns the exit status: 0 when every line gave a result, else 1.
int RunBatch(Converter& converter, ConsoleMessageBox& messages, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace quantavo::cli
