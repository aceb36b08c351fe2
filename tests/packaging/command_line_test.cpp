// SPDX-License-Identifier: LicenseRef-Quantavo
// Each program of the package answers --help and --version without a display, as GNU
// programs do, and a bad option with one line and a hint; the window without a display says
// so in one line instead of aborting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/engine/Product.h"
#include "tests/support/CaseName.h"
#include "tests/support/ProgramRun.h"

namespace {

using quantavo::testing::ProgramOutputs;

// Runs the package's programs as child processes and compares their exit status, standard output
// and standard error with exact expectations. Rows of kPrograms feed the help and version tests,
// rows of kBadCommandLines feed the usage-error test, and the last test starts the window program
// under several display settings. Each run goes through RunProgram with a QUANTAVO_WINDIR inside a
// temporary directory and with the display variables of kNoDisplay handled first. One further test
// runs nothing and only ties the project version to the one compiled into the converter.
struct Program {
    std::string_view name;  // as the user types it
    const char* path;
};

// The name is part of the expected output as well as the label of the test: the row "setup"
// requires help that starts with "usage: setup" and a version line that starts with "setup
// (Quantavo) ". The paths are macros the build has to define for this file.
const std::vector<Program> kPrograms = {
    {"quantavo", QUANTAVO_PATH},
    {"quantavo-convert", QUANTAVO_CONVERT_PATH},
    {"setuplst-check", SETUPLST_CHECK_PATH},
    {"quantset", QUANTSET_PATH},
    {"setup", LAUNCHER_PATH},
};

// No display of any kind, and no platform chosen: what a shell over ssh or a build chroot has.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};

class ProgramCommandLine : public ::testing::TestWithParam<Program> {
protected:
    // The case's own variables go last, after the bare display names and QUANTAVO_WINDIR. The
    // fixture is built anew for each test, so two programs don't share a directory, but the two
    // runs of the help test do.
    ProgramOutputs Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
        std::vector<std::string> all = kNoDisplay;
        all.push_back("QUANTAVO_WINDIR=" + (dir_.path() / "windir").string());
        all.insert(all.end(), environment.begin(), environment.end());
        return quantavo::testing::RunProgram(GetParam().path, args, all, "", dir_.path());
    }
    [[nodiscard]] std::string Name() const { return std::string(GetParam().name); }

    quantavo::testing::TempDirectory dir_{"command-line"};
};

TEST_P(ProgramCommandLine, HelpGoesToStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const ProgramOutputs run = Run({option});
        EXPECT_EQ(run.status, 0) << option << ": " << run.err;
        EXPECT_TRUE(run.out.starts_with("usage: " + Name())) << option << ": " << run.out;
        EXPECT_NE(run.out.find("--version"), std::string::npos) << option;
        EXPECT_EQ(run.err, "") << option;
    }
}

TEST_P(ProgramCommandLine, VersionIsTheProjectsOne) {
    const ProgramOutputs run = Run({"--version"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The literals around QUANTAVO_PROJECT_VERSION are joined at compile time, so the macro has to
    // be a string literal. The whole output is compared, final newline included.
    EXPECT_EQ(run.out, Name() + " (Quantavo) " QUANTAVO_PROJECT_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// The windows write the version as "v3.00"; it is the same one.
TEST(ProjectVersion, IsTheOneTheWindowsShow) {
    const std::string version = QUANTAVO_PROJECT_VERSION;
    const auto dot = version.find('.');
    // Has to stop the test here: with npos, dot + 1 would wrap to 0 and the minor part would
    // become the whole version.
    ASSERT_NE(dot, std::string::npos);
    std::string minor = version.substr(dot + 1);
    // Pads or cuts to exactly two characters, filling on the right: "3.0" gives "0", then "00",
    // and so "v3.00"; "2.5" would give "v2.50".
    minor.resize(2, '0');
    EXPECT_EQ(quantavo::kVersion, "v" + version.substr(0, dot) + "." + minor);
}

INSTANTIATE_TEST_SUITE_P(Package, ProgramCommandLine, ::testing::ValuesIn(kPrograms), [](const auto& info) {
    std::string name(info.param.name);
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so
    // "quantavo-convert" becomes "quantavo_convert".
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

struct BadCommandLine {
    std::string_view name;
    const char* path;
    std::string_view program;
    std::vector<std::string> args;
    // Held without its newline; the test appends that and the hint built from the program field.
    std::string error;  // the line before the hint
};

// The messages are compared word for word, and the programs differ: the window names the option
// without its dashes, the other two with them.
const std::vector<BadCommandLine> kBadCommandLines = {
    {"window_unknown_option", QUANTAVO_PATH, "quantavo", {"--frobnicate"}, "quantavo: Unknown option 'frobnicate'."},
    {"window_takes_no_argument", QUANTAVO_PATH, "quantavo", {"notes.txt"}, "quantavo: unexpected argument 'notes.txt'"},
    {"converter_unknown_option",
     QUANTAVO_CONVERT_PATH,
     "quantavo-convert",
     {"--frobnicate"},
     "quantavo-convert: unknown option '--frobnicate'"},
    {"list_check_unknown_option",
     SETUPLST_CHECK_PATH,
     "setuplst-check",
     {"--frobnicate", "SETUP.LST"},
     "setuplst-check: unknown option '--frobnicate'"},
};

class ProgramBadCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(ProgramBadCommandLine, SaysWhatAndHintsAtHelp) {
    quantavo::testing::TempDirectory dir("bad-command-line");
    std::vector<std::string> environment = kNoDisplay;
    environment.push_back("QUANTAVO_WINDIR=" + (dir.path() / "windir").string());
    const ProgramOutputs run = quantavo::testing::RunProgram(GetParam().path, GetParam().args, environment, "",
                                                             dir.path());
    // Status 2 is for a wrong command line; a window that finds no display ends with 1, as the
    // last test expects.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              GetParam().error + "\nTry '" + std::string(GetParam().program) + " --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(Package, ProgramBadCommandLine, ::testing::ValuesIn(kBadCommandLines),
                         quantavo::testing::CaseName{});

TEST(ConverterWindow, WithoutADisplaySaysSoInOneLine) {
    quantavo::testing::TempDirectory dir("no-display");
    // Three ways to have no display: nothing set, an X display number with no server expected
    // behind it, and the xcb platform forced onto a socket path that doesn't exist.
    for (const std::vector<std::string>& display :
         {std::vector<std::string>{}, {"DISPLAY=:97"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=/nonexistent/socket:0"}}) {
        std::vector<std::string> environment = {"QUANTAVO_WINDIR=" + (dir.path() / "windir").string()};
        for (const auto& variable : kNoDisplay) {
            const bool overridden = std::any_of(display.begin(), display.end(), [&](const std::string& given) {
                // The "=" keeps a name from matching a longer one that merely starts with it. For
                // {"DISPLAY=:97"} the bare DISPLAY is left out, while the other three names are
                // still passed.
                return given.starts_with(variable + "=");
            });
            if (!overridden) environment.push_back(variable);
        }
        environment.insert(environment.end(), display.begin(), display.end());
        const ProgramOutputs run = quantavo::testing::RunProgram(QUANTAVO_PATH, {}, environment, "", dir.path());
        const std::string shown = ::testing::PrintToString(display);
        EXPECT_EQ(run.status, 1) << shown << ": " << run.err;
        EXPECT_TRUE(run.err.starts_with("quantavo: no display for the window: ")) << shown << ": " << run.err;
        // Exactly one newline means one line; extra output from the toolkit on standard error
        // would fail here.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
