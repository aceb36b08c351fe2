// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The command line of quantavo-convert.
#include <optional>
#include <string>
#include <vector>

namespace quantavo::cli {

enum class Mode { Convert, List, Batch, Help, Version };

struct Options {
    Mode mode = Mode::Convert;
    std::optional<std::string> type;  // --type, as typed
    int format = 14;                  // --format, an accuracy format index
    // VALUE FROM TO; a conversion written "VALUE FROM to TO" or as one argument arrives so too.
    std::vector<std::string> operands;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is usable
    // The command line has the wrong shape (not just a bad value): a hint to --help follows.
    bool showHint = false;
};

// Options may stand anywhere before "--". A "-" followed by a digit or "." is a value, not an
// option, so "-40" needs no "--". A conversion may be written as people write it: "60 mph to
// km/h" as one argument or as several, with "to" or "in" between the units.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace quantavo::cli
