// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The help viewer's own pages: how to use help, and the notes it shows instead of a topic.
#include <QString>
#include <QUrl>

namespace platform {

// Help files link to this address to show the page on using help.
QUrl UsingHelpUrl();
QString UsingHelpPage();
// A short page with a heading and one paragraph of plain text.
QString MessagePage(const QString& title, const QString& text);

}  // namespace platform
