// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/HelpFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "converter/system/qt/HelpPages.h"
#include "tests/support/TestFiles.h"

namespace platform {
namespace {

// Checks the built help file against what the program asks of it, and how unusable files are
// reported. Lookups go from a context number or keyword to topics, and from a topic's URL to the
// page's bytes. The link check takes its list of pages from the HTML sources but reads their
// content from the help file, so a page left out is noticed too. The lookups tried on a missing or
// unreadable file give empty lists.
const QString kHelpFile = QStringLiteral(QUANTAVO_TEST_HELP_FILE);

// Pairs a context number with the file name of its page. Several numbers may share a page, as 5270
// and 5280 share results.html.
struct ContextCase {
    int context;
    const char* page;
};

// Every context number the program's windows ask for, and the page that answers it.
constexpr ContextCase kContexts[] = {
    {10, "index.html"},     {5230, "convtype.html"},    {5160, "edit.html"},     {5170, "view.html"},
    {5240, "options.html"}, {5250, "tools.html"},       {5260, "helpmenu.html"}, {5460, "prefs.html"},
    {5120, "results.html"}, {5270, "results.html"},     {5280, "results.html"},  {5290, "results.html"},
    {5300, "results.html"}, {5450, "userdefined.html"},
};

TEST(HelpFile, EveryContextNumberInUseHasItsTopic) {
    const HelpFile file(kHelpFile);
    // If the file did not open, the test stops here with the reader's own message instead of
    // failing at the first lookup without a cause.
    ASSERT_EQ(file.state(), HelpFile::State::Open) << file.problem().toStdString();
    for (const ContextCase& c : kContexts) {
        SCOPED_TRACE(c.context);
        const QList<HelpTopic> topics = file.TopicsForContext(c.context);
        // Fatal on a mismatch, because front() below must not be called on an empty list.
        ASSERT_EQ(topics.size(), 1);
        EXPECT_EQ(topics.front().url.fileName(), QString::fromLatin1(c.page));
        EXPECT_FALSE(file.PageData(topics.front().url).isEmpty());
    }
    EXPECT_TRUE(file.TopicsForContext(4242).isEmpty());
}

TEST(HelpFile, KeywordsFindTheirTopics) {
    const HelpFile file(kHelpFile);
    const std::pair<const char*, const char*> cases[] = {
        {"Always On Top", "options.html"},
        {"Floating Decimal", "prefs.html"},
        {"Paste to Input", "edit.html"},
        {"Conversion Types dialog", "convtype.html"},
    };
    for (const auto& [keyword, page] : cases) {
        const QList<HelpTopic> topics = file.TopicsForKeyword(QString::fromLatin1(keyword));
        ASSERT_FALSE(topics.isEmpty()) << keyword;
        // Only the first topic is compared, so a keyword may lead to further ones.
        EXPECT_EQ(topics.front().url.fileName(), QString::fromLatin1(page)) << keyword;
    }
    EXPECT_TRUE(file.TopicsForKeyword(QStringLiteral("no such keyword")).isEmpty());
}

// A broken link in a topic only shows when someone follows it.
TEST(HelpFile, EveryLinkInTheTopicsLeadsSomewhere) {
    const HelpFile file(kHelpFile);
    ASSERT_EQ(file.state(), HelpFile::State::Open);
    // Serves as a base inside the help file: resolving "edit.html" against it replaces the last
    // path segment and keeps the rest.
    const QUrl base = file.TopicsForContext(10).front().url;
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    const QStringList pages = QDir(QStringLiteral(QUANTAVO_TEST_HELP_SOURCES)).entryList({QStringLiteral("*.html")});
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& page : pages) {
        const QByteArray data = file.PageData(base.resolved(QUrl(page)));
        ASSERT_FALSE(data.isEmpty()) << page.toStdString() << " is not in the help file";
        for (const QRegularExpressionMatch& match : href.globalMatch(QString::fromUtf8(data))) {
            const QUrl link(match.captured(1));
            // The Using Help text does not depend on the help file (the viewer shows it even when
            // that file is missing), so its link is not looked up here.
            if (link == UsingHelpUrl()) {
                continue;
            }
            // A link is relative to the page that holds it. The fragment is dropped because
            // PageData is asked for whole pages: "prefs.html#x" is looked up as prefs.html, and a
            // bare "#x" as the page itself.
            const QUrl target = base.resolved(QUrl(page)).resolved(link.adjusted(QUrl::RemoveFragment));
            EXPECT_FALSE(file.PageData(target).isEmpty())
                << page.toStdString() << " -> " << match.captured(1).toStdString();
        }
    }
}

TEST(HelpFile, AMissingFileIsReportedAsMissing) {
    const QTemporaryDir dir;
    const HelpFile file(dir.filePath(QStringLiteral("QUANTAVO.HLP")));
    EXPECT_EQ(file.state(), HelpFile::State::Missing);
    EXPECT_TRUE(file.TopicsForContext(10).isEmpty());
    EXPECT_TRUE(file.TopicsForKeyword(QStringLiteral("Contents")).isEmpty());
}

TEST(HelpFile, AFileThatIsNoHelpFileIsReportedAsUnreadable) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUANTAVO.HLP"));
    // An array, not a pointer, so that sizeof covers the bytes after the embedded \x00; a C string
    // length would stop at 3.
    static constexpr char kOldWinHelp[] = "?_\x03\x00 an old WinHelp file, not ours";
    // the bytes, without the terminating NUL
    quantavo::testing::WriteWholeFile(path.toStdString(), std::string_view(kOldWinHelp, sizeof kOldWinHelp - 1));
    const HelpFile file(path);
    EXPECT_EQ(file.state(), HelpFile::State::Unreadable);
    EXPECT_TRUE(file.TopicsForContext(10).isEmpty());
}

}  // namespace
}  // namespace platform
