// SPDX-License-Identifier: LicenseRef-Quantavo
// quantavo-convert: the converter's engine and catalogue from a shell.
#include <cstdio>
#include <string>
#include <vector>

#include "converter/engine/SettingsSchema.h"
#include "converter/engine/UserDefinedStorage.h"
#include "platform/ProgramInfo.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"
#include "platform/WindowsDirectory.h"
#include "tools/quantavo-convert/Batch.h"
#include "tools/quantavo-convert/ConsoleMessageBox.h"
#include "tools/quantavo-convert/Converter.h"
#include "tools/quantavo-convert/Options.h"
#include "tools/quantavo-convert/Session.h"
#include "tools/quantavo-convert/Text.h"
#include "tools/quantavo-convert/UnitIndex.h"

namespace quantavo::cli {

namespace {

// Runs the command line: main parses the options, answers help and version itself, and leaves the
// rest to Run, which builds the settings, session and unit index and then lists, converts once or
// runs a batch. Results go to stdout and explanations to stderr. The status that Run returns is
// provisional until main has flushed stdout, since a failed write can still turn success into
// refusal.
constexpr const char* kProgram = "quantavo-convert";
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // also: the output could not be written
constexpr int kExitBadRequest = 2;

// Returns the exit status as well, so that a caller can explain and leave in one statement.
int Fail(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", kProgram, EscapeControls(reason).c_str());
    return kExitBadRequest;
}

void ListTypes(const UnitIndex& units) {
    for (int type = 0; type < kConvTypeCount; ++type) {
        std::printf("%d\t%s\n", type, units.TypeName(type).c_str());
    }
}

void ListUnits(const UnitIndex& units, int type) {
    const auto& rows = units.Units(type);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::printf("%zu\t%s\t%s\t%s\n", row, rows[row].name.c_str(), rows[row].factor.c_str(),
                    rows[row].abbreviation.c_str());
    }
}

int ConvertOnce(Converter& converter, const std::vector<std::string>& operands) {
    const auto shown = converter.Convert(operands[0], operands[1], operands[2]);
    // The result has two layers. A failed outer one carries a reason and exits with 2; an outer
    // success with nothing inside exits with 1 and prints nothing here.
    if (!shown) {
        return Fail(shown.error());
    }
    if (!*shown) {
        return kExitRefused;
    }
    // The length is passed explicitly, so the text needs no terminating null.
    std::printf("%.*s\n", static_cast<int>((*shown)->size()), (*shown)->data());
    return kExitOk;
}

int Run(const Options& options) {
    // The objects below are declared in order of need: each constructor takes earlier ones, and
    // destruction in reverse order keeps those alive until their users are gone.
    platform::ProfileService profiles;
    platform::ProfileSettings settings(
        profiles, platform::FileInDirectory(platform::WindowsDirectory(), quantavo::kSettingsFileName));
    // A run is one logical read: a save by another program meanwhile never mixes into it.
    const platform::HeldReads oneReading(settings);
    ConsoleMessageBox messages(stderr);
    UserDefinedStorage userDefined(settings, messages);
    Session session(userDefined, settings);
    UnitIndex units(session);

    // Without a type option the scope has all type bits set and type stays -1, which makes List
    // print the types. With type 3 the scope is the single bit 8, and List prints that type's
    // units.
    TypeSet scope = kAllTypes;
    int type = -1;
    if (options.type) {
        const auto found = units.FindType(*options.type);
        if (!found) {
            return Fail(found.error());
        }
        type = *found;
        scope = OnlyType(type);
    }
    if (options.mode == Mode::List) {
        type < 0 ? ListTypes(units) : ListUnits(units, type);
        return kExitOk;
    }
    session.SelectFormat(options.format);
    Converter converter(session, units, messages, scope);
    if (options.mode == Mode::Batch) {
        return RunBatch(converter, messages, stdin, stdout, stderr);
    }
    return ConvertOnce(converter, options.operands);
}

}  // namespace
}  // namespace quantavo::cli

int main(int argc, char** argv) {
    using namespace quantavo::cli;
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        // A bad value gets its one-line explanation; a command line of the wrong shape a hint too.
        Fail(parsed.error);
        if (parsed.showHint) std::fputs(platform::HelpHint(kProgram).c_str(), stderr);
        return kExitBadRequest;
    }
    // Answered before Run, so help and version work without opening the settings or loading the
    // catalogue.
    if (parsed.options.mode == Mode::Help || parsed.options.mode == Mode::Version) {
        const std::string text = parsed.options.mode == Mode::Help ? kUsage : platform::VersionText(kProgram);
        return std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? kExitRefused : kExitOk;
    }
    const int status = Run(parsed.options);
    // A result that never reached its reader is no success (a full disk, a closed pipe).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quantavo-convert: cannot write the output\n");
        // A bad request keeps its status 2 even when the output fails too; 0 and 1 both become 1.
        return status == kExitBadRequest ? status : kExitRefused;
    }
    return status;
}
