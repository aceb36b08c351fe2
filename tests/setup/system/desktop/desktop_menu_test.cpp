#include <sys/stat.h>
#include <sys/wait.h>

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

struct QuoteCase {
    const char* name;
    const char* argument;
    const char* quoted;
};

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuoting, QuotesWhatTheDesktopWouldSplitOrExpand) {
    EXPECT_EQ(platform::QuoteExecArgument(GetParam().argument), GetParam().quoted);
}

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
    EXPECT_EQ(platform::EscapeDesktopString(" lead\ttab\nline"), "\\slead\\ttab\\nline");
}

class DesktopMenuTest : public ::testing::Test {
protected:
    DesktopMenuTest() {
        WriteWholeFile(scratch_.path() / "xdg" / "menus" / "gnome-applications.menu", "<Menu/>");
        app_ = drives_.Map('C') / "My Apps (new)";
        WriteWholeFile(app_ / "QUANTAVO", "#!/bin/sh\n");
        fs::permissions(app_ / "QUANTAVO", fs::perms::owner_all);
        WriteWholeFile(app_ / "README.TXT", "read me\r\n");
    }

    bool Send(platform::ShellVerb verb, std::string group, std::string program, std::string title) {
        platform::ShellCommand command;
        command.verb = verb;
        command.group = group;
        command.groupFile = "QUANTAVO.GRP";
        command.program = program;
        command.title = title;
        return link_.Execute(command);
    }
    bool Open() { return link_.SetTopic("PROGMAN|PROGMAN") && link_.StartManualLink(100); }

    quantavo::testing::TempDirectory scratch_{"desktop-menu"};
    platform::testing::TempDriveMap drives_;
    std::unique_ptr<platform::DrivePlatform> platform_ = drives_.MakePlatform();
    platform::DesktopMenuPlaces places_{
        scratch_.path() / "data", scratch_.path() / "config", {scratch_.path() / "xdg"}};
    fs::path app_;
    platform::DesktopMenuLink link_{*platform_, "quantavo", places_};
};

TEST_F(DesktopMenuTest, GroupAndItemsBecomeAMenuWithEntries) {
    auto& link = link_;
    ASSERT_TRUE(Open());
    platform::ShellCommand group{platform::ShellVerb::CreateGroup, "", "Quantavo & Co", "QUANTAVO.GRP", "", "", ""};
    ASSERT_TRUE(link.Execute(group));
    group.verb = platform::ShellVerb::ShowGroup;
    ASSERT_TRUE(link.Execute(group));
    const std::string title = "Quantavo, \"the\" (converter) 100% $x";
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
    EXPECT_THAT(entry, HasSubstr("Categories=X-quantavo-quantavo-co;\n"));
    EXPECT_THAT(ReadWholeFile(link.EntryFile("Quantavo & Co", "Read Me")),
                HasSubstr("Exec=xdg-open \"" + (app_ / "README.TXT").string() + "\"\n"));
    EXPECT_THAT(ReadWholeFile(link.MergedMenuFile("Quantavo & Co")), HasSubstr("<Name>Quantavo &amp; Co</Name>"));
    EXPECT_THAT(ReadWholeFile(link.DirectoryFile("Quantavo & Co")), HasSubstr("Name=Quantavo & Co\n"));

    if (fs::exists("/usr/bin/desktop-file-validate")) {
        for (const auto& file : {link.EntryFile("Quantavo & Co", title), link.DirectoryFile("Quantavo & Co")}) {
            const auto run = quantavo::testing::RunProgram("/usr/bin/desktop-file-validate", {file.string()}, {}, "",
                                                           scratch_.path());
            EXPECT_EQ(run.status, 0) << file << "\n" << run.out << run.err;
            EXPECT_THAT(run.out + run.err, Not(HasSubstr("error")));
        }
    }
}

TEST_F(DesktopMenuTest, ASecondItemOfTheSameTitleReplacesTheFirstInPlace) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(platform::ShellVerb::CreateGroup, "Quantavo", "", ""));
    ASSERT_TRUE(Send(platform::ShellVerb::ShowGroup, "Quantavo", "", ""));
    EXPECT_FALSE(Send(platform::ShellVerb::ReplaceItem, "", "", "Read Me")) << "nothing to replace yet";
    ASSERT_TRUE(Send(platform::ShellVerb::AddItem, "", "C:\\My Apps (new)\\QUANTAVO", "Read Me"));
    EXPECT_TRUE(Send(platform::ShellVerb::ReplaceItem, "", "", "Read Me"));
    ASSERT_TRUE(Send(platform::ShellVerb::AddItem, "", "C:\\My Apps (new)\\README.TXT", "Read Me"));
    const auto entries = places_.dataHome / "applications";
    EXPECT_EQ(std::distance(fs::directory_iterator(entries), fs::directory_iterator()), 1);
    EXPECT_THAT(ReadWholeFile(link_.EntryFile("Quantavo", "Read Me")), HasSubstr("xdg-open"));
}

TEST_F(DesktopMenuTest, ADesktopWithoutAMenuDoesNotAnswer) {
    fs::remove_all(scratch_.path() / "xdg");
    EXPECT_FALSE(link_.SetTopic("PROGMAN|PROGMAN"));
    EXPECT_FALSE(link_.StartManualLink(100));
    EXPECT_FALSE(Send(platform::ShellVerb::CreateGroup, "Quantavo", "", ""));
    EXPECT_FALSE(fs::exists(places_.dataHome));
}

TEST_F(DesktopMenuTest, AnItemOutsideTheMappedDrivesIsRefused) {
    ASSERT_TRUE(Open());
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
    fs::create_symlink("desktop-directories", places_.dataHome / "desktop-directories");
    fs::create_symlink("applications", places_.dataHome / "applications");
    bool answered = true;
    EXPECT_NO_THROW(answered = Send(platform::ShellVerb::ShowGroup, "Quantavo", "", ""));
    EXPECT_FALSE(answered);
    EXPECT_NO_THROW(answered = Send(platform::ShellVerb::ReplaceItem, "", "", "Read Me"));
    EXPECT_FALSE(answered);
}

TEST(MenuFileStemTest, TitlesBecomeSafeFileNames) {
    EXPECT_EQ(platform::MenuFileStem("What's New"), "what-s-new");
    EXPECT_EQ(platform::MenuFileStem("../../etc/passwd"), "etc-passwd");
    EXPECT_EQ(platform::MenuFileStem("\xC3\x85ngstr\xC3\xB6m"), "ngstr-m");
    EXPECT_EQ(platform::MenuFileStem("()"), "item");
}

}  // namespace
