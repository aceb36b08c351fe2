#pragma once
// The command line of quantavo-convert.
#include <optional>
#include <string>
#include <vector>

namespace quantavo::cli {

enum class Mode { Convert, List, Batch, Help };

struct Options {
    Mode mode = Mode::Convert;
    std::optional<std::string> type;  // --type, as typed
    int format = 14;                  // --format, an accuracy format index
    std::vector<std::string> operands;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is usable
    // The command line has the wrong shape (not just a bad value): the usage helps.
    bool showUsage = false;
};

// Options may stand anywhere before "--". A "-" followed by a digit or "." is a value, not an
// option, so "-40" needs no "--".
ParsedOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace quantavo::cli
