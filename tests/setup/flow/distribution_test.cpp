// SPDX-License-Identifier: LicenseRef-Quantavo
// A distribution laid out as the build lays it out, installed through its first disk's
// launcher as a user would, then the installed converter run from where it landed.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <iostream>

#include <gmock/gmock.h>

#include "setup/system/VersionResource.h"
#include "tests/support/CaseName.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::RunProgram;
using quantavo::testing::WriteWholeFile;
using ::testing::ContainsRegex;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

namespace {

struct DisksCase {
    const char* name;
    const char* disks;
};

class DistributionTest : public ::testing::TestWithParam<DisksCase> {};

const std::string kDocuments = DOCUMENTS_DIR;

// The distribution of the converter and two documents over the given number of disks.
fs::path MakeDistribution(const fs::path& scratch, const char* disks,
                          const std::string& version = QUANTAVO_FILE_VERSION,
                          const fs::path& converter = QUANTAVO_CONVERT_PATH, const std::string& folder = "dist") {
    const auto out = scratch / folder;
    const auto made = RunProgram(MAKE_DISTRIBUTION_PATH,
                                 {out.string(), disks, version, QUANTSET_PATH, LAUNCHER_PATH, "--", converter.string(),
                                  "--", kDocuments + "/README.TXT", kDocuments + "/LICENSE.TXT"},
                                 {}, "", scratch);
    EXPECT_EQ(made.status, 0) << made.err;
    return out;
}

// The scratch machine of a run: its Windows directory and desktop folders; `more` adds to them
// or replaces them.
std::vector<std::string> MachineOf(const fs::path& windows, const fs::path& scratch,
                                   const std::vector<std::string>& more) {
    std::vector<std::string> environment = more;
    const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (const auto& entry : std::initializer_list<std::string>{
             "QUANTAVO_WINDIR=" + windows.string(), "XDG_DATA_HOME=" + (scratch / "data").string(),
             "XDG_CONFIG_HOME=" + (scratch / "config").string(), "XDG_CONFIG_DIRS=" + (scratch / "none").string(),
             std::string("TMP="), std::string("TEMP=")}) {
        if (std::none_of(more.begin(), more.end(), [&](const auto& given) { return name(given) == name(entry); })) {
            environment.push_back(entry);
        }
    }
    return environment;
}

// A program of the first disk, unattended, on the machine of that Windows directory.
quantavo::testing::ProgramOutputs Install(const fs::path& out, const fs::path& windows, const fs::path& scratch,
                                          const char* program = "setup", const std::vector<std::string>& args = {},
                                          std::vector<std::string> more = {}) {
    WriteWholeFile(scratch / "answers.ini", "[Answers]\r\n");
    more.push_back("QUANTSET_ANSWERS=" + (scratch / "answers.ini").string());
    return RunProgram(out / "disk1" / program, args, MachineOf(windows, scratch, more), "", scratch);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// With two disks the largest file, the converter here, is split over both and joined again.
TEST_P(DistributionTest, InstallsThroughItsLauncherAndTheConverterRunsFromItsNewHome) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), GetParam().disks);
    const auto list = ReadWholeFile(out / "disk1" / "SETUP.LST");
    EXPECT_THAT(list, HasSubstr(",quantavo-convert,$(AppPath),,,"));
    EXPECT_THAT(list, HasSubstr(std::string(",") + QUANTAVO_FILE_VERSION + "\r\n"));

    const auto windows = scratch.path() / "windows";
    fs::create_directories(scratch.path() / "c");
    WriteWholeFile(windows / "platform.ini", "[Drives]\nC=" + (scratch.path() / "c").string() + "\n");
    const auto run = Install(out, windows, scratch.path());
    ASSERT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(ReadWholeFile(windows / "SETUP.LST"), list);
    const auto installed = scratch.path() / "c" / "QUANTAVO";
    EXPECT_EQ(ReadWholeFile(installed / "LICENSE.TXT"), ReadWholeFile(kDocuments + "/LICENSE.TXT"));
    const auto converted = RunProgram(installed / "quantavo-convert", {"1", "foot", "meter"},
                                      {"QUANTAVO_WINDIR=" + windows.string()}, "", scratch.path());
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, "0.3048\n");
}

// A user who never ran either program has no Windows directory yet: the launcher makes it.
TEST(FreshMachineTest, InstallsWhereNoWindowsDirectoryIsYet) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), "1");
    const auto windows = scratch.path() / "config" / "quantavo";
    const auto run = Install(out, windows, scratch.path());
    ASSERT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(ReadWholeFile(windows / "SETUP.LST"), ReadWholeFile(out / "disk1" / "SETUP.LST"));
    EXPECT_TRUE(fs::exists(scratch.path() / "data" / "quantavo" / "drive_c" / "QUANTAVO" / "LICENSE.TXT"));
}

// The version setup compares is the one the build wrote into the program: the project's.
TEST(ProgramVersionTest, EveryProgramCarriesTheProjectsVersion) {
    for (const char* program : {QUANTAVO_CONVERT_PATH, QUANTSET_PATH, LAUNCHER_PATH}) {
        const auto info = platform::ReadFixedFileInfo(program);
        ASSERT_TRUE(info.has_value()) << program;
        const auto version = std::to_string(info->fileVersionHigh >> 16) + "." +
                             std::to_string(info->fileVersionHigh & 0xffff) + "." +
                             std::to_string(info->fileVersionLow >> 16) + "." +
                             std::to_string(info->fileVersionLow & 0xffff);
        EXPECT_EQ(version, QUANTAVO_FILE_VERSION) << program;
    }
}

// The same program with an older version in its note: other bytes, a newer date.
fs::path OlderCopyOfTheConverter(const fs::path& scratch) {
    auto bytes = ReadWholeFile(QUANTAVO_CONVERT_PATH);
    const std::string note = std::string("\"version\":\"") + QUANTAVO_FILE_VERSION + "\"";
    const auto at = bytes.find(note);
    EXPECT_NE(at, std::string::npos);
    bytes.replace(at, note.size(), "\"version\":\"0.9.0.0\"");
    const auto older = scratch / "older" / "quantavo-convert";
    WriteWholeFile(older, bytes);
    fs::permissions(older, fs::perms::owner_all);
    return older;
}

// An administrator who runs an old distribution over a newer install keeps the newer program.
TEST(ProgramVersionTest, AnOlderDistributionLeavesTheNewerProgramInstalled) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto newer = MakeDistribution(scratch.path(), "1");
    const auto older = MakeDistribution(scratch.path(), "1", "0.9.0.0", OlderCopyOfTheConverter(scratch.path()), "old");
    const auto windows = scratch.path() / "windows";
    fs::create_directories(scratch.path() / "c");
    WriteWholeFile(windows / "platform.ini", "[Drives]\nC=" + (scratch.path() / "c").string() + "\n");
    const auto installed = scratch.path() / "c" / "QUANTAVO" / "quantavo-convert";

    const auto first = Install(newer, windows, scratch.path());
    ASSERT_EQ(first.status, 6) << first.err;
    ASSERT_EQ(ReadWholeFile(installed), ReadWholeFile(QUANTAVO_CONVERT_PATH));
    const auto second = Install(older, windows, scratch.path());
    EXPECT_EQ(second.status, 6) << second.err;
    EXPECT_EQ(ReadWholeFile(installed), ReadWholeFile(QUANTAVO_CONVERT_PATH));
}

// No display and no answer file: said at once, before the Windows directory or its list is
// touched, instead of an abort that leaves the copied list behind.
TEST(NoDisplayTest, SetupSaysItNeedsADisplayOrAnswersAndLeavesNothingBehind) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), "1");
    const auto windows = scratch.path() / "config" / "quantavo";
    for (const char* program : {"setup", "quantset"}) {
        const auto run = RunProgram(
            out / "disk1" / program, {},
            MachineOf(windows, scratch.path(), {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUANTSET_ANSWERS"}),
            "", scratch.path());
        EXPECT_EQ(run.status, 5) << program << ": " << run.err;
        EXPECT_THAT(run.err, MatchesRegex("Setup Message: Setup needs a display .*QUANTSET_ANSWERS.*\n")) << program;
        EXPECT_THAT(run.out, IsEmpty()) << program;
        EXPECT_FALSE(fs::exists(windows)) << program;
    }
}

// A display that is named but not there: said in one line and the fatal status, not Qt's abort.
TEST(NoDisplayTest, ADisplayThatCannotBeOpenedEndsSetupWithItsFatalStatus) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), "1");
    const auto run = RunProgram(out / "disk1" / "setup", {},
                                MachineOf(scratch.path() / "windows", scratch.path(),
                                          {"DISPLAY=:4711", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUANTSET_ANSWERS"}),
                                "", scratch.path());
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_THAT(run.err,
                HasSubstr("Setup Message: Setup cannot open its windows on this display; nothing was installed.\n"));
    EXPECT_THAT(run.out, IsEmpty());
}

struct BrokenModuleCase {
    const char* name;
    std::function<void(const fs::path& module)> breakIt;
    const char* reason;
};

class BrokenWindowsModule : public ::testing::TestWithParam<BrokenModuleCase> {};

// A run with windows needs the module beside the program: without one that loads it ends at
// once with the fatal status and says why, whatever display it was given.
TEST_P(BrokenWindowsModule, EndsSetupWithItsFatalStatusAndTheReason) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), "1");
    GetParam().breakIt(out / "disk1" / "quantset-windows.so");
    const auto run = RunProgram(out / "disk1" / "setup", {},
                                MachineOf(scratch.path() / "windows", scratch.path(),
                                          {"DISPLAY=:4711", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUANTSET_ANSWERS"}),
                                "", scratch.path());
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_THAT(run.err, MatchesRegex("Setup Message: Setup cannot load its windows: .*" +
                                      std::string(GetParam().reason) + ".*; nothing was installed.\n"));
    EXPECT_THAT(run.out, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BrokenWindowsModule,
    ::testing::Values(BrokenModuleCase{"Missing", [](const fs::path& module) { fs::remove(module); },
                                       "no quantset-windows.so beside it or where it is installed"},
                      BrokenModuleCase{"NotALibrary",
                                       [](const fs::path& module) { WriteWholeFile(module, std::string(4096, 'x')); },
                                       "quantset-windows.so: invalid ELF header"},
                      BrokenModuleCase{"CutShort", [](const fs::path& module) { fs::resize_file(module, 64); },
                                       "disk1/quantset-windows.so: [a-z ]+"},
                      // The loader would map this one and the program die of SIGBUS in it.
                      BrokenModuleCase{"CutShortInItsCode",
                                       [](const fs::path& module) { fs::resize_file(module, 100000); },
                                       "disk1/quantset-windows.so: the file is cut short"}),
    quantavo::testing::CaseName());

// Whoever reads a run's messages from a terminal sees each on standard error with its title,
// also those shown before the list named the application.
TEST(MessagesTest, EveryMessageGoesToStandardErrorWithItsTitle) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeDistribution(scratch.path(), "1");
    const auto windows = scratch.path() / "windows";
    const auto badCommandLine = Install(out, windows, scratch.path(), "quantset", {"one", "two"});
    EXPECT_EQ(badCommandLine.status, 5);
    fs::remove(out / "disk1" / "SETUP.LST");
    const auto noList = Install(out, windows, scratch.path());
    EXPECT_EQ(noList.status, 5);
    for (const auto& run : {badCommandLine, noList}) {
        EXPECT_THAT(run.out, IsEmpty());
        EXPECT_THAT(LinesOf(run.err), Each(MatchesRegex("[A-Z][^:]*: [^ ].*"))) << run.err;
    }
    EXPECT_THAT(badCommandLine.err, HasSubstr("Setup Message: Setup was not completed successfully."));
    EXPECT_THAT(noList.err, ContainsRegex("^Setup Message: cannot read .*SETUP.LST"));
}

// The whole product as the build lays it out, with stand-ins for the converter and its help.
fs::path MakeProductDistribution(const fs::path& scratch) {
    const auto converter = scratch / "bin" / "quantavo";
    WriteWholeFile(converter, "#!/bin/sh\n");
    fs::permissions(converter, fs::perms::owner_all);
    WriteWholeFile(scratch / "bin" / "QUANTAVO.HLP", "help");
    std::vector<std::string> args{(scratch / "product").string(),
                                  "1",
                                  QUANTAVO_FILE_VERSION,
                                  QUANTSET_PATH,
                                  LAUNCHER_PATH,
                                  "--",
                                  converter.string(),
                                  "--",
                                  (scratch / "bin" / "QUANTAVO.HLP").string()};
    for (const char* document : {"README.TXT", "LICENSE.TXT", "ORDER.TXT", "WHATSNEW.TXT"}) {
        args.push_back(kDocuments + "/" + document);
    }
    for (const auto& icon : fs::directory_iterator(ICONS_DIR)) {
        args.push_back(icon.path().string());
    }
    const auto made = RunProgram(MAKE_DISTRIBUTION_PATH, args, {}, "", scratch);
    EXPECT_EQ(made.status, 0) << made.err;
    return scratch / "product";
}

struct MenuCase {
    const char* name;
    const char* prefix;  // XDG_MENU_PREFIX of the running desktop
    const char* reader;  // of tests/setup/flow/list-menu
};

class MenuReaders : public ::testing::TestWithParam<MenuCase> {};

const fs::path kSystemMenu = "/etc/xdg/menus/gnome-applications.menu";

// The submenu and its six items, in the list's order, as two menu readers of Debian build the
// menu of a desktop that reads <prefix>applications.menu; nothing of it left in "Other".
TEST_P(MenuReaders, ShowTheSubmenuWithItsSixItemsInOrder) {
    if (!fs::exists(kSystemMenu) || !fs::exists("/usr/bin/python3")) {
        GTEST_SKIP() << "no GNOME menu or python3 here";
    }
    quantavo::testing::TempDirectory scratch("menu-readers");
    const auto out = MakeProductDistribution(scratch.path());
    const auto menus = scratch.path() / "xdg" / "menus";
    fs::create_directories(menus);
    fs::copy_file(kSystemMenu, menus / (std::string(GetParam().prefix) + "applications.menu"));
    const std::vector<std::string> desktop{"XDG_MENU_PREFIX=" + std::string(GetParam().prefix),
                                           "XDG_CONFIG_DIRS=" + (scratch.path() / "xdg").string()};
    const auto windows = scratch.path() / "config" / "quantavo";
    const auto run = Install(out, windows, scratch.path(), "setup", {}, desktop);
    ASSERT_EQ(run.status, 6) << run.err;

    const auto listed = RunProgram(LIST_MENU_PATH, {GetParam().reader}, MachineOf(windows, scratch.path(), desktop), "",
                                   scratch.path());
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> submenu;
    for (const auto& line : LinesOf(listed.out)) {
        if (line.starts_with("Quantavo/\t")) {
            submenu.push_back(line.substr(line.find('\t') + 1));
        }
        EXPECT_FALSE(line.starts_with("Other/")) << line;
    }
    EXPECT_THAT(submenu, ::testing::ElementsAre("Quantavo", "Quantavo Help", "Read Me", "License Agreement",
                                                "Order Form", "What's New"))
        << listed.out;
    std::cout << "[ " << GetParam().reader << " with XDG_MENU_PREFIX=" << GetParam().prefix << " ] Quantavo/: ";
    for (const auto& item : submenu) {
        std::cout << item << (&item == &submenu.back() ? "\n" : " | ");
    }
    const auto theme = scratch.path() / "data" / "icons" / "hicolor";
    EXPECT_TRUE(fs::exists(theme / "scalable" / "apps" / "org.quantavo.Quantavo.svg"));
    EXPECT_TRUE(fs::exists(theme / "256x256" / "apps" / "org.quantavo.Quantavo.png"));
}

// The files of the machine's folders, without the folders themselves: the menu's standard
// folders are the desktop's, made by whichever program needed them first.
std::map<std::string, std::string> MachineFiles(const fs::path& scratch) {
    std::map<std::string, std::string> files;
    for (const auto* folder : {"c", "windows", "data", "config", "xdg"}) {
        if (!fs::exists(scratch / folder)) {
            continue;
        }
        for (auto& [path, bytes] : quantavo::testing::FolderTree(scratch / folder)) {
            if (bytes != "/") {
                files[std::string(folder) + "/" + path] = std::move(bytes);
            }
        }
    }
    return files;
}

// What the removal takes is the installation's: the menu entries and the icons in the user's
// theme go with the program, and another program's icon stays.
TEST(DistributionRemovalTest, LeavesTheUsersFoldersAsTheyWere) {
    quantavo::testing::TempDirectory scratch("distribution");
    const auto out = MakeProductDistribution(scratch.path());
    const auto windows = scratch.path() / "windows";
    fs::create_directories(scratch.path() / "c");
    WriteWholeFile(windows / "platform.ini", "[Drives]\nC=" + (scratch.path() / "c").string() + "\n");
    WriteWholeFile(scratch.path() / "xdg" / "menus" / "applications.menu", "<Menu/>\n");
    const std::vector<std::string> desktop{"XDG_CONFIG_DIRS=" + (scratch.path() / "xdg").string()};
    WriteWholeFile(scratch.path() / "data" / "icons" / "hicolor" / "48x48" / "apps" / "org.example.Other.png", "png");
    WriteWholeFile(scratch.path() / "data" / "applications" / "org.example.Other.desktop", "[Desktop Entry]\n");
    const auto before = MachineFiles(scratch.path());
    ASSERT_EQ(Install(out, windows, scratch.path(), "setup", {}, desktop).status, 6);
    ASSERT_TRUE(
        fs::exists(scratch.path() / "data" / "icons" / "hicolor" / "48x48" / "apps" / "org.quantavo.Quantavo.png"));

    const auto removed = Install(out, windows, scratch.path(), "quantset",
                                 {"--remove", (scratch.path() / "c" / "QUANTAVO" / "QUANTSET.REC").string()}, desktop);
    ASSERT_EQ(removed.status, 6) << removed.err;
    auto after = MachineFiles(scratch.path());
    // The desktop's menu database, and what the launcher keeps in the Windows directory.
    for (const auto* own : {"data/applications/mimeinfo.cache", "windows/SETUP.LST", "windows/.quantset.lock"}) {
        after.erase(own);
    }
    const auto paths = [](const auto& files) {
        std::vector<std::string> names;
        for (const auto& [path, bytes] : files) {
            names.push_back(path);
        }
        return names;
    };
    EXPECT_EQ(paths(after), paths(before));
    EXPECT_TRUE(after == before) << "a file's bytes changed";
}

INSTANTIATE_TEST_SUITE_P(Desktops, MenuReaders,
                         ::testing::Values(MenuCase{"GnomeMenus_Gnome", "gnome-", "gmenu"},
                                           MenuCase{"GnomeMenus_Lxde", "lxde-", "gmenu"},
                                           MenuCase{"PyXdg_Gnome", "gnome-", "pyxdg"},
                                           MenuCase{"PyXdg_Lxde", "lxde-", "pyxdg"}),
                         quantavo::testing::CaseName());

INSTANTIATE_TEST_SUITE_P(Layouts, DistributionTest,
                         ::testing::Values(DisksCase{"one_disk", "1"}, DisksCase{"two_disks", "2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
