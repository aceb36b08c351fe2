// SPDX-License-Identifier: LicenseRef-Quantavo
// Help pages that must agree with the program: the page of the built-in units, generated at
// build time, lists every unit of the tables; the printing help says what the dialogs offer.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "converter/engine/Fields.h"
#include "converter/engine/UnitTables.h"
#include "converter/system/qt/HelpFile.h"

namespace quantavo {
namespace {

QString HtmlText(const QString& html) {
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .trimmed();
}

// The page of a keyword, as the help file holds it.
QString HelpPage(const char* keyword) {
    const platform::HelpFile file(QStringLiteral(QUANTAVO_TEST_HELP_FILE));
    EXPECT_EQ(file.state(), platform::HelpFile::State::Open) << file.problem().toStdString();
    const QList<platform::HelpTopic> topics = file.TopicsForKeyword(QString::fromLatin1(keyword));
    return topics.isEmpty() ? QString() : QString::fromUtf8(file.PageData(topics.front().url));
}

struct Row {
    QString name;
    QString abbreviation;
    QString factor;
};

// The rows of each type's table, by the type's heading.
std::map<QString, std::vector<Row>> Tables(const QString& page) {
    std::map<QString, std::vector<Row>> tables;
    const QRegularExpression section(QStringLiteral("<h2[^>]*>(.*?)</h2>(.*?)(?=<h2|</body>)"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td></tr>"));
    for (const QRegularExpressionMatch& type : section.globalMatch(page)) {
        auto& rows = tables[HtmlText(type.captured(1)).simplified()];
        for (const QRegularExpressionMatch& unit : row.globalMatch(type.captured(2))) {
            rows.push_back({HtmlText(unit.captured(1)), HtmlText(unit.captured(2)), HtmlText(unit.captured(3))});
        }
    }
    return tables;
}

TEST(HelpUnitsPage, ListsEveryBuiltInUnitWithItsAbbreviationAndFactorInListOrder) {
    const auto tables = Tables(HelpPage("Built-in units"));
    int types = 0;
    for (int type = 0; type < kConvTypeCount; ++type) {
        if (IsUserDefinedType(type)) {
            continue;
        }
        ++types;
        const QString name = QString::fromUtf8(BuiltInTypeName(type).data());
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(tables.contains(name));
        const std::vector<Row>& rows = tables.at(name);
        const auto records = BuiltInUnitRecords(type);
        ASSERT_EQ(rows.size(), records.size());
        for (std::size_t at = 0; at < records.size(); ++at) {
            std::vector<std::string> fields;
            SplitFields(records[at], '|', fields);
            fields.resize(3);
            EXPECT_EQ(rows[at].name.toStdString(), fields[0]);
            EXPECT_EQ(rows[at].abbreviation.toStdString(), fields[2]);
            if (type == ConvType::Temperature) {
                EXPECT_EQ(rows[at].factor, QLatin1String("formula"));
            } else {
                EXPECT_EQ(rows[at].factor.toDouble(), std::strtod(fields[1].c_str(), nullptr)) << fields[0];
            }
        }
    }
    EXPECT_EQ(tables.size(), static_cast<std::size_t>(types));
}

// The help's row of a File menu item of the results window, as text.
QString ResultsFileRow(const char* item) {
    const QString page = HelpPage("Printing results");
    const QRegularExpression row(
        QStringLiteral("<tr><td><b>%1</b></td>(.*?)</tr>").arg(QRegularExpression::escape(item)),
        QRegularExpression::DotMatchesEverythingOption);
    return HtmlText(row.match(page).captured(1)).simplified().toLower();
}

TEST(HelpPrinting, PrintSetupSaysWhatItsDialogOffers) {
    const QString help = ResultsFileRow("Print Setup...");
    ASSERT_FALSE(help.isEmpty());
    QPrinter printer;
    QPageSetupDialog dialog(&printer);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    int offered = 0;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (group->isVisible() && group->isEnabled() && !group->title().isEmpty()) {
            ++offered;
            EXPECT_TRUE(help.contains(group->title().toLower())) << group->title().toStdString();
        }
    }
    EXPECT_GE(offered, 3);  // paper, orientation, margins
    // The page setup dialog has no printer to choose: the help sends the user to Print.
    EXPECT_FALSE(help.contains(QLatin1String("chooses the printer")));
    EXPECT_TRUE(help.contains(QLatin1String("print dialog")));
    dialog.reject();
}

}  // namespace
}  // namespace quantavo
