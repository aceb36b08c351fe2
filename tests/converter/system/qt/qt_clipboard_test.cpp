// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "converter/system/qt/QtClipboard.h"

namespace {

// Checks, against Qt's own application clipboard, that text beyond ASCII passes unchanged in both
// directions and that a clipboard holding only binary data reads as an empty string.
TEST(QtClipboard, CarriesUnicodeTextBothWays) {
    platform::QtClipboard clipboard;
    clipboard.SetText("1 ångström = 1E-10 m²");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("1 ångström = 1E-10 m²"));

    QGuiApplication::clipboard()->setText(QString::fromUtf8("−40 °C"));
    EXPECT_EQ(clipboard.Text(), "−40 °C");
}

TEST(QtClipboard, ReadsEmptyWhenTheClipboardHoldsNoText) {
    platform::QtClipboard clipboard;
    auto* data = new QMimeData;
    data->setData("application/octet-stream", QByteArray("\x01\x02", 2));
    // The clipboard takes ownership of the data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(clipboard.Text(), "");
}

}  // namespace
