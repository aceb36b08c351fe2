// SPDX-License-Identifier: LicenseRef-Quantavo
// The help file's sources hold together: every page is in the file, every reference of the
// contents and the keyword index and every link between pages reaches its page and its place
// on it, and the keyword index finds the topics a user looks for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <map>

#include "converter/system/qt/HelpFile.h"
#include "converter/system/qt/HelpPages.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

// Reads the help project and its pages from the source folder and checks that references lead to
// an existing page and place, then looks up keywords in the built help file. ReadProject supplies
// the listed files and references, while ExpectReaches resolves one reference and uses PlacesOn to
// find its fragment. Pages are searched with regular expressions, so an attribute must be written
// in double quotes to be noticed. Folder listings do not descend, so the pages are expected side
// by side in one folder.
const QDir kSources(QStringLiteral(QUANTAVO_TEST_HELP_SOURCES));

// A file that cannot be opened gives an empty string, so it looks like a page with no title,
// places or links.
QString PageText(const QString& name) {
    QFile file(kSources.filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Project {
    QStringList files;
    QStringList refs;  // of the contents and the keywords, fragments included
};

Project ReadProject() {
    QFile file(kSources.filePath(QStringLiteral("quantavo.qhp")));
    // The function returns a value, which rules out the ASSERT macros here, so a failure is
    // recorded and reading goes on.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    Project project;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // Reading the element's text moves the reader to its end tag. Other elements count by
        // their ref attribute alone, whatever their name or depth.
        if (xml.name() == QLatin1String("file")) {
            project.files.append(xml.readElementText());
        } else if (xml.attributes().hasAttribute(QLatin1String("ref"))) {
            project.refs.append(xml.attributes().value(QLatin1String("ref")).toString());
        }
    }
    // A syntax error also ends the loop, so without this check a project cut short would pass as a
    // shorter list.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return project;
}

// The places a page can be linked to: its id attributes.
QSet<QString> PlacesOn(const QString& page) {
    QSet<QString> places;
    // The word boundary keeps "id=" from matching at the end of a longer word such as "valid=".
    const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& match : id.globalMatch(PageText(page))) {
        places.insert(match.captured(1));
    }
    return places;
}

// "page.html#place" (relative to `from`) names a page of the sources and a place on it.
void ExpectReaches(const QString& from, const QString& reference) {
    const QUrl url(reference);
    // A link such as "#place" has an empty path and means a place on the page it stands on.
    const QString page = url.path().isEmpty() ? from : url.path();
    // Leaves only this function, so the caller's loop continues and one run reports every broken
    // reference.
    ASSERT_TRUE(kSources.exists(page)) << from.toStdString() << " -> " << reference.toStdString();
    if (url.hasFragment()) {
        EXPECT_TRUE(PlacesOn(page).contains(url.fragment()))
            << from.toStdString() << " -> " << reference.toStdString() << ": no such place";
    }
}

TEST(HelpSources, EveryPageIsInTheFileAndEveryListedFileExists) {
    const Project project = ReadProject();
    // Other kinds of file, such as images, may lie in the folder without being listed. The second
    // loop covers listed files of every kind.
    const QStringList pages = kSources.entryList({QStringLiteral("*.html"), QStringLiteral("*.css")});
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& page : pages) {
        EXPECT_TRUE(project.files.contains(page)) << page.toStdString() << " is not listed";
    }
    for (const QString& file : project.files) {
        EXPECT_TRUE(kSources.exists(file)) << file.toStdString();
    }
}

TEST(HelpSources, ContentsAndKeywordsReachTheirPlaces) {
    const Project project = ReadProject();
    // A lower bound, so that a reader that finds few references or none does not let the loop
    // below pass unnoticed.
    ASSERT_GT(project.refs.size(), 50);
    for (const QString& ref : project.refs) {
        ExpectReaches(QStringLiteral("quantavo.qhp"), ref);
    }
}

TEST(HelpSources, LinksBetweenPagesReachTheirPlaces) {
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const QString& page : kSources.entryList({QStringLiteral("*.html")})) {
        const QString text = PageText(page);
        EXPECT_TRUE(text.contains(QLatin1String("<title>")) && text.contains(QLatin1String("<h1>")))
            << page.toStdString();
        for (const QRegularExpressionMatch& match : href.globalMatch(text)) {
            const QString link = match.captured(1);
            // These two targets are not followed. Other links go through ExpectReaches, so a new
            // target outside the sources would need an exception here.
            if (QUrl(link) == platform::UsingHelpUrl() || link == QLatin1String("style.css")) {
                continue;
            }
            ExpectReaches(page, link);
        }
    }
}

// Every topic can be reached from the contents page, at most two links away.
TEST(HelpSources, EveryTopicCanBeReachedFromTheContents) {
    // The match stops at ".html" and drops a fragment, so "formats.html#place" counts as
    // formats.html. Links within a page do not match.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]+\\.html)"));
    QSet<QString> reached{QStringLiteral("index.html")};
    for (int step = 0; step < 2; ++step) {
        // Walking a copy keeps the inserts away from the set being iterated and limits each pass
        // to one link: the first adds what index.html links to, the second what those pages link
        // to.
        const QSet<QString> from = reached;
        for (const QString& page : from) {
            for (const QRegularExpressionMatch& match : href.globalMatch(PageText(page))) {
                reached.insert(match.captured(1));
            }
        }
    }
    for (const QString& page : kSources.entryList({QStringLiteral("*.html")})) {
        EXPECT_TRUE(reached.contains(page)) << page.toStdString();
    }
}

struct KeywordCase {
    const char* name;
    const char* keyword;
    const char* page;
};

class HelpKeywords : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(HelpKeywords, TheIndexFindsTheTopic) {
    const platform::HelpFile file(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    ASSERT_EQ(file.state(), platform::HelpFile::State::Open) << file.problem().toStdString();
    const QList<platform::HelpTopic> topics = file.TopicsForKeyword(QString::fromUtf8(GetParam().keyword));
    ASSERT_FALSE(topics.isEmpty());
    // Only the first topic found is compared, by file name, so the place on the page is left out.
    EXPECT_EQ(topics.front().url.fileName(), QString::fromLatin1(GetParam().page));
    EXPECT_FALSE(file.PageData(topics.front().url).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Topics, HelpKeywords,
                         ::testing::Values(KeywordCase{"factor", "Factor", "userdefined.html"},
                                           KeywordCase{"base_unit", "Base unit", "userdefined.html"},
                                           KeywordCase{"settings_file", "quantavo.ini", "settingsfile.html"},
                                           KeywordCase{"settings_folder", "QUANTAVO_WINDIR", "settingsfile.html"},
                                           KeywordCase{"quick_rhythm", "Quick rhythm", "keyboard.html"},
                                           KeywordCase{"function_keys", "Function keys", "keyboard.html"},
                                           KeywordCase{"accuracy", "Accuracy format", "formats.html"},
                                           KeywordCase{"display_overflow", "Display Overflow", "formats.html"},
                                           KeywordCase{"calculator", "To Converter", "calculator.html"},
                                           KeywordCase{"printing", "Printing results", "results.html"},
                                           KeywordCase{"unsaved_results", "Unsaved results", "results.html"},
                                           KeywordCase{"about_box", "About Quantavo", "about.html"}),
                         testing::CaseName());

}  // namespace
}  // namespace quantavo
