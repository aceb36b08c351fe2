// SPDX-License-Identifier: LicenseRef-Quantavo
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

#include "setup/system/DesktopMenu.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/support/CaseName.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// An argument and the exact text it must become on an Exec line. The name labels the case in the
// test's name.
struct QuoteCase {
    const char* name;
    const char* argument;
    const char* quoted;
};

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuoting, QuotesWhatTheDesktopWouldSplitOrExpand) {
    EXPECT_EQ(platform::QuoteExecArgument(GetParam().argument), GetParam().quoted);
}

// Blanks, parentheses, quotes, dollars, backslashes and backticks force surrounding quotes, and
// the last four kinds also take a backslash inside them: C:\Q becomes "C:\\Q". A comma needs
// nothing. A percent sign is doubled without quotes, since 100%u would otherwise carry the field
// code %u. The empty argument becomes a pair of quotes, or it would vanish from the line and shift
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecQuoting,
    ::testing::Values(QuoteCase{"PlainPath", "/opt/q/quantavo", "/opt/q/quantavo"},
                      QuoteCase{"Blank", "/opt/my apps/q", "\"/opt/my apps/q\""}, QuoteCase{"Comma", "a,b", "a,b"},
                      QuoteCase{"Parentheses", "q (new)", "\"q (new)\""},
                      QuoteCase{"DoubleQuote", "say \"hi\"", "\"say \\\"hi\\\"\""},
                      QuoteCase{"Dollar", "$HOME", "\"\\$HOME\""}, QuoteCase{"Backslash", "C:\\Q", "\"C:\\\\Q\""},
                      QuoteCase{"Backtick", "`id`", "\"\\`id\\`\""},
                      QuoteCase{"PercentIsNoFieldCode", "100%u", "100%%u"}, QuoteCase{"Empty", "", "\"\""}),
    quantavo::testing::CaseName());

TEST(ExecLineTest, BackslashesAreEscapedOnceMoreForTheFile) {
    // Quoting gives "a\\b"; the string escape of the value doubles each backslash again.
    EXPECT_EQ(platform::ExecLine({"/bin/q", "a\\b"}), "/bin/q \"a\\\\\\\\b\"");
    // The leading blank becomes \s because readers of the file drop blanks after the equals sign.
    // The tab and line break become \t and \n, so the value stays on one line.
    EXPECT_EQ(platform::EscapeDesktopString(" lead\ttab\nline"), "\\slead\\ttab\\nline");
}

// A desktop with one system menu, a mapped C: drive with a program and a text file, and a link
// that writes menus into a scratch directory. Tests that need other places or icons build their
// own link over the same drives. Members are initialised in declaration order, so link_ must stay
// below platform_ and places_, from which it is built.
class DesktopMenuTest : public ::testing::Test {
protected:
    // This body runs after link_ and platform_ exist. The system menu and the C: mapping therefore
    // appear later than both, and the tests rely on them being looked up when a command needs
    // them, not when the objects are made.
    DesktopMenuTest() {
        WriteWholeFile(scratch_.path() / "xdg" / "menus" / "gnome-applications.menu", "<Menu/>");
        // The blank and the parentheses in the folder name make every program path under it need
        // quotes in an Exec line.
        app_ = drives_.Map('C') / "My Apps (new)";
        WriteWholeFile(app_ / "QUANTAVO", "#!/bin/sh\n");
        // The program gets its execute permission, while README.TXT stays a plain document.
        // Entries start the first directly and hand the second to xdg-open.
        fs::permissions(app_ / "QUANTAVO", fs::perms::owner_all);
        WriteWholeFile(app_ / "README.TXT", "read me\r\n");
    }

    // Fills a command by field name and returns what Execute says, so a refusal shows as false.
    // The group file is the same for every command, and fields not set here, such as the
    // arguments, keep their defaults.
    bool Send(platform::ShellVerb verb, std::string group, std::string program, std::string title) {
        platform::ShellCommand command;
        command.verb = verb;
        command.group = group;
        command.groupFile = "QUANTAVO.GRP";
        command.program = program;
        command.title = title;
        return link_.Execute(command);
    }
    // The link must be opened before commands are sent. If the topic is refused, the link is not
    // started at all.
    bool Open() { return link_.SetTopic("PROGMAN|PROGMAN") && link_.StartManualLink(100); }

    quantavo::testing::TempDirectory scratch_{"desktop-menu"};
    quantavo::testing::TempDriveMap drives_;
    std::unique_ptr<platform::DrivePlatform> platform_ = drives_.MakePlatform();
    // Data, configuration and system menu folders all lie in the scratch directory, so the user's
    // own menus are left alone.
    platform::DesktopMenuPlaces places_{
        scratch_.path() / "data", scratch_.path() / "config", {scratch_.path() / "xdg"}, ""};
    // The host folder behind C:\My Apps (new). Commands name files by the drive path, while the
    // entries are expected to hold this host path.
    fs::path app_;
    platform::DesktopMenuLink link_{*platform_, "quantavo", places_};
};

// The icon name, the program looked for beside a help file, and the option put before the help
// file's path. link_ is built without it, so tests of icons or the viewer make a link of their
// own.
const platform::DesktopMenuApplication kApplication{"org.example.Q", "QUANTAVO", "--show-help"};

// The program's icon goes into the user's icon theme, the help file to the help viewer beside
// it, and each entry names an icon.
TEST_F(DesktopMenuTest, ItemsCarryIconsAndTheHelpFileOpensInTheHelpViewer) {
    WriteWholeFile(app_ / "QUANTAVO.HLP", "help");
    WriteWholeFile(app_ / "org.example.Q.svg", "<svg/>");
    WriteWholeFile(app_ / "org.example.Q-48.png", "png 48");
    WriteWholeFile(app_ / "org.example.Q-256.png", "png 256");
    // The size is read from the file name: -48 ends up under 48x48 with the suffix dropped. There
    // is no 17x17 folder to fill, so this file must be passed over without failing the command.
    WriteWholeFile(app_ / "org.example.Q-17.png", "not a theme size");
    platform::DesktopMenuLink link{*platform_, "quantavo", places_, kApplication};
    ASSERT_TRUE(link.SetTopic("PROGMAN|PROGMAN") && link.StartManualLink(100));
    // The positional order is verb, a field left empty in these tests, group, group file, program,
    // arguments and title. Later commands reuse the object and change just the program and title.
    platform::ShellCommand command{platform::ShellVerb::AddItem, "", "", "", "C:\\My Apps (new)\\QUANTAVO", "", "Q"};
    ASSERT_TRUE(link.Execute(command));
    command.program = "C:\\My Apps (new)\\QUANTAVO.HLP";
    command.title = "Q Help";
    ASSERT_TRUE(link.Execute(command));
    command.program = "C:\\My Apps (new)\\README.TXT";
    command.title = "Read Me";
    ASSERT_TRUE(link.Execute(command));

    const auto theme = places_.dataHome / "icons" / "hicolor";
    EXPECT_EQ(ReadWholeFile(theme / "scalable" / "apps" / "org.example.Q.svg"), "<svg/>");
    EXPECT_EQ(ReadWholeFile(theme / "48x48" / "apps" / "org.example.Q.png"), "png 48");
    EXPECT_EQ(ReadWholeFile(theme / "256x256" / "apps" / "org.example.Q.png"), "png 256");
    EXPECT_FALSE(fs::exists(theme / "17x17"));
    // The line break before Icon= ties the match to the start of a line, so the text cannot be
    // found inside another value.
    EXPECT_THAT(ReadWholeFile(link.EntryFile("", "Q")), HasSubstr("\nIcon=org.example.Q\n"));
    const auto help = ReadWholeFile(link.EntryFile("", "Q Help"));
    // The Exec line has three parts: the viewer from the help file's own folder, the option, and
    // the help file. Both paths are quoted separately, because each holds a blank.
    EXPECT_THAT(help, HasSubstr("Exec=\"" + (app_ / "QUANTAVO").string() + "\" --show-help \"" +
                                (app_ / "QUANTAVO.HLP").string() + "\"\n"));
    EXPECT_THAT(help, HasSubstr("\nIcon=help-browser\n"));
    EXPECT_THAT(ReadWholeFile(link.EntryFile("", "Read Me")), HasSubstr("\nIcon=text-x-generic\n"));
}

// Without the viewer beside it, or without icons, the desktop's own choices remain.
TEST_F(DesktopMenuTest, WithoutTheViewerOrIconsTheDesktopsOwnAreUsed) {
    // QUANTAVO does exist on C:, but in another folder. The viewer is thus looked for beside the
    // help file and not across the drive.
    WriteWholeFile(drives_.HostDirectory('C') / "ELSEWHERE" / "QUANTAVO.HLP", "help");
    platform::DesktopMenuLink link{*platform_, "quantavo", places_, kApplication};
    ASSERT_TRUE(link.SetTopic("PROGMAN|PROGMAN") && link.StartManualLink(100));
    platform::ShellCommand command{platform::ShellVerb::AddItem, "", "", "", "C:\\ELSEWHERE\\QUANTAVO.HLP", "", "H"};
    ASSERT_TRUE(link.Execute(command));
    command.program = "C:\\My Apps (new)\\QUANTAVO";
    command.title = "Q";
    ASSERT_TRUE(link.Execute(command));
    EXPECT_THAT(ReadWholeFile(link.EntryFile("", "H")), HasSubstr("Exec=xdg-open "));
    EXPECT_THAT(ReadWholeFile(link.EntryFile("", "Q")), HasSubstr("\nIcon=application-x-executable\n"));
    // With no icon to install, not even the empty theme folder may be left behind.
    EXPECT_FALSE(fs::exists(places_.dataHome / "icons"));
}

// One desktop setup and the merged folder its menu must land in.
struct PrefixCase {
    const char* name;
    const char* prefix;        // the running desktop's XDG_MENU_PREFIX
    bool debianGnome;          // a gnome-applications.menu among the system's menus
    const char* mergedFolder;  // where its menu reader looks
};

// DesktopMenuTest is already a gtest Test, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base.
class MenuPrefix : public DesktopMenuTest, public ::testing::WithParamInterface<PrefixCase> {};

// The submenu lists the items in the order they were added, wherever the desktop looks.
TEST_P(MenuPrefix, TheDesktopsMergedFolderHoldsTheSubmenuInItsOrder) {
    // The fixture has written the GNOME menu, so cases without it swap it for the plain one. Each
    // case then has exactly one system menu file.
    if (!GetParam().debianGnome) {
        fs::remove(scratch_.path() / "xdg" / "menus" / "gnome-applications.menu");
        WriteWholeFile(scratch_.path() / "xdg" / "menus" / "applications.menu", "<Menu/>");
    }
    auto places = places_;
    // The prefix goes into a copy of the places before the link is built from it, which is why
    // link_ cannot serve here.
    places.menuPrefix = GetParam().prefix;
    platform::DesktopMenuLink link{*platform_, "quantavo", places};
    ASSERT_TRUE(link.SetTopic("PROGMAN|PROGMAN") && link.StartManualLink(100));
    platform::ShellCommand command{platform::ShellVerb::CreateGroup, "", "Quantavo", "QUANTAVO.GRP", "", "", ""};
    ASSERT_TRUE(link.Execute(command));
    command.verb = platform::ShellVerb::ShowGroup;
    ASSERT_TRUE(link.Execute(command));
    command.verb = platform::ShellVerb::AddItem;
    // These titles are in neither alphabetical nor reverse order, so a sorted layout would fail
    // the check below.
    for (const char* title : {"Zeta", "Alpha", "Mid"}) {
        command.program = "C:\\My Apps (new)\\README.TXT";
        command.title = title;
        ASSERT_TRUE(link.Execute(command));
    }
    const auto menu = ReadWholeFile(places.configHome / "menus" / GetParam().mergedFolder / "quantavo-quantavo.menu");
    // An entry's file name joins the link's name, the group's stem and the title's stem: quantavo,
    // quantavo and zeta give quantavo-quantavo-zeta.desktop. The merge element comes last, so
    // files not listed by name follow the ordered ones.
    EXPECT_THAT(menu, HasSubstr("<Layout>\n"
                                "      <Filename>quantavo-quantavo-zeta.desktop</Filename>\n"
                                "      <Filename>quantavo-quantavo-alpha.desktop</Filename>\n"
                                "      <Filename>quantavo-quantavo-mid.desktop</Filename>\n"
                                "      <Merge type=\"files\"/>\n    </Layout>"));
    EXPECT_THAT(link.MergedMenuFolders(), ::testing::Contains(places.configHome / "menus" / GetParam().mergedFolder));
    // A link made to the merged folder is the installation's, to be recorded and go with it.
    for (const auto& folder : link.MergedMenuFolders()) {
        if (fs::is_symlink(folder)) {
            EXPECT_THAT(link.FilesWritten(), ::testing::Contains(folder)) << folder;
        }
    }
}

// Without the GNOME menu the prefix picks the folder: lxde- gives lxde-applications-merged and no
// prefix gives applications-merged. With it, the GNOME folder is expected whatever the prefix,
// even for lxde-.
INSTANTIATE_TEST_SUITE_P(Desktops, MenuPrefix,
                         ::testing::Values(PrefixCase{"Plain", "", false, "applications-merged"},
                                           PrefixCase{"Lxde", "lxde-", false, "lxde-applications-merged"},
                                           PrefixCase{"GnomeSession", "gnome-", true, "gnome-applications-merged"},
                                           PrefixCase{"DebianGnomeWithoutPrefix", "", true,
                                                      "gnome-applications-merged"},
                                           PrefixCase{"LxdeOnDebianGnome", "lxde-", true, "gnome-applications-merged"}),
                         quantavo::testing::CaseName());

// A prefixed folder that is a folder of its own gets its own copy; one that is a link is
// written through.
TEST_F(DesktopMenuTest, APrefixedFolderOfItsOwnGetsACopy) {
    // The folder must be there before the group is created, so that the link meets a real
    // directory where it could otherwise place a symbolic link.
    fs::create_directories(places_.configHome / "menus" / "gnome-applications-merged");
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(platform::ShellVerb::CreateGroup, "Quantavo", "", ""));
    // Creating the group already writes the menu, before any item is added. The copy must match
    // the main file byte for byte.
    EXPECT_EQ(ReadWholeFile(places_.configHome / "menus" / "gnome-applications-merged" / "quantavo-quantavo.menu"),
              ReadWholeFile(link_.MergedMenuFile("Quantavo")));
    EXPECT_FALSE(fs::is_symlink(places_.configHome / "menus" / "gnome-applications-merged"));
}

// What a hostile install folder or menu folder holds fails only its own part, and never hangs.
TEST_F(DesktopMenuTest, APlantedFifoIconAndABrokenPrefixedFolderFailOnlyTheirPart) {
    // Opening a FIFO for reading blocks until a writer comes, and none does here. An icon copy
    // that opened it like a regular file would hang the test.
    ASSERT_EQ(::mkfifo((app_ / "org.example.Q-48.png").c_str(), 0600), 0);
    fs::create_directories(places_.configHome / "menus");
    // The link's target does not exist, so nothing can be written through it. Creating the group
    // must still succeed, since the main menu file has its own folder.
    fs::create_directory_symlink(scratch_.path() / "gone", places_.configHome / "menus" / "gnome-applications-merged");
    platform::DesktopMenuLink link{*platform_, "quantavo", places_, kApplication};
    ASSERT_TRUE(link.SetTopic("PROGMAN|PROGMAN") && link.StartManualLink(100));
    platform::ShellCommand command{platform::ShellVerb::CreateGroup, "", "Quantavo", "QUANTAVO.GRP", "", "", ""};
    EXPECT_TRUE(link.Execute(command));
    command.verb = platform::ShellVerb::ShowGroup;
    ASSERT_TRUE(link.Execute(command));
    command.verb = platform::ShellVerb::AddItem;
    command.program = "C:\\My Apps (new)\\QUANTAVO";
    command.title = "Q";
    EXPECT_TRUE(link.Execute(command));
    // The unusable icon costs the entry just its own icon: the item is added with the general one,
    // and the main menu lists it.
    EXPECT_THAT(ReadWholeFile(link.EntryFile("Quantavo", "Q")), HasSubstr("\nIcon=application-x-executable\n"));
    EXPECT_THAT(ReadWholeFile(link.MergedMenuFile("Quantavo")), HasSubstr("<Filename>quantavo-quantavo-q.desktop"));
}

// Each file of the menu is told of before it exists, so that a run killed at any moment has it
// recorded; one the journal refuses is not written.
TEST_F(DesktopMenuTest, EveryFileIsJournalledBeforeItIsWritten) {
    // A real prefixed folder makes the link write a second copy of the menu, which is the third of
    // the four files counted below.
    fs::create_directories(places_.configHome / "menus" / "gnome-applications-merged");
    std::vector<fs::path> journalled;
    std::vector<std::size_t> entrySizes;  // files per journal entry
    // Both links below share this callback and its lists. A path reported twice, or by both links,
    // fails the test.
    const auto journal = [&](const std::vector<fs::path>& files) {
        for (const auto& file : files) {
            // symlink_status does not follow links, so a link already made counts as existing even
            // if its target is missing.
            EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
            EXPECT_THAT(journalled, ::testing::Not(::testing::Contains(file)));  // each once
            journalled.push_back(file);
        }
        entrySizes.push_back(files.size());
        return true;
    };
    // The callback must be set before the first command, or the group's files would be written
    // without being reported.
    link_.JournalWrites(journal);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(platform::ShellVerb::CreateGroup, "Quantavo", "", ""));
    ASSERT_TRUE(Send(platform::ShellVerb::ShowGroup, "Quantavo", "", ""));
    // Adding the item changes the menu that CreateGroup wrote. The menu is not reported again, as
    // the callback would find it existing and already listed.
    ASSERT_TRUE(Send(platform::ShellVerb::AddItem, "Quantavo", "C:\\My Apps (new)\\README.TXT", "Read Me"));
    for (const auto& file : link_.FilesWritten()) {
        EXPECT_THAT(journalled, ::testing::Contains(file));
    }
    EXPECT_EQ(link_.FilesWritten().size(), 4U);  // directory, menu, its copy, the entry

    // The icons of every size come in one entry: a record write each would cost as much again.
    WriteWholeFile(app_ / "org.example.Q.svg", "<svg/>");
    WriteWholeFile(app_ / "org.example.Q-48.png", "png 48");
    WriteWholeFile(app_ / "org.example.Q-256.png", "png 256");
    platform::DesktopMenuLink withIcons{*platform_, "quantavo", places_, kApplication};
    withIcons.JournalWrites(journal);
    ASSERT_TRUE(withIcons.SetTopic("PROGMAN|PROGMAN") && withIcons.StartManualLink(100));
    // Drops the entry sizes from link_, so that the comparison below sees just this one command.
    entrySizes.clear();
    platform::ShellCommand command{platform::ShellVerb::AddItem, "", "", "", "C:\\My Apps (new)\\QUANTAVO", "", "Q"};
    ASSERT_TRUE(withIcons.Execute(command));
    // Three icon files (the scalable one, 48 and 256) are reported together, then the desktop
    // entry alone.
    EXPECT_EQ(entrySizes, (std::vector<std::size_t>{3, 1}));  // the icons, then the entry
    for (const auto& file : withIcons.FilesWritten()) {
        EXPECT_THAT(journalled, ::testing::Contains(file));
    }

    // This replaces the recording callback. A refusal must fail the command and leave no entry
    // behind.
    link_.JournalWrites([](const std::vector<fs::path>&) { return false; });
    EXPECT_FALSE(Send(platform::ShellVerb::AddItem, "Quantavo", "C:\\My Apps (new)\\README.TXT", "Other"));
    EXPECT_FALSE(fs::exists(link_.EntryFile("Quantavo", "Other")));
}

TEST(MenuPlacesTest, APrefixThatCouldLeaveTheMenusFolderIsIgnored) {
    // A prefix becomes part of a file name under the menus folder. The two values with a slash
    // could point elsewhere and are dropped whole, not trimmed. The variable belongs to the whole
    // process, so it is unset after the loop for the tests that follow.
    for (const auto& [value, kept] : {std::pair{"lxde-", "lxde-"}, std::pair{"../x-", ""}, std::pair{"a/b", ""}}) {
        ::setenv("XDG_MENU_PREFIX", value, 1);
        EXPECT_EQ(platform::DesktopMenuPlaces::FromEnvironment().menuPrefix, kept) << value;
    }
    ::unsetenv("XDG_MENU_PREFIX");
}

TEST_F(DesktopMenuTest, GroupAndItemsBecomeAMenuWithEntries) {
    auto& link = link_;
    ASSERT_TRUE(Open());
    platform::ShellCommand group{platform::ShellVerb::CreateGroup, "", "Quantavo & Co", "QUANTAVO.GRP", "", "", ""};
    ASSERT_TRUE(link.Execute(group));
    // ShowGroup makes the group current. The items below name no group and still land in this one.
    group.verb = platform::ShellVerb::ShowGroup;
    ASSERT_TRUE(link.Execute(group));
    // Quotes, percent and dollar signs matter in an Exec line but not in Name, where the title
    // must appear unchanged.
    const std::string title = "Quantavo, \"the\" (converter) 100% $x";
    // The path is in capitals while the folder on disk is not. It must be found regardless of
    // case, and the entry must hold the spelling on disk.
    platform::ShellCommand item{platform::ShellVerb::AddItem, "",   "", "", "C:\\MY APPS (NEW)\\QUANTAVO",
                                "-a \"two words\"",           title};
    ASSERT_TRUE(link.Execute(item));
    item.program = "C:\\My Apps (new)\\README.TXT";
    item.arguments = "";
    item.title = "Read Me";
    ASSERT_TRUE(link.Execute(item));
    link.EndLink();

    const auto entry = ReadWholeFile(link.EntryFile("Quantavo & Co", title));
    EXPECT_THAT(entry, HasSubstr("Name=" + title + "\n"));
    EXPECT_THAT(entry, HasSubstr("Exec=\"" + (app_ / "QUANTAVO").string() + "\" -a \"two words\"\n"));
    // The category ties the entry to its submenu: the link's name followed by the group's stem, so
    // "Quantavo & Co" gives quantavo-co.
    EXPECT_THAT(entry, HasSubstr("Categories=Utility;X-quantavo-quantavo-co;\n"));
    EXPECT_THAT(ReadWholeFile(link.EntryFile("Quantavo & Co", "Read Me")),
                HasSubstr("Exec=xdg-open \"" + (app_ / "README.TXT").string() + "\"\n"));
    // The menu file is XML and needs the ampersand escaped, while the directory file takes it as
    // it is.
    EXPECT_THAT(ReadWholeFile(link.MergedMenuFile("Quantavo & Co")), HasSubstr("<Name>Quantavo &amp; Co</Name>"));
    EXPECT_THAT(ReadWholeFile(link.DirectoryFile("Quantavo & Co")), HasSubstr("Name=Quantavo & Co\n"));

    if (fs::exists("/usr/bin/desktop-file-validate")) {
        // These two are checked because both use the desktop entry format. The merged menu is XML
        // and does not belong to this tool.
        for (const auto& file : {link.EntryFile("Quantavo & Co", title), link.DirectoryFile("Quantavo & Co")}) {
            const auto run = quantavo::testing::RunProgram("/usr/bin/desktop-file-validate", {file.string()}, {}, "",
                                                           scratch_.path());
            EXPECT_EQ(run.status, 0) << file << "\n" << run.out << run.err;
            EXPECT_EQ(run.out + run.err, "") << file << ": not even a hint";
        }
    }
}

// Within a run every item has its own entry, whatever its title; a later run over it takes the
// same names, so its items replace the earlier ones in place.
TEST_F(DesktopMenuTest, ItemsOfOneRunNeverShareAnEntryAndALaterRunReplacesThem) {
    for (int run = 0; run < 2; ++run) {
        // A new link each round stands for a new run: it does not know which items the earlier one
        // added, and finds just the files on disk.
        platform::DesktopMenuLink link{*platform_, "quantavo", places_};
        ASSERT_TRUE(link.SetTopic("PROGMAN|PROGMAN") && link.StartManualLink(100));
        platform::ShellCommand command{platform::ShellVerb::CreateGroup, "", "Quantavo", "QUANTAVO.GRP", "", "", ""};
        ASSERT_TRUE(link.Execute(command));
        command.verb = platform::ShellVerb::ShowGroup;
        ASSERT_TRUE(link.Execute(command));
        // All three titles reduce to the stem read-me, so the second and third entries must get
        // the suffixes -2 and -3.
        for (const auto& [program, title] : {std::pair{"C:\\My Apps (new)\\QUANTAVO", "Read Me"},
                                             std::pair{"C:\\My Apps (new)\\README.TXT", "Read Me"},
                                             std::pair{"C:\\My Apps (new)\\README.TXT", "Read-Me"}}) {
            command.verb = platform::ShellVerb::ReplaceItem;
            command.title = title;
            // In the first round even the second "Read Me" replaces nothing, because the entry
            // there belongs to the same run. In the second round each title finds the entry left
            // by the first.
            EXPECT_EQ(link.Execute(command), run == 1) << "replaces only what an earlier run made";
            command.verb = platform::ShellVerb::AddItem;
            command.program = program;
            ASSERT_TRUE(link.Execute(command));
        }
        link.EndLink();
    }
    const auto entries = places_.dataHome / "applications";
    // Six items were added over two rounds. Three files show that the second round reused the
    // names.
    EXPECT_EQ(std::count_if(fs::directory_iterator(entries), fs::directory_iterator(),
                            [](const auto& file) { return file.path().extension() == ".desktop"; }),
              3);
    // The suffix follows the order of adding: the program first, then the document, then the title
    // with a hyphen.
    EXPECT_THAT(ReadWholeFile(entries / "quantavo-quantavo-read-me.desktop"),
                HasSubstr("Exec=\"" + (app_ / "QUANTAVO").string() + "\"\n"));
    EXPECT_THAT(ReadWholeFile(entries / "quantavo-quantavo-read-me-2.desktop"), HasSubstr("Exec=xdg-open "));
    EXPECT_THAT(ReadWholeFile(entries / "quantavo-quantavo-read-me-3.desktop"), HasSubstr("Name=Read-Me\n"));
}

struct ControlCase {
    const char* name;
    const char* group;
    const char* title;
};

// Combines the menu fixture with a parameter, as MenuPrefix does.
class ControlCharacters : public DesktopMenuTest, public ::testing::WithParamInterface<ControlCase> {};

// No XML menu file or desktop entry can hold them: the command is refused, nothing invalid written.
TEST_P(ControlCharacters, AreRefused) {
    ASSERT_TRUE(Open());
    const bool grouped = Send(platform::ShellVerb::CreateGroup, GetParam().group, "", "");
    // The view compares the characters; comparing the two pointers would compare addresses.
    EXPECT_EQ(grouped, std::string_view(GetParam().group) == "Quantavo");
    EXPECT_EQ(fs::exists(link_.MergedMenuFile(GetParam().group)), grouped);
    // Every case has a control character in its title, even the one about the group, so this
    // command must fail in all of them. The applications folder must not be created either.
    EXPECT_FALSE(Send(platform::ShellVerb::AddItem, "", "C:\\My Apps (new)\\QUANTAVO", GetParam().title));
    EXPECT_FALSE(fs::exists(places_.dataHome / "applications"));
}

// A hex escape takes in every hex digit after it. The letter that follows each one here is not a
// hex digit; a title going on with "a" to "f" would need the literal split.
INSTANTIATE_TEST_SUITE_P(Titles, ControlCharacters,
                         ::testing::Values(ControlCase{"InTheGroup", "Quan\x01tavo", "Quan\x01tavo"},
                                           ControlCase{"InTheTitle", "Quantavo", "Read\x1bMe"},
                                           ControlCase{"Delete", "Quantavo", "Read\x7fMe"},
                                           ControlCase{"LineBreak", "Quantavo", "Read\nMe"}),
                         quantavo::testing::CaseName());

// GLib looks the program up before it expands "%%": a program path holding "%" is started
// through env, which GLib accepts and which passes the path on with its "%".
TEST_F(DesktopMenuTest, AProgramPathWithPercentIsStartedThroughEnv) {
    const auto folder = drives_.HostDirectory('C') / "100% SURE";
    WriteWholeFile(folder / "QUANTAVO", "#!/bin/sh\n");
    fs::permissions(folder / "QUANTAVO", fs::perms::owner_all);
    // env reads a leading operand with an equals sign as a variable setting, so a path holding
    // both "=" and "%" cannot be started this way and the item is refused.
    WriteWholeFile(drives_.HostDirectory('C') / "A=1%" / "QUANTAVO", "#!/bin/sh\n");
    fs::permissions(drives_.HostDirectory('C') / "A=1%" / "QUANTAVO", fs::perms::owner_all);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(platform::ShellVerb::AddItem, "", "C:\\100% SURE\\QUANTAVO", "Quantavo"));
    EXPECT_FALSE(Send(platform::ShellVerb::AddItem, "", "C:\\A=1%\\QUANTAVO", "Other"))
        << "env would take the path for a variable";
    const auto entry = link_.EntryFile("", "Quantavo");
    // The percent sign is doubled in the file, and the blank brings the quotes. The folder on disk
    // has a single one.
    EXPECT_THAT(ReadWholeFile(entry),
                HasSubstr("Exec=env \"" + (drives_.HostDirectory('C') / "100%% SURE").string() + "/QUANTAVO\"\n"));
    const fs::path python = "/usr/bin/python3";
    // The checks above have run by now, so a machine without Python skips just the question to
    // GLib.
    if (!fs::exists(python)) {
        GTEST_SKIP() << "no python3 to ask GLib";
    }
    const auto glib = quantavo::testing::RunProgram(
        python,
        {"-c",
         "import sys, gi\ngi.require_version('Gio', '2.0')\nfrom gi.repository import Gio\n"
         "print(Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).get_commandline())",
         entry.string()},
        {}, "", scratch_.path());
    // GLib gives no application for an entry whose program it cannot find. The script then fails
    // on get_commandline and exits with a status other than zero.
    EXPECT_EQ(glib.status, 0) << glib.err;
}

TEST_F(DesktopMenuTest, ADesktopWithoutAMenuDoesNotAnswer) {
    // The link was built while the menu existed, so the refusal must come from looking again at
    // SetTopic.
    fs::remove_all(scratch_.path() / "xdg");
    EXPECT_FALSE(link_.SetTopic("PROGMAN|PROGMAN"));
    EXPECT_FALSE(link_.StartManualLink(100));
    EXPECT_FALSE(Send(platform::ShellVerb::CreateGroup, "Quantavo", "", ""));
    // Commands sent over a link that never opened must not create even the data folder.
    EXPECT_FALSE(fs::exists(places_.dataHome));
}

TEST_F(DesktopMenuTest, AnItemOutsideTheMappedDrivesIsRefused) {
    ASSERT_TRUE(Open());
    // Q: is not mapped at all, while the next path is on a mapped drive but names no file. Both
    // are refused before the applications folder is made.
    EXPECT_FALSE(Send(platform::ShellVerb::AddItem, "", "Q:\\NOWHERE.EXE", "Nowhere"));
    EXPECT_FALSE(Send(platform::ShellVerb::AddItem, "", "C:\\My Apps (new)\\GONE.TXT", "Gone"));
    EXPECT_FALSE(fs::exists(places_.dataHome / "applications"));
    EXPECT_FALSE(Send(platform::ShellVerb::ShowGroup, "Never Made", "", ""));
}

// Menu folders that cannot even be looked at (links that loop) fail the commands quietly,
// as a desktop without a menu would; nothing throws out to setup.
TEST_F(DesktopMenuTest, MenuFoldersThatLoopFailQuietly) {
    ASSERT_TRUE(Open());
    fs::create_directories(places_.dataHome);
    // A relative target is resolved from the link's own folder, so each of these links points at
    // itself. Looking through it is an error rather than "not found", which the throwing
    // filesystem calls would raise as an exception.
    fs::create_symlink("desktop-directories", places_.dataHome / "desktop-directories");
    fs::create_symlink("applications", places_.dataHome / "applications");
    // Starts as true so that the first check passes just when the command has really returned
    // false.
    bool answered = true;
    EXPECT_NO_THROW(answered = Send(platform::ShellVerb::ShowGroup, "Quantavo", "", ""));
    EXPECT_FALSE(answered);
    EXPECT_NO_THROW(answered = Send(platform::ShellVerb::ReplaceItem, "", "", "Read Me"));
    EXPECT_FALSE(answered);
}

// Letters are lowered, and a run of other characters becomes one hyphen, except at the start,
// where it is dropped: "../../etc/passwd" gives etc-passwd. Bytes outside ASCII count as other
// characters, so the two bytes of an accented letter leave a single hyphen. A title with nothing
// left falls back to "item", so a stem is not empty.
TEST(MenuFileStemTest, TitlesBecomeSafeFileNames) {
    EXPECT_EQ(platform::MenuFileStem("What's New"), "what-s-new");
    EXPECT_EQ(platform::MenuFileStem("../../etc/passwd"), "etc-passwd");
    EXPECT_EQ(platform::MenuFileStem("\xC3\x85ngstr\xC3\xB6m"), "ngstr-m");
    EXPECT_EQ(platform::MenuFileStem("()"), "item");
}

}  // namespace
