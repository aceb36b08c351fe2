// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/Options.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "converter/engine/Format.h"
#include "platform/ProgramInfo.h"

namespace quantavo::cli {

// Turns the command line into ParsedOptions and holds the help text for it. ParseOptions walks the
// arguments once, sorts each into an option or an operand and stops at the first error.
// CheckOperandCount then applies the rule of the chosen mode: a conversion must come down to
// exactly VALUE, FROM and TO, while a list or batch run takes no operands. Type and unit names are
// passed on as typed, without being looked up here; only the accuracy format is checked against
// its range.
const char* const kUsage =
    "usage: quantavo-convert [--type T] [--format N] VALUE FROM [to|in] TO\n"
    "       quantavo-convert [--type T] [--format N] \"VALUE FROM to TO\"\n"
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
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of options\n"
    "Units are matched by name (any letter case) or by an abbreviation that names one\n"
    "unit of the type (exact case first, then any case). Where neither names the pair,\n"
    "other spellings do: ASCII for symbols (degC, C, um, m2, kWh), plurals (feet,\n"
    "inches), a name without its qualifier (mile) and everyday aliases (mph, kph, psi).\n"
    "The converter's messages go to standard error as \"Title: text\"; a line break\n"
    "inside one becomes a blank.\n"
    "Exit status: 0 converted; 1 the converter refused the input (or, with --batch, some\n"
    "line gave no result); 2 a bad command line, type, unit, format or value.\n";

namespace {

// "-40" and "-.5" count as values. "-inf" does not, so as a value it has to follow "--". The cast
// matters because std::isdigit is undefined for a negative char, which a UTF-8 byte can be.
bool LooksLikeValue(std::string_view arg) {
    return arg.size() >= 2 && arg[0] == '-' && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

std::optional<int> ParseFormatIndex(std::string_view text) {
    // At most two digits keeps the sum below at 99 or less, so it cannot overflow. A leading zero
    // is accepted: "07" gives 7.
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        // Signs and blanks fail here as well, so "+5" is refused, not read as 5.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        // "14" goes 0, then 1, then 1 * 10 + 4 = 14.
        value = value * 10 + (c - '0');
    }
    if (value >= kAccuracyFormatCount) {
        return std::nullopt;
    }
    return value;
}

// For errors in the form of the command line. A missing or bad option value sets only the error,
// so no hint to --help follows it.
void WrongShape(ParsedOptions& parsed, std::string error) {
    parsed.error = std::move(error);
    parsed.showHint = true;
}

// Only the word is lower-cased, so the separator must be passed in lower case. The sizes are
// compared first because std::equal reads as many characters from the separator as the word has.
bool IsSeparator(std::string_view word, std::string_view separator) {
    return word.size() == separator.size() &&
           std::equal(word.begin(), word.end(), separator.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Joins the half-open range from..to with single blanks, so a unit typed with several blanks
// between its words comes out with one.
std::string Joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += (i == from ? "" : " ") + words[i];
    }
    return text;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = text.find_first_not_of(" \t"); at != std::string_view::npos;
         at = text.find_first_not_of(" \t", at)) {
        // The last word has no blank after it: find_first_of gives npos, and the minimum turns
        // that into the end of the text.
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// VALUE FROM TO out of "VALUE FROM to TO" (or "in"): the last separator that has units on both
// sides, since a unit's own name may hold "in" ("pica (computer)(1/6 in)"). Without one, two
// words are the units. Empty when the words are no conversion.
std::vector<std::string> ConversionOf(const std::vector<std::string>& words) {
    // Three words are taken as they stand, so in "60 in cm" the "in" is the unit FROM and not a
    // separator.
    if (words.size() == 3) {
        return words;
    }
    // Each "to" is tried before any "in": "5 a to b in c" splits at "to" and gives the units "a"
    // and "b in c", although "in" stands further right.
    for (const std::string_view separator : {"to", "in"}) {
        // With six words, at runs from 4 down to 2, which leaves at least one word for TO after it
        // and one for FROM between it and VALUE.
        for (std::size_t at = words.size() - 2; at >= 2 && at + 1 < words.size(); --at) {
            if (IsSeparator(words[at], separator)) {
                return {words[0], Joined(words, 1, at), Joined(words, at + 1, words.size())};
            }
        }
    }
    return {};
}

// One argument holds the whole conversion; several hold one word or one unit each.
std::vector<std::string> ConversionOperands(const std::vector<std::string>& operands) {
    if (operands.size() == 1) {
        return ConversionOf(Words(operands.front()));
    }
    // Three operands stay untouched, so a quoted unit of several words survives. Fewer than three
    // also pass through and are refused by the count check in CheckOperandCount.
    return operands.size() >= 4 ? ConversionOf(operands) : operands;
}

void SetMode(ParsedOptions& parsed, Mode mode) {
    // Repeating the same mode option is harmless; a different one is refused and leaves the mode
    // as it was.
    if (parsed.options.mode != Mode::Convert && parsed.options.mode != mode) {
        WrongShape(parsed, "--list and --batch cannot be combined");
        return;
    }
    parsed.options.mode = mode;
}

// Takes the value of "--name VALUE" or "--name=VALUE"; false when it is missing.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name, std::string& value) {
    std::string_view arg = args[i];
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        // For "--type=3" the name has 6 characters, so the value starts at 7 and is "3". "--type="
        // is present with an empty value, which differs from a missing one.
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        return false;
    }
    // Moves the caller's index on, so its loop does not read the value again as an argument. The
    // next argument is taken whatever it looks like, even if it starts with "-".
    value = args[++i];
    return true;
}

// The character after the name must be "=" or the end, so "--types" is not mistaken for "--type".
bool IsOption(std::string_view arg, std::string_view name) {
    return arg.starts_with(name) && (arg.size() == name.size() || arg[name.size()] == '=');
}

void CheckOperandCount(ParsedOptions& parsed) {
    const auto count = parsed.options.operands.size();
    switch (parsed.options.mode) {
    case Mode::Convert:
        parsed.options.operands = ConversionOperands(parsed.options.operands);
        if (parsed.options.operands.size() != 3) WrongShape(parsed, "expected VALUE FROM TO");
        break;
    case Mode::List:
    case Mode::Batch:
        if (count != 0) WrongShape(parsed, "unexpected argument '" + parsed.options.operands.front() + "'");
        break;
    case Mode::Help:
    case Mode::Version: break;
    }
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    bool optionsEnded = false;
    // Stopping at the first error keeps a later argument from overwriting its message.
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string_view arg = args[i];
        // An empty argument and a lone "-" are operands too, as they are shorter than two
        // characters.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || LooksLikeValue(arg)) {
            options.operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (platform::IsHelpOption(arg)) {
            options.mode = Mode::Help;
        } else if (platform::IsVersionOption(arg)) {
            // Help wins over version in either order: --version leaves an earlier Help alone, and
            // --help replaces an earlier Version.
            options.mode = options.mode == Mode::Help ? Mode::Help : Mode::Version;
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
            // A missing value and an unusable one both end as no index; present keeps them apart
            // so that the message quotes only a value that was given.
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
    // Help and version ignore operands, so a stray word beside --help does not turn the help into
    // an error.
    if (parsed.error.empty() && options.mode != Mode::Help && options.mode != Mode::Version) {
        CheckOperandCount(parsed);
    }
    return parsed;
}

}  // namespace quantavo::cli
