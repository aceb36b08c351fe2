// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/DriveText.h"
#include "platform/TextCase.h"

#include <gtest/gtest.h>

#include "setup/system/Drives.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::drive_text;
using namespace platform::text;

struct CaseFoldCase {
    const char* a;
    const char* b;
    bool equal;
};

// Names compare as Windows compares them in its own character set: the letters of
// Windows-1252 have their small forms, everything else stands as it is.
TEST(DriveTextCase, LettersOfTheWindowsCharacterSetMatchTheirSmallForms) {
    const CaseFoldCase cases[] = {
        {"QUANTAVO.EXE", "quantavo.exe", true},
        {"MÜNZEN.DAT", "münzen.dat", true},
        {"ÉTÉ À ÇA", "été à ça", true},
        {"ŠKODA ŒUVRE ŽIVOT", "škoda œuvre život", true},
        {"ŸVES", "ÿves", true},
        {"ÀÞ", "àþ", true},
        {"×", "÷", false},      // signs, not letters
        {"ß", "SS", false},     // no expansion
        {"Ä", "A", false},      // accents count
        {"ЖУК", "жук", false},  // beyond the Windows character set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal);
        EXPECT_EQ(EqualsIgnoringCase(c.b, c.a), c.equal);
        EXPECT_EQ(Lowered(c.a) == Lowered(c.b), c.equal);
        EXPECT_EQ(Lowered(c.a).size(), std::string_view(c.a).size());
    }
    EXPECT_TRUE(ContainsIgnoringCase("C:\\PROGRAMME\\ÄRGER\\", "\\ärger\\"));
    EXPECT_TRUE(StartsWithIgnoringCase("ÜBERSICHT.TXT", "über"));
    EXPECT_FALSE(ContainsIgnoringCase("C:\\APPS", "ä"));
}

TEST(DriveTextCase, AccentedNamesResolveToTheFileOnDisk) {
    quantavo::testing::TempDriveMap map;
    const fs::path folder = map.HostDirectory('C') / "Übungen";
    fs::create_directories(folder);
    quantavo::testing::WriteWholeFile(folder / "größe.txt", "x");
    const auto drives = map.MakePlatform();
    EXPECT_EQ(*drives->HostPath("C:\\ÜBUNGEN\\GRÖßE.TXT"), folder / "größe.txt");
    EXPECT_TRUE(drives->PathOpensAsFile("c:\\übungen\\Größe.txt"));
}

}  // namespace
