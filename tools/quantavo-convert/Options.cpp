/*
 * Turns the argument list into a ParsedOptions in one pass from left to right, then checks the
 * number of operands against the chosen mode. The helpers write into the same ParsedOptions, and a
 * non-empty error ends the pass, so the first problem found is the one reported. Errors about the
 * shape of the command line go through WrongShape, which also asks for the usage text; a missing
 * or bad option value sets the error alone.
 */
#include "tools/quantavo-convert/Options.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "converter/engine/Format.h"

namespace quantavo::cli {

const char* const kUsage =
    "usage: quantavo-convert [--type T] [--format N] VALUE FROM TO\n"
    "       quantavo-convert --list [--type T]\n"
    "       quantavo-convert --batch [--type T] [--format N] < lines\n"
    "\n"
    "Converts VALUE from unit FROM to unit TO and prints the result as the converter\n"
    "window shows it.\n"
    "  --type T    conversion type: index 0-19 or name (any letter case); without it,\n"
    "              the one type that has both units\n"
    "  --format N  accuracy format 0-14 (default 14, Floating Decimal)\n"
    "  --list      list the types, or with --type the units of one type\n"
    "              (row, name, factor, abbreviation; tab-separated)\n"
    "  --batch     read VALUE<TAB>FROM<TAB>TO lines from standard input and write one\n"
    "              line each: the result, or an empty line (the reason goes to standard\n"
    "              error as \"line K: ...\")\n"
    "  --          end of options\n"
    "Units are matched by name (any letter case) or by an abbreviation that names one\n"
    "unit of the type (exact case first, then any case). The converter's messages go to\n"
    "standard error as \"Title: text\"; a line break inside one becomes a blank.\n"
    "Exit status: 0 converted; 1 the converter refused the input (or, with --batch, some\n"
    "line gave no result); 2 a bad command line, type, unit, format or value.\n";

namespace {

// "-40" and "-.5" count as values, "-h" does not. The size test comes first because arg[1] is
// read; the cast is needed because isdigit is undefined for negative char values.
bool LooksLikeValue(std::string_view arg) {
    return arg.size() >= 2 && arg[0] == '-' && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

// Accepts one or two digits and nothing else, so signs and blanks fail. The length limit keeps the
// sum at 99 or less, which rules out overflow: "14" goes 1, then 1 * 10 + 4 = 14, and "07" gives
// 7.
std::optional<int> ParseFormatIndex(std::string_view text) {
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value >= kAccuracyFormatCount) {
        return std::nullopt;
    }
    return value;
}

void WrongShape(ParsedOptions& parsed, std::string error) {
    parsed.error = std::move(error);
    parsed.showUsage = true;
}

// Repeating the same mode is harmless; only a switch away from a mode already chosen is an error.
void SetMode(ParsedOptions& parsed, Mode mode) {
    if (parsed.options.mode != Mode::Convert && parsed.options.mode != mode) {
        WrongShape(parsed, "--list and --batch cannot be combined");
        return;
    }
    parsed.options.mode = mode;
}

// Takes the value of "--name VALUE" or "--name=VALUE"; false when it is missing.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name, std::string& value) {
    std::string_view arg = args[i];
    // IsOption has already matched the name, so only the character after it needs a look.
    // "--type=3" yields "3", and "--type=" yields an empty value that still counts as present.
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        return false;
    }
    // Moves the caller's loop index too, so the value is not parsed again as an argument of its
    // own. It is taken whatever it looks like, even with a leading "-".
    value = args[++i];
    return true;
}

// The character after the name must be "=" or absent, so "--types" is not mistaken for "--type"
// and ends up as an unknown option.
bool IsOption(std::string_view arg, std::string_view name) {
    return arg.starts_with(name) && (arg.size() == name.size() || arg[name.size()] == '=');
}

void CheckOperandCount(ParsedOptions& parsed) {
    const auto count = parsed.options.operands.size();
    switch (parsed.options.mode) {
    case Mode::Convert:
        if (count != 3) WrongShape(parsed, "expected VALUE FROM TO");
        break;
    case Mode::List:
    case Mode::Batch:
        if (count != 0) WrongShape(parsed, "unexpected argument '" + parsed.options.operands.front() + "'");
        break;
    case Mode::Help: break;
    }
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string_view arg = args[i];
        // Must come before the option tests, so that negative numbers and everything after "--"
        // become operands. A lone "-" and an empty argument are operands too.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || LooksLikeValue(arg)) {
            options.operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.mode = Mode::Help;
        } else if (arg == "--list") {
            SetMode(parsed, Mode::List);
        } else if (arg == "--batch") {
            SetMode(parsed, Mode::Batch);
        } else if (IsOption(arg, "--type")) {
            std::string value;
            if (!TakeValue(args, i, "--type", value)) {
                parsed.error = "--type needs a type index or name";
            } else {
                options.type = value;
            }
        } else if (IsOption(arg, "--format")) {
            std::string value;
            const bool present = TakeValue(args, i, "--format", value);
            // Empty both for a missing value and for a malformed one; `present` tells them apart
            // in the message.
            const auto index = present ? ParseFormatIndex(value) : std::nullopt;
            if (!index) {
                parsed.error = "--format needs an accuracy format index 0-14" +
                               (present ? ", not '" + value + "'" : std::string());
            } else {
                options.format = *index;
            }
        } else {
            WrongShape(parsed, "unknown option '" + std::string(arg) + "'");
        }
    }
    // Skipped after an error, which the count check could otherwise overwrite, and for help, which
    // accepts any operands.
    if (parsed.error.empty() && options.mode != Mode::Help) {
        CheckOperandCount(parsed);
    }
    return parsed;
}

}  // namespace quantavo::cli
