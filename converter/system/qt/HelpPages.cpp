// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/HelpPages.h"

namespace platform {

QUrl UsingHelpUrl() { return QUrl(QStringLiteral("quantavo-help:using")); }

QString UsingHelpPage() {
    return QStringLiteral(
        "<html><head><title>Using Help</title></head><body>"
        "<h1>Using Help</h1>"
        "<p>The help window shows one topic at a time on its right. Underlined words are links: "
        "click one, or move to it with <b>Tab</b> and press <b>Enter</b>, to go to that topic.</p>"
        "<h2>Buttons</h2>"
        "<table>"
        "<tr><td><b>Contents</b></td><td>Shows the list of the main topics.</td></tr>"
        "<tr><td><b>Search</b></td><td>Moves to the keyword box on the left.</td></tr>"
        "<tr><td><b>Back</b></td><td>Returns to the topic you saw before.</td></tr>"
        "<tr><td><b>Using Help</b></td><td>Shows this page.</td></tr>"
        "</table>"
        "<h2>Searching</h2>"
        "<p>Type the first letters of a word into the <b>Keyword</b> box: the list below it shows "
        "the matching keywords. Press <b>Enter</b>, or double-click a keyword, to show its topic.</p>"
        "<h2>Closing help</h2>"
        "<p>Press <b>Esc</b> or close the window. Help also closes when the program ends.</p>"
        "</body></html>");
}

QString MessagePage(const QString& title, const QString& text) {
    return QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace platform
