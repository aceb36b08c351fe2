// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <string>

#include "setup/engine/SetupList.h"
#include "setup/engine/testing/ListFakes.h"

namespace setup {
namespace {

using quantavo::testing::FakeDriveTypes;
using quantavo::testing::TestGlobals;

// Checks how a setup path text is turned into a full path, and how the first fixed drive is
// chosen. The tests share a fixture that pairs sample setup globals with a fake set of drives, and
// they go through Expand, which hands both to ExpandPathMacro at the moment of the call. A test
// can therefore change a global first and see the effect in the result. Tables of text and
// expected path cover the macros and the plain texts, and the fake's query counter shows when
// drives are looked at.
struct MacroCase {
    const char* text;
    const char* expanded;
};

class ExpandPathMacroTest : public ::testing::Test {
protected:
    ExpandPathMacroTest() {
        // Keys count drives from 0 for A:, so D: (3) is the lowest fixed one and $(ProgramFiles)
        // becomes D:\.
        drives.types = {{0, 2}, {2, 4}, {3, 3}, {4, 3}};  // A: removable, C: remote, D: and E: fixed
    }
    std::string Expand(const char* text) { return ExpandPathMacro(text, globals, drives); }

    InstallGlobals globals = TestGlobals();
    FakeDriveTypes drives;
};

TEST_F(ExpandPathMacroTest, EveryMacro) {
    globals.WindowsDir = "W:\\WIN";  // a separator is added where the value lacks one
    // One backslash after the macro is absorbed by the value's own, so "$(AppPath)\SUB" and
    // "$(AppPath)SUB" give the same path. Case in the macro name does not matter.
    const MacroCase cases[] = {
        {"$(AppPath)", "C:\\QUANTAVO\\"},
        {"$(AppPath)\\SUB", "C:\\QUANTAVO\\SUB"},
        {"$(AppPath)SUB", "C:\\QUANTAVO\\SUB"},
        {"$(WinPath)", "W:\\WIN\\"},
        {"$(WinSysPath)", "W:\\SYSTEM\\"},
        {"$(WinSysPathSysFile)", "W:\\SYSTEM\\"},
        {"$(ProgramFiles)\\Quantavo", "D:\\Quantavo"},
        {"$(CommonFiles)\\Shared", "W:\\WIN\\Shared"},
        {"$(CommonFilesSys)", "W:\\SYSTEM\\"},
        {"$(MSDAOPath)", "W:\\WINMSAPPS\\DAO\\"},
        {"$(winsyspath)\\X", "W:\\SYSTEM\\X"},
        {"$(APPPATH)", "C:\\QUANTAVO\\"},
        {"$(WinPath)\\\\TWO", "W:\\WIN\\\\TWO"},  // only one backslash is skipped
    };
    for (const MacroCase& c : cases) {
        EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
    }
}

TEST_F(ExpandPathMacroTest, TextWithoutAKnownMacro) {
    // A relative text goes under the destination, while one with a drive letter or a leading
    // backslash comes back unchanged. An unclosed macro, or one after a blank, counts as relative
    // text.
    const MacroCase cases[] = {
        {"SUB", "C:\\QUANTAVO\\SUB"},
        {"SUB\\DEEPER", "C:\\QUANTAVO\\SUB\\DEEPER"},
        {"", "C:\\QUANTAVO\\"},
        {"D:\\OTHER", "D:\\OTHER"},
        {"d:", "d:"},
        {"\\ROOTED", "\\ROOTED"},
        {"\\\\SERVER\\SHARE", "\\\\SERVER\\SHARE"},
        {"$(Unknown)\\X", "C:\\QUANTAVO\\$(Unknown)\\X"},
        {"$(AppPath", "C:\\QUANTAVO\\$(AppPath"},
        {" $(AppPath)", "C:\\QUANTAVO\\ $(AppPath)"},
    };
    for (const MacroCase& c : cases) {
        EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
    }
}

TEST_F(ExpandPathMacroTest, AppPathBeforeTheDestinationIsKnown) {
    // With no destination, $(AppPath) yields "?" and a relative text stays as it is;
    // $(ProgramFiles) does not depend on it.
    globals.DestDir.clear();
    EXPECT_EQ(Expand("$(AppPath)\\SUB"), "?\\SUB");
    EXPECT_EQ(Expand("QUANTAVO"), "QUANTAVO");
    EXPECT_EQ(Expand("$(ProgramFiles)\\QUANTAVO"), "D:\\QUANTAVO");
}

TEST_F(ExpandPathMacroTest, DrivesAreAskedOnlyForProgramFiles) {
    Expand("$(AppPath)");
    Expand("$(WinPath)");
    EXPECT_EQ(drives.queries, 0);
}

TEST(FirstFixedDriveRoot, FirstFixedLetterElseC) {
    FakeDriveTypes drives;
    EXPECT_EQ(FirstFixedDriveRoot(drives), "C:\\");
    EXPECT_EQ(drives.queries, 26);
    drives.types = {{0, 3}};
    EXPECT_EQ(FirstFixedDriveRoot(drives), "A:\\");
    drives.types = {{25, 3}, {1, 2}, {2, 5}};
    EXPECT_EQ(FirstFixedDriveRoot(drives), "Z:\\");
}

}  // namespace
}  // namespace setup
