// SPDX-License-Identifier: LicenseRef-Quantavo
// The setup windows, headless: the pieces with rules of their own.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "setup/system/testing/TempDriveMap.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SupportLibrary.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "setup/flow/frmBegin.h"
#include "setup/flow/frmCopy.h"
#include "setup/flow/frmDskSpace.h"
#include "setup/flow/frmInstMain.h"
#include "setup/flow/frmPath.h"
#include "setup/flow/frmRemoteServerDetails.h"
#include "setup/flow/frmWelcome.h"
#include "tests/support/CaseName.h"
#include "tests/setup/support/FlowOutcomes.h"

using namespace setup::flow;

namespace {

// Builds the setup dialogs and the progress display directly, works them with synthetic keys,
// clicks and close requests, and checks what they show and hand back. The percent, gradient and
// position rules are tested as plain functions. The dialog tests share a fixture that holds a
// scripted user interface, which records requests to end setup, and a fake for the actions behind
// the begin dialog, which counts starts and changes its directory when asked. A test sets the
// fake's answers first, then drives the dialog and reads the recorded effects.
QString Q(const std::string& text) { return QString::fromStdString(text); }

struct PercentCase {
    const char* name;
    double fraction;
    // Separates a true start or end from a moment during the copy: fraction 0.0 reads "0%" when
    // this is set and "1%" when it is not.
    bool exact;
    const char* text;
};

class ProgressPercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(ProgressPercent, NeverClaimsTheEndEarlyNorTheStartLate) {
    EXPECT_EQ(ProgressPercentText(GetParam().fraction, GetParam().exact).toStdString(), GetParam().text);
}

// 0.999 would round to 100 but must stay at 99% while the copy goes on; 0.505 is 50.5 percent and
// goes up to 51%.
INSTANTIATE_TEST_SUITE_P(
    Fractions, ProgressPercent,
    ::testing::Values(PercentCase{"StartExact", 0.0, true, "0%"}, PercentCase{"StartDuringCopy", 0.0, false, "1%"},
                      PercentCase{"EndExact", 1.0, true, "100%"}, PercentCase{"AlmostEnd", 0.999, false, "99%"},
                      PercentCase{"RoundsHalfUp", 0.505, false, "51%"}, PercentCase{"Middle", 0.5, false, "50%"}),
    quantavo::testing::CaseName());

TEST(SetupGeometryTest, GradientFallsFromBlueToBlackAndDialogsSitAboveTheMiddle) {
    EXPECT_EQ(GradientBlue(0, 480), 255);
    // 478 is the last even row of 480, and the loop below also steps by two. Nearly black is
    // enough here; exactly 0 is not required.
    EXPECT_LE(GradientBlue(478, 480), 2);
    // Equal neighbours are allowed, since 240 steps share 256 shades; only a row brighter than the
    // one above it fails.
    for (int y = 2; y < 480; y += 2) EXPECT_LE(GradientBlue(y, 480), GradientBlue(y - 2, 480));
    // Across, (1000 - 200) / 2 gives 400. The true middle down would be (800 - 100) / 2 = 350, so
    // 290 puts the dialog 60 pixels higher.
    EXPECT_EQ(CenteredPosition({1000, 800}, {200, 100}), QPoint(400, 290));
}

class FakeBegin : public setup::IBeginActions {
public:
    [[nodiscard]] const std::string& DestDir() const override { return dest; }
    [[nodiscard]] bool UseDefaultDirOnly() const override { return defaultOnly; }
    // Counts the attempt before answering, so a refused start shows up in the count too.
    bool StartInstallation() override { return ++starts, allowStart; }
    // Overwrites the directory, which lets a test tell from dest alone whether the directory
    // dialog was asked for.
    setup::Flow<bool> ChangeDirectory() override { return dest = "C:\\ELSEWHERE\\", true; }
    std::string dest = "C:\\QUANTAVO\\";
    bool defaultOnly = false;
    // When false, the start is refused and the begin dialog has to stay open.
    bool allowStart = true;
    int starts = 0;
};

// GoogleTest builds a new fixture for each test, so counts and recorded requests start empty.
// Dialogs are locals of the test bodies and are destroyed before these members, which they refer
// to.
class SetupDialogsTest : public ::testing::Test {
protected:
    quantavo::testing::ScriptedSetupUi ui_;
    FakeBegin begin_;
};

TEST_F(SetupDialogsTest, TheInstallButtonStartsOnReleaseAndEscLetsItGo) {
    frmBegin dialog(ui_, begin_, "Quantavo", "Quantavo Setup", nullptr);
    dialog.show();
    auto& button = dialog.Install();
    button.setFocus();
    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_TRUE(button.IsPressed());
    QTest::keyPress(&button, Qt::Key_Escape);
    EXPECT_FALSE(button.IsPressed());
    // The key is still physically down after Esc, so its release arrives later and must not count
    // as a click.
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(begin_.starts, 0) << "Esc let it go without starting";
    EXPECT_TRUE(dialog.isVisible());

    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    // Built by hand so that it carries the held left button, as a drag does; the button that
    // caused the event is none, because a move presses nothing.
    QMouseEvent away(QEvent::MouseMove, QPointF(-20, -20), button.mapToGlobal(QPointF(-20, -20)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&button, &away);
    EXPECT_FALSE(button.IsPressed()) << "the pointer left it";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(begin_.starts, 0);

    // A refused start raises the count to 1 but leaves the dialog open; the accepted one below
    // raises it to 2 and closes it.
    begin_.allowStart = false;
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(begin_.starts, 1);
    EXPECT_TRUE(dialog.isVisible()) << "a destination inside the source keeps the dialog";
    begin_.allowStart = true;
    QTest::keyPress(&button, Qt::Key_Space);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(begin_.starts, 2);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SetupDialogsTest, ReturnOnTheInstallButtonTriggersNoOtherButton) {
    frmBegin dialog(ui_, begin_, "Quantavo", "Quantavo Setup", nullptr);
    dialog.show();
    // A widget has keyboard focus only while its window is the active one, so the dialog is
    // activated before the button takes the focus.
    QApplication::setActiveWindow(&dialog);
    dialog.Install().setFocus();
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString() << " is drawn as the default";
    }
    QTest::keyClick(&dialog.Install(), Qt::Key_Return);
    EXPECT_EQ(begin_.dest, "C:\\QUANTAVO\\") << "Return opened the directory dialog";
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SetupDialogsTest, ADefaultDirectoryOnlyInstallShowsNoDirectoryFrame) {
    begin_.defaultOnly = true;
    frmBegin dialog(ui_, begin_, "Quantavo", "Quantavo Setup", nullptr);
    // The dialog is never shown here, so isVisible() would be false for every child. isHidden()
    // tells whether the frame itself was hidden.
    EXPECT_TRUE(dialog.findChild<QGroupBox*>("fraDir")->isHidden());
    EXPECT_EQ(dialog.findChild<QLabel*>("lblInstallMsg")->text(), Q(setup::LoadText(101, "Quantavo")));
}

TEST_F(SetupDialogsTest, TheCloseBoxAsksToExitAndStaysWhenTheAnswerIsNo) {
    frmWelcome dialog(ui_, "Quantavo", "Quantavo Setup", nullptr);
    dialog.show();
    // Holds for one request: the first close is refused and leaves the dialog up, the second goes
    // through.
    ui_.DeclineNextExit();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_THAT(ui_.endRequests, ::testing::ElementsAre(setup::kExitUserCancel));
    dialog.close();  // this time the exit is taken
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.TakeKeptEnd(), setup::EndedWith(setup::kExitUserCancel));
    EXPECT_EQ(dialog.TakeKeptEnd(), setup::GoesOn()) << "an end is handed over once";
}

TEST_F(SetupDialogsTest, RemoteDetailsAskOnlyWhatIsMissingAndContinueOnlyWhenFilled) {
    // The first flag asks for the address and the second for the protocol, so only the protocol
    // box is hidden and the address alone decides whether OK is enabled.
    setup::ServerDetailsRequest request{"Remote Calculator", true, false, {"TCP/IP", "SPX"}};
    frmRemoteServerDetails dialog(ui_, request, nullptr);
    EXPECT_TRUE(dialog.findChild<QComboBox*>("cboNetworkProtocol")->isHidden());
    auto* ok = dialog.findChild<QPushButton*>("cmdOK");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(dialog.findChild<QLineEdit*>("txtNetworkAddress"), "srv");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.Answer().address, "srv");
}

// A hidden row takes its height away and nothing else; the address box shows a host name whole.
TEST_F(SetupDialogsTest, RemoteDetailsKeepTheirWidthWhicheverRowIsHidden) {
    const std::vector<std::string> protocols{"TCP/IP", "IPX/SPX", "NetBEUI", "Named Pipes"};
    QSize sizes[3];
    // Each pair is address row, protocol row. Index 0 shows both and is the reference size for the
    // other two.
    const bool rows[3][2] = {{true, true}, {true, false}, {false, true}};
    for (int i = 0; i < 3; ++i) {
        frmRemoteServerDetails dialog(ui_, {"Quantavo Units Server", rows[i][0], rows[i][1], protocols}, nullptr);
        dialog.adjustSize();
        sizes[i] = dialog.size();
        if (rows[i][0]) {
            auto* address = dialog.findChild<QLineEdit*>("txtNetworkAddress");
            const QString host = "quantavo-units.example.org";
            // 12 pixels of the box are set aside before comparing, so a box 200 wide must hold the
            // host name in 188.
            EXPECT_GE(address->width() - 12, address->fontMetrics().horizontalAdvance(host));
        }
    }
    EXPECT_EQ(sizes[1].width(), sizes[0].width());
    EXPECT_EQ(sizes[2].width(), sizes[0].width());
    EXPECT_LT(sizes[1].height(), sizes[0].height());
    // Hiding either row must save the same height, so the two rows are equally tall.
    EXPECT_EQ(sizes[1].height(), sizes[2].height());
}

TEST_F(SetupDialogsTest, ALongServerDescriptionWrapsInsteadOfWideningTheWindow) {
    // Eight characters plus 30 times 11 make 338, far too long for one line within the 640 pixels
    // allowed below.
    std::string description = "Quantavo";
    for (int word = 0; word < 30; ++word) {
        description += " conversion";
    }
    frmRemoteServerDetails dialog(ui_, {description, true, true, {"TCP/IP"}}, nullptr);
    dialog.adjustSize();
    EXPECT_LE(dialog.width(), 640);
    // The label keeps the text unchanged, so the wrapping must come from layout and not from
    // inserted line breaks or shortening.
    EXPECT_EQ(dialog.findChild<QLabel*>("lblServerName")->text().toStdString(), description);
}

TEST_F(SetupDialogsTest, DiskSpaceRowsAndItsChoices) {
    const std::vector<setup::DiskSpaceRow> rows{{"C:", "2048 K", "1024 K", "1024 K"}, {"D:", "4 K", "9 K", "0 K"}};
    frmDskSpace dialog(ui_, "Quantavo Setup", rows, nullptr);
    // Label names count rows from 1, so lblDisk2 belongs to the second entry of the vector.
    EXPECT_EQ(dialog.findChild<QLabel*>("lblDisk2")->text(), "D:");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblReq1")->text(), "2048 K");
    // RunModal() blocks, so the click is queued beforehand and fires once the dialog's own event
    // loop runs. If the click did not end that loop, the test would hang.
    QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QPushButton*>("cmdInstall")->click(); });
    EXPECT_EQ(dialog.RunModal(), frmDskSpace::kInstallNow);
}

TEST_F(SetupDialogsTest, TheDestinationDialogHandsBackItsChoiceOrNothing) {
    quantavo::testing::TempDriveMap map;
    // The directory must exist on the mapped drive C, because the dialog opens its list on it.
    std::filesystem::create_directories(map.HostDirectory('C') / "APPS");
    const auto drives = map.MakePlatform();
    setup::SetupRun run;
    // Filled by position. The fifth value, C:\APPS\, is the one the dialog must open with.
    run.Globals = {"W:\\", "W:\\SYSTEM\\", "A:\\", "W:\\SETUP.LST", "C:\\APPS\\", "Quantavo Setup"};
    setup::SupportLibrary support(*drives);
    struct : setup::IDiskSpaceDialog {
        setup::Flow<int> ShowDiskSpace(const std::vector<setup::DiskSpaceRow>&) override { return 2; }
    } space;
    setup::Destination destination(run, *drives, support, ui_, space);
    frmPath dialog(ui_, setup::PathMode::Destination, destination, *drives, run.Globals, "Quantavo", "W:\\", nullptr);
    EXPECT_EQ(dialog.windowTitle(), Q(setup::LoadText(304)));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("txtPath")->text(), "C:\\APPS\\");
    EXPECT_EQ(dialog.ListPath(), "C:\\APPS\\");
    // Typed without the trailing backslash, which the accepted choice must have gained.
    dialog.findChild<QLineEdit*>("txtPath")->setText("C:\\APPS");
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(dialog.Chosen(), std::optional<std::string>("C:\\APPS\\"));
    // The same dialog already holds a choice from OK, so this also shows that Cancel discards an
    // earlier one.
    dialog.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(dialog.Chosen(), std::nullopt) << "Cancel in destination mode only closes";
    EXPECT_TRUE(ui_.endRequests.empty());
}

// A border drawn on the widget's edge falls partly outside it at a fractional scale.
TEST(ProgressPictureTest, ItsBorderIsWholeAtAFractionalScaleAlsoUnderTheBar) {
    // Declared before the picture so that it is destroyed after it; a parent destroyed first would
    // delete a child that lives on the stack.
    QWidget parent;
    ProgressPicture picture(&parent);
    picture.resize(200, 24);
    // Half progress puts the bar against part of the border, so the scan below covers both the
    // border under the bar and the bare border.
    picture.ShowProgress(0.5, false);
    // 200 by 24 logical pixels at a ratio of 1.5 are 300 by 36 device pixels, so the picture fills
    // the image exactly.
    QImage image(QSize(300, 36), QImage::Format_RGB32);
    image.setDevicePixelRatio(1.5);
    // A colour that stands out from the border, so a pixel left unpainted counts as a gap.
    image.fill(Qt::magenta);
    picture.render(&image);
    const QRgb border = picture.palette().color(QPalette::Dark).rgb();
    const auto missing = [&](int x, int y) { return image.pixel(x, y) != border; };
    int gaps = 0;
    // Corners are looked at twice, once here and once in the next loop, which does no harm because
    // the expected sum is 0.
    for (int x = 0; x < image.width(); ++x) gaps += missing(x, 0) + missing(x, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) gaps += missing(0, y) + missing(image.width() - 1, y);
    EXPECT_EQ(gaps, 0);
}

}  // namespace
