// SPDX-License-Identifier: LicenseRef-Quantavo
// What a start builds: the converter window alone; the preferences dialog, made later, still
// shows what the settings held.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <string>
#include <vector>

#include "converter/settings/dfrmPrefs.h"
#include "tests/converter/support/RunningConverter.h"

namespace quantavo {
namespace {

// Starts the converter through the shared fixture and looks at which widgets exist before anything
// has been opened. One fixture runs over empty settings and checks top-level windows, menus and a
// button icon. The other presets stored values first and compares the running converter with a
// preferences dialog created on demand. The presets have to be in place before the base SetUp,
// because that call builds and starts the program over the same settings object.
class ConverterStart : public testing::RunningConverter {};

TEST_F(ConverterStart, BuildsNoWindowButTheConverter) {
    std::vector<std::string> others;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A QMenu is a popup window of its own even when it has a parent, so topLevelWidgets()
        // lists it and it has to be let through.
        if (window != &Window() && qobject_cast<QMenu*>(window) == nullptr) {
            others.push_back(window->metaObject()->className() + std::string(" ") + window->objectName().toStdString());
        }
    }
    EXPECT_THAT(others, ::testing::IsEmpty());
}

// The pop-up menus come with their first opening, the compact layout's button picture with that
// layout: a start has had neither.
TEST_F(ConverterStart, BuildsNeitherPopUpMenuNorTheHiddenButtonsPicture) {
    EXPECT_EQ(Window().findChild<QMenu*>(QStringLiteral("mnuBar110")), nullptr);
    EXPECT_EQ(Window().findChild<QMenu*>(QStringLiteral("mnuBar111")), nullptr);
    EXPECT_TRUE(Window().findChild<QToolButton*>(QStringLiteral("cmdShrink1"))->icon().isNull());

    QTest::mousePress(Box("txtResult"), Qt::RightButton);
    auto* menu = Window().findChild<QMenu*>(QStringLiteral("mnuBar111"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

class StoredPreferences : public testing::RunningConverter {
protected:
    void SetUp() override {
        for (const auto& [key, value] :
             {std::pair{"ForeColor", "255"}, std::pair{"BackColor", "16777215"}, std::pair{"FontBold", "True"},
              std::pair{"ClrUnitChg", "1"}, std::pair{"ClrSwapChg", "0"}, std::pair{"AccFormat", "7"}}) {
            settings.Preset("Preferences", key, value);
        }
        RunningConverter::SetUp();
    }
};

TEST_F(StoredPreferences, TakeEffectAtStartAndShowInTheDialogMadeLater) {
    // Read before PrefsDialog() is first called, so the pattern for AccFormat 7 can only have been
    // applied by the start.
    EXPECT_EQ(Program().Converter().ResultFormat(), "0.00E+00");

    dfrmPrefs& dialog = Program().PrefsDialog();
    // A stored colour is a decimal number with red in the lowest byte: 255 is 0x0000FF and gives
    // red 255, green 0, blue 0; 16777215 is 0xFFFFFF, white.
    EXPECT_EQ(dialog.SampleForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(dialog.SampleBackColor(), QColor(255, 255, 255));
    EXPECT_TRUE(dialog.SampleBold());
    EXPECT_EQ(dialog.SelectedFormat(), 7);
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("chkClearUnitChg"))->isChecked());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("chkClearSwapChg"))->isChecked());
    EXPECT_EQ(Program().Converter().ResultFormat(), "0.00E+00") << "making the dialog changes no setting";
    EXPECT_EQ(&Program().PrefsDialog(), &dialog) << "made once, kept for the run";
}

}  // namespace
}  // namespace quantavo
