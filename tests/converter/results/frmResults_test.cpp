// SPDX-License-Identifier: LicenseRef-Quantavo
// The results window headless: loading hidden by an append, placement and settings, the text
// area's limits, the Edit commands, the toolbar, closing, and printing read back from PDF pages.
#include "converter/results/frmResults.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <optional>
#include <string>

#include "converter/results/ResultsTextArea.h"
#include "converter/results/ResultsWindow.h"
#include "converter/system/qt/QtFileDialog.h"
#include "converter/system/qt/Twips.h"
#include "tests/converter/support/FakePlatform.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;

// The one entry the tests append; its numbers are text, so "0.30" reaches the log with its
// trailing zero.
const ConversionEntry kFootToMeter{"1", "foot", "0.30", "meter"};
// The log's form of that entry: 15 characters for the first line, 20 for the second and 2 for the
// blank one, 37 in all, each line break counting as CR LF. It is plain ASCII, so size() in bytes
// is also the count of characters, which AppendsStopAtTheCapacity divides by.
const std::string kFootToMeterText = "Input: 1 foot\r\nResult: 0.30 meter\r\n\r\n";

// The messages, clipboard, files, help and printing the tests script and read come from the
// FakePlatform base. A base is built before the members, so the initialiser of results can already
// hand out services that refer to these fakes. Nothing here shows a real message box or touches
// the desktop's clipboard.
class ResultsWindowTest : public ::testing::Test, protected testing::FakePlatform {
protected:
    // Shows the window, loading it if no append did so before, and waits until it is exposed,
    // since geometry and painting settle only then. The reference dies with the window: after a
    // close and a turn of the event loop, call Shown() again instead of keeping it.
    frmResults& Shown() {
        results.ShowResultsWindow();
        frmResults& window = *results.Window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }
    // Menu shortcuts and keyboard focus work only in an active window, so tests that press such
    // keys start here; those that call the commands directly need no more than Shown().
    frmResults& Active() {
        frmResults& window = Shown();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }
    // Looked up anew at each call, so it follows a window that was closed and reopened. It needs a
    // loaded window: before the first append or show, Window() is null.
    ResultsTextArea& Area() { return results.Window()->TextArea(); }
    QAction* Item(ResultsMenu menu, int index) { return results.Window()->MenuItem(menu, index); }
    // The enumerator's value is used as the item's index in its menu, here and in the two
    // overloads below, so the enumerators must keep the order of the menu items.
    QAction* Item(ResultsEditItem item) { return Item(ResultsMenu::Edit, static_cast<int>(item)); }
    QAction* Item(FontSizeItem item) { return Item(ResultsMenu::FontSize, static_cast<int>(item)); }
    QAction* ToolbarItem() { return Item(ResultsMenu::Options, static_cast<int>(ResultsOptionsItem::Toolbar)); }
    // Sets the anchor at position and the caret after the selected characters. Positions are those
    // of the text document, where a line break is one, not the two of LogLength(): in "ab\r\ncd"
    // the c is at 3 and the end at 5.
    void PlaceCaret(int position, int selected = 0) {
        QTextCursor cursor = Area().textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + selected, QTextCursor::KeepAnchor);
        Area().setTextCursor(cursor);
    }
    // A key of a keyboard layout that types the character.
    void TypeCharacter(QChar c) {
        // The character travels as the event's text with no known key code, so it can be one that
        // QTest's key codes have no name for, such as the euro sign.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&Area(), &press);
    }
    // Text dragged from another program and dropped at the end of the text.
    void Drop(const QString& text) {
        QMimeData dropped;
        dropped.setText(text);
        QWidget* viewport = Area().viewport();
        // A drop lands at the text position nearest the point, so the bottom right corner, two
        // pixels inside, stands for the end of a short text. The events go to the viewport, as the
        // text of a scroll area is drawn and dropped on there, and in the order of a real drag:
        // enter, move, drop.
        const QPoint at(viewport->width() - 2, viewport->height() - 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
    }
    // Emitting the signal runs what enables and disables the items, as opening the menu would,
    // without putting a popup on the screen that takes the keyboard.
    void OpenEditMenu() { emit results.Window()->Menu(ResultsMenu::Edit)->aboutToShow(); }

    // Declared before results, which works over it: members are destroyed in reverse order, so the
    // settings are still there while the window's owner goes.
    testing::MemorySettings settings;
    ResultsWindow results{ResultsServicesOver(settings)};
};

// ---- loading and the append ----

TEST_F(ResultsWindowTest, AnAppendLoadsTheWindowHiddenAndTheNextViewShowsItPlacedFromTheSettings) {
    // Height is left out on purpose: the frame checked below takes its default of 4000 twips while
    // the three stored values are used.
    settings.Preset("Results", "Top", "1500");
    settings.Preset("Results", "Left", "750");
    settings.Preset("Results", "Width", "7500");
    ASSERT_EQ(results.Window(), nullptr);
    EXPECT_EQ(results.AppendConversionToResults(kFootToMeter), AppendOutcome::Appended);
    ASSERT_NE(results.Window(), nullptr);
    EXPECT_FALSE(results.Window()->isVisible());
    // A twip is 1/1440 inch, so at 96 DPI a pixel is 15 twips and the toolbar's 360 twips are 24
    // pixels. The layout must be done without waiting for a show, because an append works on the
    // hidden area.
    EXPECT_EQ(Area().y(), platform::TwipsToPixels(360)) << "laid out below the toolbar while hidden";
    EXPECT_EQ(results.Log().gsResultsText, kFootToMeterText);
    EXPECT_TRUE(results.Log().gbResultsChanged);

    frmResults& window = Shown();
    EXPECT_EQ(Area().LogText(), kFootToMeterText);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quantavo Results - (Untitled)"));
    // The stored place is that of the outer frame, title bar included, not of the client area: at
    // 96 DPI 750 and 1500 twips put its corner at (50, 100).
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(platform::TwipsToPixels(750), platform::TwipsToPixels(1500)));
    EXPECT_EQ(window.frameGeometry().width(), platform::TwipsToPixels(7500));
    EXPECT_EQ(window.frameGeometry().height(), platform::TwipsToPixels(4000));
    EXPECT_TRUE(ToolbarItem()->isChecked());
    EXPECT_TRUE(window.ToolBar().isVisible());
    EXPECT_EQ(Area().y(), platform::TwipsToPixels(360));
}

// An append grows the area at its end; what it leaves must be what setting the whole text leaves.
TEST_F(ResultsWindowTest, AnAppendLeavesTheAreaAsSettingTheWholeTextWould) {
    results.AppendConversionToResults(kFootToMeter);
    Shown();
    // Selects ": 1" in "Input: 1 foot", so the typed x replaces it and leaves "Inputx foot". The
    // edit also leaves an undo step, a modified document and a moved caret, which the second
    // append has to clear away.
    PlaceCaret(5, 3);
    QTest::keyClicks(&Area(), "x");
    ASSERT_TRUE(Area().document()->isUndoAvailable());
    // The append must start from what the area holds now, not from the log as the first append
    // left it, or the typed x would be lost.
    results.AppendConversionToResults(kFootToMeter);
    const std::string expected = "Inputx foot\r\nResult: 0.30 meter\r\n\r\n" + kFootToMeterText;
    EXPECT_EQ(Area().LogText(), expected) << "the edit is kept";
    EXPECT_EQ(results.Log().gsResultsText, expected);
    EXPECT_EQ(Area().textCursor().position(), 0);
    EXPECT_FALSE(Area().textCursor().hasSelection());
    EXPECT_FALSE(Area().document()->isUndoAvailable());
    EXPECT_FALSE(Area().document()->isModified());
    EXPECT_EQ(Area().verticalScrollBar()->value(), 0);
}

// A lone LF and a lone CR each become a break of the area and are read back as CR LF. The log has
// to be built from that reading: were it to keep "a\nb\rc", log and area would differ. No break is
// put in between, so "Input" follows the c directly.
TEST_F(ResultsWindowTest, AnAppendAfterATextOfLoneLineBreaksKeepsTheAreasBreaks) {
    results.AppendConversionToResults(kFootToMeter);
    results.Window()->SetAreaText("a\nb\rc");
    results.AppendConversionToResults(kFootToMeter);
    EXPECT_EQ(results.Log().gsResultsText, "a\r\nb\r\nc" + kFootToMeterText);
    EXPECT_EQ(Area().LogText(), results.Log().gsResultsText);
}

// The capacity counts from the area's blocks, whatever made them.
TEST_F(ResultsWindowTest, TheAreasLengthCountsEveryBreakAsTwo) {
    // Only here to load the window, without which there is no area to measure.
    results.AppendConversionToResults(kFootToMeter);
    // The last text tells characters from bytes: three letters, a break counted as two, and three
    // more characters make 8, while its UTF-8 form has 11 bytes. "a\r\n\r\nb" gives 6, the empty
    // paragraph adding only its break.
    for (const char* text : {"", "a", "\r\n", "a\r\n\r\nb", "\xC3\xA9t\xC3\xA9\r\n\xC2\xA0 x"}) {
        results.Window()->SetAreaText(text);
        EXPECT_EQ(Area().LogLength(), LogLengthOf(Area().PlainText())) << text;
        EXPECT_EQ(Area().LogLength(), static_cast<qsizetype>(CharacterCount(Area().LogText()))) << text;
    }
}

// A log filled entry by entry stops at the capacity, as one filled at once does.
TEST_F(ResultsWindowTest, AppendsStopAtTheCapacity) {
    int appended = 0;
    // Ends at the first outcome other than Appended, so an append that never refused would hang
    // the test rather than fail it.
    while (results.AppendConversionToResults(kFootToMeter) == AppendOutcome::Appended) {
        ++appended;
    }
    // The division rounds down, as an entry goes in whole or not at all: with room for 100
    // characters two entries of 37 would fit, 74 in all, and the third would be refused although
    // 26 are free.
    EXPECT_EQ(appended, static_cast<int>(kResultsCapacity / kFootToMeterText.size()));
    EXPECT_EQ(results.Log().gsResultsText.size(), appended * kFootToMeterText.size());
    EXPECT_EQ(Area().LogText(), results.Log().gsResultsText);
}

// The entry is checked before the window is loaded, so a refused append leaves no hidden window
// behind that a later close would have to deal with.
TEST_F(ResultsWindowTest, AnAppendWithAnEmptyBoxLoadsNothing) {
    EXPECT_EQ(results.AppendConversionToResults({"", "foot", "", "meter"}), AppendOutcome::BoxEmpty);
    EXPECT_EQ(results.Window(), nullptr);
}

// "12x" must not be read as 12, as a parser that stops at the first bad character would do. Each
// bad value falls back by itself: 400 twips for Left, 1200 for Top.
TEST_F(ResultsWindowTest, PlacementThatIsNoNumberTakesTheDefault) {
    settings.Preset("Results", "Top", "high");
    settings.Preset("Results", "Left", "12x");
    frmResults& window = Shown();
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(platform::TwipsToPixels(400), platform::TwipsToPixels(1200)));
}

// 900000 twips are 60000 pixels at 96 DPI, far beyond a desktop. The centre is what is checked, so
// a window with only an edge on the screen would not pass.
TEST_F(ResultsWindowTest, APlaceOnAScreenThatIsGoneBringsTheWindowBackIntoView) {
    settings.Preset("Results", "Top", "900000");
    settings.Preset("Results", "Left", "-900000");
    frmResults& window = Shown();
    EXPECT_NE(QGuiApplication::screenAt(window.frameGeometry().center()), nullptr);
}

// Sums such as left plus width, and the way back from pixels to twips, would overflow an int at
// these values, so they have to be limited on reading, before any arithmetic. A height too large
// is cut down, while a negative width counts as none and gives the default.
TEST_F(ResultsWindowTest, StoredGeometryAtTheEndsOfTheIntRangeIsReadIntoTheScreensRange) {
    settings.Preset("Results", "Top", "-2147483648");
    settings.Preset("Results", "Left", "2147483647");
    settings.Preset("Results", "Height", "2147483647");
    settings.Preset("Results", "Width", "-2147483648");
    frmResults& window = Shown();
    EXPECT_LE(window.frameGeometry().height(), platform::kScreenPixelLimit);
    EXPECT_EQ(window.frameGeometry().width(), platform::TwipsToPixels(6000)) << "no width: the default";
    EXPECT_NE(QGuiApplication::screenAt(window.frameGeometry().center()), nullptr);
    // Closing writes the geometry back, so the limited values, not the extreme ones read, must be
    // what the settings hold afterwards.
    window.close();
    QTest::qWait(10);
    const int limit = platform::PixelsToTwips(platform::kScreenPixelLimit);
    for (const char* key : {"Top", "Left", "Height", "Width"}) {
        // The fallback "none" makes std::stoi throw, so a key that was not there would end the
        // test instead of passing unnoticed.
        const int stored = std::stoi(settings.ReadSetting("Results", key, "none"));
        EXPECT_LE(std::abs(stored), limit) << key;
    }
}

TEST_F(ResultsWindowTest, APlacePartlyOffTheScreenComesWhollyOntoItAtItsSize) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    settings.Preset("Results", "Top", std::to_string(platform::PixelsToTwips(screen.height() / 2)));
    // At 96 DPI the default 6000 twips are 400 pixels, so with its left edge 50 pixels from the
    // screen's right the window would stick out by 350. It must be moved, not narrowed: the size
    // is checked too.
    settings.Preset("Results", "Left", std::to_string(platform::PixelsToTwips(screen.width() - 50)));
    frmResults& window = Shown();
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    EXPECT_EQ(window.frameGeometry().size(), platform::TwipsSize(6000, 4000));
}

// Moving cannot help a window larger than the screen, so both lengths are cut. The result is
// compared with the available geometry, which leaves out panels and docks, place included.
TEST_F(ResultsWindowTest, AWindowLargerThanTheScreenShrinksToIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    settings.Preset("Results", "Top", "0");
    settings.Preset("Results", "Left", "0");
    settings.Preset("Results", "Height", std::to_string(platform::PixelsToTwips(screen.height() * 2)));
    settings.Preset("Results", "Width", std::to_string(platform::PixelsToTwips(screen.width() + 300)));
    frmResults& window = Shown();
    EXPECT_EQ(window.frameGeometry(), screen);
}

// Stored lengths need not be whole pixels ("400" is 26.7 at 96 DPI): one that still gives the
// same pixels is written back as it was, so opening and closing never changes the file.
TEST_F(ResultsWindowTest, OpeningAndClosingTenTimesLeavesThePlaceAsStored) {
    // At 96 DPI, lengths computed back from whole pixels are multiples of 15, so 401 would come
    // back as 390 or 405 and 1207 as 1200 or 1215. Getting the stored numbers again shows that
    // they were kept, not computed. Height and Width were not preset: their defaults are written.
    settings.Preset("Results", "Top", "1207");
    settings.Preset("Results", "Left", "401");
    for (int cycle = 0; cycle < 10; ++cycle) {
        Shown().close();
        // A closed window is deleted by the event loop. Without this turn the next cycle could
        // start while the old window is still there, and the check below would not hold.
        QTest::qWait(1);
        ASSERT_EQ(results.Window(), nullptr);
    }
    EXPECT_EQ(settings.ReadSetting("Results", "Top", ""), "1207");
    EXPECT_EQ(settings.ReadSetting("Results", "Left", ""), "401");
    EXPECT_EQ(settings.ReadSetting("Results", "Height", ""), "4000");
    EXPECT_EQ(settings.ReadSetting("Results", "Width", ""), "6000");

    frmResults& window = Shown();  // the user makes it wider: that is written
    // Ten pixels on the client area are ten on the frame, since the borders stay as they are. The
    // new width no longer matches the stored one in pixels, so it is computed anew: 410 pixels at
    // 96 DPI are 6150 twips.
    window.resize(window.width() + 10, window.height());
    window.close();
    EXPECT_EQ(settings.ReadSetting("Results", "Width", ""),
              std::to_string(platform::PixelsToTwips(platform::TwipsToPixels(6000) + 10)));
}

// The close goes through even though the settings are lost: a window that stayed open because of
// them could not be closed at all while the disk is read-only. The one box names the file and
// gives the system's reason.
TEST_F(ResultsWindowTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses) {
    Shown();
    settings.failWrites = true;
    results.Window()->close();
    QTest::qWait(5);
    EXPECT_EQ(results.Window(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_NE(messages.Last().text.find("memory.ini\":\nRead-only file system"), std::string::npos);
}

// A stored font size, the menu item it must check and the size the text area must then have. A
// checkedItem of -1 equals no index from 0 to 3, so the loop over the items expects each of them
// unchecked.
struct FontCase {
    const char* name;
    const char* stored;
    int checkedItem;  // -1: none
    double points;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class ResultsFontSizeTest : public ResultsWindowTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(ResultsFontSizeTest, StoredSizeChecksItsItem) {
    settings.Preset("Results", "FontSize", GetParam().stored);
    Shown();
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(Item(static_cast<FontSizeItem>(item))->isChecked(), item == GetParam().checkedItem) << item;
    }
    EXPECT_DOUBLE_EQ(Area().font().pointSizeF(), GetParam().points);
}

// Whatever size the screen font makes of an item, the written size checks that item again.
TEST_F(ResultsWindowTest, EveryWrittenFontSizeReadsBackAsItsItem) {
    // Goes once round for each item: the click sets the size, the close writes it, a new window
    // reads it. The written number is the size the font really has, which need not be the item's
    // own, so reading must find the item from a near value.
    for (int item = 0; item < 4; ++item) {
        SCOPED_TRACE(item);
        Shown().mnuFontSize_Click(static_cast<FontSizeItem>(item));
        results.Window()->close();
        QTest::qWait(5);
        ASSERT_EQ(results.Window(), nullptr);
        Shown();
        EXPECT_TRUE(Item(static_cast<FontSizeItem>(item))->isChecked());
        // Six significant digits without trailing zeros, and a point in any locale: 9.75 is
        // written as "9.75" and 12 as "12".
        EXPECT_EQ(settings.ReadSetting("Results", "FontSize", ""),
                  QString::number(results.Window()->EffectiveFontSize(), 'g', 6).toStdString());
    }
}

// At 96 DPI fonts of 11, 13, 16 and 18 pixels measure 8.25, 9.75, 12 and 13.5 points: these stored
// sizes stand for the items of 8, 10, 12 and 14. A size near no item, or no number, checks none
// and gives 8.25, whereas a stored "8.25" checks the first item and gives 8.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResultsFontSizeTest,
    ::testing::Values(FontCase{"small_screen_size", "8.25", 0, 8}, FontCase{"ten_as_screen_size", "9.75", 1, 10},
                      FontCase{"twelve", "12", 2, 12}, FontCase{"fourteen_as_screen_size", "13.5", 3, 14},
                      FontCase{"eleven_checks_none", "11", -1, 8.25}, FontCase{"nine_checks_none", "9", -1, 8.25},
                      FontCase{"garbage_checks_none", "big", -1, 8.25}),
    testing::CaseName());

TEST_F(ResultsWindowTest, ClosingWhileMaximisedWritesTheNormalGeometryInOneWriteInOrder) {
    settings.Preset("Results", "FontSize", "12");
    frmResults& window = Shown();
    // 900 and 600 twips are whole pixels at 96 DPI, 60 and 40, so the place comes back as exactly
    // these numbers in the log below.
    window.move(platform::TwipsToPixels(900), platform::TwipsToPixels(600));
    window.resize(platform::TwipsSize(5010, 3000));
    QTest::qWait(20);
    // Taken before maximising, because afterwards the frame is the maximised one, and the size
    // from before is what must be written.
    const QSize outer = window.frameGeometry().size();
    window.showMaximized();
    QTest::qWait(50);
    ASSERT_TRUE(window.isMaximized());
    ToolbarItem()->trigger();  // off
    window.close();
    QTest::qWait(10);
    EXPECT_EQ(results.Window(), nullptr) << "closing unloads";
    EXPECT_EQ(settings.batches, 1);
    const auto twips = [](int pixels) { return std::to_string(platform::PixelsToTwips(pixels)); };
    // Exact in content and order: place, size, font size, toolbar. The toolbar was switched off
    // above so that its value differs from the default. Together with the count of one batch this
    // shows that the six keys go out in a single write, not one by one.
    EXPECT_EQ(settings.log, (std::vector<std::string>{"write Results/Top=600", "write Results/Left=900",
                                                      "write Results/Height=" + twips(outer.height()),
                                                      "write Results/Width=" + twips(outer.width()),
                                                      "write Results/FontSize=12", "write Results/Toolbar=False"}));
}

TEST_F(ResultsWindowTest, ReopeningShowsTheSameTextAndTitleAndAsksAgain) {
    results.AppendConversionToResults(kFootToMeter);
    Shown();
    Area().setFocus();
    PlaceCaret(0);
    QTest::keyClicks(&Area(), "x");
    // Answers are queued before the action that asks, as the box takes its answer at once. No
    // means the file is not saved, yet the text stays in the log, typed x included, and the next
    // window is filled from it.
    messages.Answer(platform::MessageResult::No);
    results.Window()->close();
    EXPECT_EQ(results.Log().gsResultsText, "x" + kFootToMeterText);
    Shown();
    EXPECT_EQ(Area().LogText(), "x" + kFootToMeterText);
    EXPECT_FALSE(results.Log().gbMainWindowAsked);
}

// For a moment two windows exist, the closed one waiting for its deletion and the new one. When
// the old one finally goes, it must not clear the owner's pointer, which by then names the new
// window. The append and the New command then show that the log is tied to the new area.
TEST_F(ResultsWindowTest, AWindowReopenedBeforeTheClosedOneIsGoneStillShowsTheLog) {
    Shown().close();  // deleted later, by the event loop
    frmResults& again = Shown();
    results.AppendConversionToResults(kFootToMeter);
    QTest::qWait(10);  // the closed window goes now
    EXPECT_EQ(results.Window(), &again);
    EXPECT_EQ(Area().LogText(), kFootToMeterText);
    messages.Answer(platform::MessageResult::No);
    results.Window()->mnuFile_Click(ResultsFileItem::New);
    EXPECT_EQ(Area().LogText(), "");
}

// A plain TEST, because the fixture's own results would live until the end of the test, and here
// the owner has to go first. The inner block ends it while the window's deletion is still pending,
// so the owner must delete the window itself. The QPointer turns null when that happens.
TEST(ResultsWindowLifetime, TheLogMayEndWhileAClosedWindowAwaitsItsDeletion) {
    testing::MemorySettings settings;
    testing::FakePlatform fakes;
    QPointer<frmResults> closed;
    {
        ResultsWindow results(fakes.ResultsServicesOver(settings));
        results.ShowResultsWindow();
        closed = results.Window();
        closed->close();
        ASSERT_FALSE(closed.isNull());
    }
    EXPECT_TRUE(closed.isNull()) << "went with the log";
    // Runs the event loop once more, so that a deletion or other event still queued for the window
    // would do its harm here, inside this test.
    QTest::qWait(10);
}

// ---- toolbar ----

TEST_F(ResultsWindowTest, TheToolbarMovesTheTextAreaBetweenZeroAnd360Twips) {
    frmResults& window = Shown();
    const QWidget& client = *window.centralWidget();
    ASSERT_TRUE(ToolbarItem()->isChecked());
    // The area fills the client area below the toolbar, or the whole of it when the toolbar is
    // hidden. Its height is what remains, so nothing is cut off at the bottom.
    EXPECT_EQ(Area().geometry(),
              QRect(0, platform::TwipsToPixels(360), client.width(), client.height() - platform::TwipsToPixels(360)));
    ToolbarItem()->trigger();
    EXPECT_FALSE(window.ToolBar().isVisible());
    EXPECT_EQ(Area().geometry(), QRect(0, 0, client.width(), client.height()));
    ToolbarItem()->trigger();
    EXPECT_TRUE(window.ToolBar().isVisible());
    EXPECT_EQ(Area().y(), platform::TwipsToPixels(360));
    // At 96 DPI 10 pixels less the toolbar's 24 would be a height of -14. The layout has to stop
    // at zero, as the last check demands, unless the window system keeps the window higher anyway.
    window.resize(200, 10);  // lower than the toolbar
    QTest::qWait(10);
    EXPECT_GE(Area().height(), 0);
}

TEST_F(ResultsWindowTest, ButtonsShowPressedOnlyWhileHeldOverThemAndRunTheirCommandEvenWhenItsItemIsDisabled) {
    frmResults& window = Shown();
    Area().SetLogText("abc");
    PlaceCaret(0, 2);
    // With an empty clipboard, opening the menu disables Paste. The menu is not opened again in
    // this test, so that state remains while the buttons are used.
    clipboard.text.clear();
    OpenEditMenu();
    ASSERT_FALSE(Item(ResultsEditItem::Paste)->isEnabled());
    ToolbarButton& cut = window.Button(ToolbarPicture::Cut);
    QTest::mousePress(&cut, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(cut.ShowsPressedPicture());
    // Built by hand so that the event carries the left button as still held down, which makes it a
    // drag and not a mere hover. The point is 5 pixels right of the button's edge; the second
    // event comes back inside.
    QMouseEvent away(QEvent::MouseMove, QPointF(cut.width() + 5, 3), cut.mapToGlobal(QPointF(cut.width() + 5, 3)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&cut, &away);
    EXPECT_FALSE(cut.ShowsPressedPicture());
    QMouseEvent back(QEvent::MouseMove, QPointF(3, 3), cut.mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(&cut, &back);
    EXPECT_TRUE(cut.ShowsPressedPicture());
    QTest::mouseRelease(&cut, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(cut.ShowsPressedPicture());
    // The release over the button runs the command once: the selected "ab" goes to the clipboard
    // and "c" stays, with the caret before it. The paste below therefore gives "abc" again.
    EXPECT_EQ(clipboard.text, "ab");
    EXPECT_EQ(Area().LogText(), "c");

    // Paste's item is disabled; its button still pastes.
    QTest::mouseClick(&window.Button(ToolbarPicture::Paste), Qt::LeftButton);
    EXPECT_EQ(Area().LogText(), "abc");
    // The focus is demanded only where the window is active, since a window that is not active has
    // no focus to give.
    EXPECT_EQ(Area().hasFocus() || !window.isActiveWindow(), true);
}

TEST_F(ResultsWindowTest, APressOnTheToolbarsBackgroundGivesTheFocusBackToTheTextArea) {
    frmResults& window = Active();
    // Lives on the stack although it has a parent: it goes at the end of the test body and takes
    // itself off the window, which the fixture destroys later. The other way round the window
    // would delete it a second time.
    QWidget other(&window);  // something else of the window holding the focus for a moment
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    ASSERT_FALSE(Area().hasFocus());
    // 2175 + 360 twips are the right edge of the last button, 360 being a button's width: 2535
    // twips, or 169 pixels at 96 DPI, and 10 more reach bare background at 179.
    const int beyondButtons = platform::TwipsToPixels(2175 + 360) + 10;
    QTest::mousePress(&window.ToolBar(), Qt::LeftButton, {}, QPoint(beyondButtons, 5));
    EXPECT_TRUE(Area().hasFocus());
    for (const char* name :
         {"imgBtnNew", "imgBtnOpen", "imgBtnSave", "imgBtnPrint", "imgBtnCut", "imgBtnCopy", "imgBtnPaste"}) {
        // Found by object name, so these names must stay as they are. The buttons show only a
        // picture, hence the accessible name for screen readers, and without a focus policy a
        // click on one leaves the caret in the text.
        auto* button = window.findChild<ToolbarButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->accessibleName().isEmpty()) << name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
    }
}

// Pictures are drawn for the device they land on: at twice the scale they have twice the pixels,
// and the pressed picture is not the released one.
TEST(ToolbarPictures, DrawnAtEveryScaleAndDifferentWhenPressed) {
    for (const ToolbarPicture picture :
         {ToolbarPicture::New, ToolbarPicture::Open, ToolbarPicture::Save, ToolbarPicture::Print, ToolbarPicture::Cut,
          ToolbarPicture::Copy, ToolbarPicture::Paste}) {
        ToolbarButton button(picture, nullptr);
        EXPECT_EQ(button.size(), platform::TwipsSize(360, 330));
        // The image has scale times the pixels and is told so, so the painter still works in the
        // button's own units and fills it. It is cleared first: a new QImage holds random bytes,
        // which would make two renderings differ whatever was drawn.
        const auto render = [&button](qreal scale) {
            QImage image(button.size() * scale, QImage::Format_ARGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            button.render(&image);
            return image;
        };
        const QImage released = render(2);
        EXPECT_EQ(released.size(), button.size() * 2);
        // Sets the pressed state without a mouse. Both pictures are rendered at the same scale, so
        // a difference can come only from the drawing.
        button.setDown(true);
        EXPECT_NE(render(2), released);
    }
}

// ---- the text area's limits ----

TEST_F(ResultsWindowTest, TypingStopsAtTheCapacityAndBeeps) {
    Active();
    // Leaves room for three: the A takes one and Return the other two. The B and the Shift+Return
    // that follow find no room, and each beeps once, hence two beeps.
    Area().SetLogText(std::string(kResultsCapacity - 3, 'x'));
    Area().moveCursor(QTextCursor::End);
    QTest::keyClick(&Area(), Qt::Key_A);
    EXPECT_TRUE(results.Log().gbResultsChanged);
    QTest::keyClick(&Area(), Qt::Key_Return);  // CR LF: the last two
    EXPECT_EQ(Area().LogLength(), static_cast<qsizetype>(kResultsCapacity));
    QTest::keyClick(&Area(), Qt::Key_B);
    QTest::keyClick(&Area(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Area().LogLength(), static_cast<qsizetype>(kResultsCapacity));
    EXPECT_EQ(messages.beeps, 2);
}

// The characters are judged by the file's character set, not by ASCII: euro and degree are in it
// and the radical sign is not. LogText() gives UTF-8, so the two accepted characters are five
// bytes.
TEST_F(ResultsWindowTest, ATypedCharacterOutsideTheFileCharacterSetBeepsAndOneInsideIsTaken) {
    Active();
    TypeCharacter(QChar(0x221A));  // the radical sign
    EXPECT_EQ(Area().LogText(), "");
    EXPECT_EQ(messages.beeps, 1);
    TypeCharacter(QChar(0x20AC));  // euro
    TypeCharacter(QChar(0x00B0));  // degree
    EXPECT_EQ(Area().LogText(), "\xE2\x82\xAC\xC2\xB0");
}

// An input method commits its text in an event of its own and not as key presses, so a check on
// keys alone would let it past. Both limits are tried, the character set and then the capacity,
// and each refusal beeps once.
TEST_F(ResultsWindowTest, AnInputMethodCannotPassTheLimits) {
    Active();
    QInputMethodEvent outside(QString(), {});
    outside.setCommitString(QStringLiteral("\u4E2D"));
    QApplication::sendEvent(&Area(), &outside);
    EXPECT_EQ(Area().LogText(), "");
    Area().SetLogText(std::string(kResultsCapacity, 'x'));
    QInputMethodEvent over(QString(), {});
    over.setCommitString(QStringLiteral("e"));
    QApplication::sendEvent(&Area(), &over);
    EXPECT_EQ(Area().LogLength(), static_cast<qsizetype>(kResultsCapacity));
    EXPECT_EQ(messages.beeps, 2);
}

TEST_F(ResultsWindowTest, DroppedTextHasForeignCharactersReplacedAndMustFit) {
    Shown();
    const QString dropped = QStringLiteral("1 \u221A2 \U0001F600\r\nend");
    Drop(dropped);
    // The emoji is a pair of UTF-16 units but one character, so it must become one question mark
    // and not two.
    EXPECT_EQ(Area().LogText(), "1 ?2 ?\r\nend");
    EXPECT_TRUE(results.Log().gbResultsChanged);
    // One place is free and the dropped text needs 11 characters, its break counting as two. It is
    // refused as a whole: the length stays as it was instead of growing by the one character that
    // would fit.
    Area().SetLogText(std::string(kResultsCapacity - 1, 'x'));
    Drop(dropped);
    EXPECT_EQ(Area().LogLength(), static_cast<qsizetype>(kResultsCapacity - 1));
}

// ---- Edit commands ----

TEST_F(ResultsWindowTest, EditMenuEnablesWhatTheSelectionAndClipboardAllow) {
    Shown();
    // Setting the text leaves no undo step and no selection, so Undo, Cut, Copy and Delete start
    // out disabled and only the clipboard enables Paste.
    Area().SetLogText("abc");
    clipboard.text = "x";
    OpenEditMenu();
    EXPECT_FALSE(Item(ResultsEditItem::Undo)->isEnabled());
    EXPECT_FALSE(Item(ResultsEditItem::Cut)->isEnabled());
    EXPECT_FALSE(Item(ResultsEditItem::Copy)->isEnabled());
    EXPECT_FALSE(Item(ResultsEditItem::Delete)->isEnabled());
    EXPECT_TRUE(Item(ResultsEditItem::Paste)->isEnabled());
    PlaceCaret(1, 1);
    clipboard.text.clear();
    // Removes the b and so makes the undo step that the next opening of the menu must find. The
    // items change only when the menu opens, hence the call after each change of state.
    results.Window()->mnuEdit_Click(ResultsEditItem::Delete);
    OpenEditMenu();
    EXPECT_TRUE(Item(ResultsEditItem::Undo)->isEnabled());
    EXPECT_FALSE(Item(ResultsEditItem::Paste)->isEnabled());
    PlaceCaret(0, 1);
    OpenEditMenu();
    EXPECT_TRUE(Item(ResultsEditItem::Cut)->isEnabled());
    EXPECT_TRUE(Item(ResultsEditItem::Copy)->isEnabled());
    EXPECT_TRUE(Item(ResultsEditItem::Delete)->isEnabled());
}

// The text, the caret with the selection as PlaceCaret takes them, what Delete must leave and
// whether it must mark the log as changed.
struct DeleteCase {
    const char* name;
    const char* text;
    int caret;
    int selected;
    const char* left;
    bool changed;
};

class ResultsDeleteTest : public ResultsWindowTest, public ::testing::WithParamInterface<DeleteCase> {};

// SetLogText does not raise the changed flag, so what the flag shows at the end is the doing of
// Delete alone.
TEST_P(ResultsDeleteTest, DeleteTakesALineBreakAsOne) {
    Shown();
    Area().SetLogText(GetParam().text);
    PlaceCaret(GetParam().caret, GetParam().selected);
    results.Window()->mnuEdit_Click(ResultsEditItem::Delete);
    EXPECT_EQ(Area().LogText(), GetParam().left);
    EXPECT_EQ(results.Log().gbResultsChanged, GetParam().changed);
}

// In "ab\r\ncd" position 2 is before the break, which goes whole, so that no lone CR or LF
// remains. At 5 there is nothing to delete and the log counts as unchanged. Three from position 1
// are the b, the break and the c, which leaves "ad".
INSTANTIATE_TEST_SUITE_P(Deletes, ResultsDeleteTest,
                         ::testing::Values(DeleteCase{"before_line_break", "ab\r\ncd", 2, 0, "abcd", true},
                                           DeleteCase{"at_the_end", "ab\r\ncd", 5, 0, "ab\r\ncd", false},
                                           DeleteCase{"one_character", "ab\r\ncd", 0, 0, "b\r\ncd", true},
                                           DeleteCase{"selection_across_break", "ab\r\ncd", 1, 3, "ad", true}),
                         testing::CaseName());

// The rule is length plus clipboard against the capacity, with the selection not taken off:
// capacity - 2 + 3 is one too many, although the result would be shorter than the limit. The
// refusal leaves text and flag untouched.
TEST_F(ResultsWindowTest, PasteCountsTheWholeTextEvenWhereItWouldReplaceASelection) {
    Shown();
    Area().SetLogText(std::string(kResultsCapacity - 2, 'x'));
    PlaceCaret(0, 10);  // replacing ten characters would make room
    clipboard.text = "abc";
    results.Window()->mnuEdit_Click(ResultsEditItem::Paste);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Result Window Error");
    EXPECT_EQ(messages.Last().text,
              "The Results Window has reached its maximum capacity and the current Clipboard "
              "contents have NOT be pasted.");
    EXPECT_EQ(Area().LogLength(), static_cast<qsizetype>(kResultsCapacity - 2));
    EXPECT_FALSE(results.Log().gbResultsChanged);

    Area().SetLogText("[]");
    PlaceCaret(1);
    // Three things happen on the way in: the radical sign becomes a question mark, the lone LF
    // becomes CR LF, and the text goes in at the caret, between the brackets.
    clipboard.text = "2 \xE2\x88\x9A\n3";  // a line break counts as CR LF
    results.Window()->mnuEdit_Click(ResultsEditItem::Paste);
    EXPECT_EQ(Area().LogText(), "[2 ?\r\n3]");
    EXPECT_TRUE(results.Log().gbResultsChanged);
}

TEST_F(ResultsWindowTest, UndoRevertsWithoutTouchingTheFlagOrSaysItCannot) {
    Shown();
    results.Window()->mnuEdit_Click(ResultsEditItem::Undo);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Quantavo");
    EXPECT_EQ(messages.Last().text, "This cannot be UNDONE!");
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::None);
    Area().SetLogText("abc");
    PlaceCaret(0);
    results.Window()->mnuEdit_Click(ResultsEditItem::Delete);
    // Delete raised the flag. It is cleared by hand so that an Undo which raised it again would be
    // seen.
    results.Log().gbResultsChanged = false;
    results.Window()->mnuEdit_Click(ResultsEditItem::Undo);
    EXPECT_EQ(Area().LogText(), "abc");
    EXPECT_FALSE(results.Log().gbResultsChanged);
}

TEST_F(ResultsWindowTest, MenuKeysReachTheMenuNotTheEditor) {
    Active();
    Area().SetLogText("abc");
    Area().setFocus();
    // A cancelled save dialog. It must be queued before the key, because the command asks for its
    // file while the key is being handled.
    files.Answer(std::nullopt);
    // Most editors take Ctrl+A themselves to select the text. The shortcut has to win over the
    // text area, which is seen twice: a save dialog was asked for, and nothing is selected.
    QTest::keyClick(&Area(), Qt::Key_A, Qt::ControlModifier);  // Save As, not select all
    EXPECT_EQ(files.kinds, std::vector<std::string>{"save"});
    EXPECT_FALSE(Area().textCursor().hasSelection());
    PlaceCaret(0, 1);
    QTest::keyClick(&Area(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text, "a");
    clipboard.text = "zz";
    OpenEditMenu();  // Paste enabled, Undo not
    QTest::keyClick(&Area(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Area().LogText(), "zzbc");
}

// The Edit menu opened when nothing was selected and nothing was on the clipboard leaves its
// keys to the state they find when pressed.
TEST_F(ResultsWindowTest, EditKeysActOnTheStateOfTheMomentTheyArePressed) {
    // Qt ignores the shortcut of a disabled action, and the items are disabled by the menu opened
    // below. The keys work only if the state is brought up to date when a key is pressed, so each
    // step here changes the selection or clipboard without opening the menu again.
    Active();
    Area().SetLogText("abc\r\ndef");
    Area().setFocus();
    PlaceCaret(0);
    clipboard.text.clear();
    OpenEditMenu();
    ASSERT_FALSE(Item(ResultsEditItem::Copy)->isEnabled());
    PlaceCaret(0, 2);
    QTest::keyClick(&Area(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text, "ab");
    QTest::keyClick(&Area(), Qt::Key_Delete);
    EXPECT_EQ(Area().LogText(), "c\r\ndef");
    PlaceCaret(0, 1);
    QTest::keyClick(&Area(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Area().LogText(), "\r\ndef");
    EXPECT_EQ(clipboard.text, "c");
    clipboard.text = "q";
    QTest::keyClick(&Area(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Area().LogText(), "q\r\ndef");
    clipboard.text.clear();
    // Position 1 is right before the line break, so a Delete key that acted would leave "qdef".
    // The key follows the item's state, unlike the Delete command called directly, which takes the
    // character after a bare caret.
    PlaceCaret(1);  // nothing selected: the Delete item is off, as the menu would show it
    QTest::keyClick(&Area(), Qt::Key_Delete);
    QTest::keyClick(&Area(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Area().LogText(), "q\r\ndef");
    EXPECT_FALSE(Item(ResultsEditItem::Delete)->isEnabled());
    EXPECT_FALSE(Item(ResultsEditItem::Paste)->isEnabled());
}

// One help call for each press: the key pressed in the text area must reach the window's help, and
// must not be answered by both of them.
TEST_F(ResultsWindowTest, F1OnTheWindowGivesItsTopicWhereverTheFocusIs) {
    frmResults& window = Active();
    QTest::keyClick(&Area(), Qt::Key_F1);
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(help.calls, (std::vector<std::string>{"context:5120", "context:5120"}));
}

TEST_F(ResultsWindowTest, HelpItemsAndF1OnAMenu) {
    Shown();
    results.Window()->mnuHelp_Click(ResultsHelpItem::HelpOnResults);
    results.Window()->mnuHelp_Click(ResultsHelpItem::Search);
    results.Window()->mnuHelp_Click(ResultsHelpItem::HowToUse);
    // An open menu gets the keys itself, so F1 there must give the menu's own topic, 5290, and not
    // the window's, 5120.
    QTest::keyClick(results.Window()->Menu(ResultsMenu::Options), Qt::Key_F1);
    EXPECT_EQ(help.calls, (std::vector<std::string>{"context:5120", "search", "onhelp", "context:5290"}));
}

// ---- closing ----

TEST_F(ResultsWindowTest, CloseAsksAboutChangesAndCancelKeepsTheWindow) {
    results.AppendConversionToResults(kFootToMeter);
    frmResults& window = Shown();
    messages.Answer(platform::MessageResult::Cancel);
    window.close();
    ASSERT_NE(results.Window(), nullptr);
    EXPECT_TRUE(window.isVisible());
    // The settings are written only by a close that goes through, so a cancelled one leaves them
    // alone.
    EXPECT_EQ(settings.batches, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::YesNoCancel);
    // Yes with the save cancelled keeps it open too.
    messages.Answer(platform::MessageResult::Yes);
    // The save dialog has no queued answer and so counts as cancelled. Without a saved file the
    // Yes must not close the window, or the changes would be gone from view unsaved.
    window.mnuFile_Click(ResultsFileItem::Exit);
    EXPECT_NE(results.Window(), nullptr);
    EXPECT_EQ(files.kinds.size(), 1u);
}

TEST_F(ResultsWindowTest, AfterTheMainWindowAskedTheCloseBoxAsksNoMore) {
    results.AppendConversionToResults(kFootToMeter);
    frmResults& window = Shown();
    messages.Answer(platform::MessageResult::Cancel);
    // The first question of the two that closing the whole program could bring. Once the main
    // window is marked as having asked, the window's own close must not ask again: the count of
    // boxes stays at one. The log still counts as changed, since nothing was saved.
    EXPECT_EQ(results.QuerySaveResults(), platform::MessageResult::Cancel);  // the main window's close, cancelled
    results.SetMainWindowAsked();
    window.close();
    QTest::qWait(10);
    EXPECT_EQ(results.Window(), nullptr);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(settings.batches, 1);
    EXPECT_TRUE(results.Log().gbResultsChanged);
}

// Unlike close(), discarding neither asks, although the append left changes, nor writes the place
// and font. What should be saved has to be dealt with before this call.
TEST_F(ResultsWindowTest, TheProgramsEndDiscardsTheWindowWithoutQuestionOrSettings) {
    results.AppendConversionToResults(kFootToMeter);
    Shown();
    results.DiscardResultsWindow();
    QTest::qWait(10);
    EXPECT_EQ(results.Window(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(settings.batches, 0);
}

// ---- printing ----

class ResultsPrintTest : public ResultsWindowTest {
protected:
    // The scripted print dialog directs the printer to this file. dir is a member, so the
    // directory exists when this body runs.
    ResultsPrintTest() { printing.pdfFile = QString::fromStdString((dir.path() / "out.pdf").string()); }

    // The pages of a PDF file as text, split at form feeds.
    static std::vector<std::string> Pages(const fs::path& pdf) {
        // Needs pdftotext on the path. If it cannot be started, waitForFinished returns false, the
        // check fails and the list of pages is empty. The final "-" sends the text to standard
        // output.
        QProcess run;
        run.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
        EXPECT_TRUE(run.waitForFinished(20000));
        const std::string text = run.readAllStandardOutput().toStdString();
        std::vector<std::string> pages;
        std::size_t start = 0;
        // pdftotext ends each page with a form feed, the last one too, so a page is what stands
        // before a feed and the rest after the last is dropped: "A\fB\f" gives the two pages "A\n"
        // would not split, "A" and "B".
        for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1) {
            pages.push_back(text.substr(start, feed - start));
        }
        return pages;
    }
    // Rows of the first page (rendered at 72 DPI) that are dark across more than half the page.
    static std::vector<int> RuleRows(const fs::path& pdf) {
        // Without an output name pdftoppm writes the picture to standard output. At 72 DPI a pixel
        // is one point, so the row numbers are points from the top of the page.
        QProcess run;
        run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QString::fromStdString(pdf.string())});
        EXPECT_TRUE(run.waitForFinished(20000));
        const QImage page = QImage::fromData(run.readAllStandardOutput());
        std::vector<int> rows;
        for (int y = 0; y < page.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < page.width(); ++x) {
                // 160 of 255 still counts a thin line as dark when smoothing has turned it grey. A
                // line of text has gaps between and inside its letters and does not come to half
                // the page's width.
                dark += qGray(page.pixel(x, y)) < 160 ? 1 : 0;
            }
            if (dark > page.width() / 2) {
                rows.push_back(y);
            }
        }
        return rows;
    }
    static std::string Lines(int count) {
        std::string text;
        for (int line = 1; line <= count; ++line) {
            text += "line " + std::to_string(line) + "\r\n";
        }
        return text + "last";
    }

    testing::TempDirectory dir{"results-print"};
};

TEST_F(ResultsPrintTest, HeaderAndRuleOnTheFirstPageOnlyAndTheBodyOnThreePages) {
    Shown();
    Area().SetLogText(Lines(150));
    // The choice holds the number of copies and whether only the selection is printed. Nothing is
    // selected here, so the dialog must not have offered it.
    printing.Answer(platform::PrintChoice{1, false});
    results.Window()->mnuFile_Click(ResultsFileItem::Print);
    EXPECT_EQ(printing.selectionOffered, std::vector<bool>{false});
    const auto pages = Pages(dir.path() / "out.pdf");
    ASSERT_EQ(pages.size(), 3u);
    // The first character that is neither blank nor line feed must be the header's first, so
    // nothing is printed above it.
    EXPECT_EQ(pages[0].find("Quantavo v3.00 Conversion Results..."), pages[0].find_first_not_of(" \n"));
    EXPECT_LT(pages[0].find("Conversion Results"), pages[0].find("line 1\n"));
    EXPECT_EQ(pages[1].find("Conversion Results"), std::string::npos);
    EXPECT_EQ(pages[2].find("Conversion Results"), std::string::npos);
    EXPECT_NE(pages[2].find("last"), std::string::npos);
    for (const std::string line : {"line 1\n", "line 75\n", "line 150\n"}) {
        int found = 0;
        for (const auto& page : pages) {
            found += page.find(line) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(found, 1) << line;
    }
    const auto rule = RuleRows(dir.path() / "out.pdf");
    ASSERT_FALSE(rule.empty());
    EXPECT_LE(rule.back() - rule.front(), 2) << "one thin rule";
}

TEST_F(ResultsPrintTest, SelectionPrintsOnlyTheSelectedText) {
    Shown();
    // No word here that a font draws with a ligature: pdftotext would write "ﬁrst" for "first",
    // and a check that it is absent could never fail.
    Area().SetLogText("alpha\r\nsecond\r\nthird");
    // "alpha" takes positions 0 to 4 and its break 5, so six characters from 6 are exactly
    // "second".
    PlaceCaret(6, 6);
    printing.Answer(platform::PrintChoice{1, true});
    results.Window()->mnuFile_Click(ResultsFileItem::Print);
    EXPECT_EQ(printing.selectionOffered, std::vector<bool>{true});
    const auto pages = Pages(dir.path() / "out.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Conversion Results..."), std::string::npos);
    EXPECT_NE(pages[0].find("second"), std::string::npos);
    EXPECT_EQ(pages[0].find("alpha"), std::string::npos);
    EXPECT_EQ(pages[0].find("third"), std::string::npos);
}

TEST_F(ResultsPrintTest, ThreeCopiesAreThreeDocumentsEachWithTheHeader) {
    Shown();
    Area().SetLogText("one");
    // Each copy is a print job of its own, which is why each starts with the header. The fixture's
    // PDF printer would overwrite one file, so the later copies have numbered names.
    printing.Answer(platform::PrintChoice{3, false});
    results.Window()->mnuFile_Click(ResultsFileItem::Print);
    for (const char* name : {"out.pdf", "out-2.pdf", "out-3.pdf"}) {
        const auto pages = Pages(dir.path() / name);
        ASSERT_EQ(pages.size(), 1u) << name;
        EXPECT_NE(pages[0].find("Quantavo v3.00 Conversion Results..."), std::string::npos) << name;
    }
    // The numbered names last only for the copies: afterwards the printer has its own file name
    // again, for the next print.
    EXPECT_EQ(results.Printer().outputFileName(), printing.pdfFile);
}

TEST_F(ResultsPrintTest, ACancelledDialogPrintsNothingAndAFailedPrintSaysSo) {
    Shown();
    Area().SetLogText("one");
    results.Window()->mnuFile_Click(ResultsFileItem::Print);  // no answer: cancelled
    EXPECT_FALSE(fs::exists(dir.path() / "out.pdf"));
    // The directory "none" does not exist, so the printer cannot open its file. The single box
    // counted below also shows that the cancelled dialog before it said nothing.
    printing.pdfFile = QString::fromStdString((dir.path() / "none" / "out.pdf").string());
    printing.Answer(platform::PrintChoice{1, false});
    results.Window()->mnuFile_Click(ResultsFileItem::Print);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Quantavo Results");
    EXPECT_NE(messages.Last().text.find("could not be printed"), std::string::npos);
}

// The setup works on the printer that results keeps for later prints. A cancelled setup must leave
// its page layout alone, and the dialog is counted both times.
TEST_F(ResultsPrintTest, PrintSetupChangesTheRunsPrinterUnlessCancelled) {
    Shown();
    printing.setupAccepted = false;
    results.Window()->mnuFile_Click(ResultsFileItem::PrintSetup);
    EXPECT_EQ(results.Printer().pageLayout().orientation(), QPageLayout::Portrait);
    printing.setupAccepted = true;
    results.Window()->mnuFile_Click(ResultsFileItem::PrintSetup);
    EXPECT_EQ(results.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printing.pageSetups, 2);
}

// ---- the desktop's print dialog ----

struct OfferedOptions {
    // What holds if the dialog is never read. seen tells that case apart, so that these values are
    // not mistaken for the dialog's.
    bool selection = false;
    bool pageRange = true;
    bool printToFile = false;
    bool seen = false;
};

// Opens the desktop's print dialog, reads what it offers, and cancels it.
OfferedOptions OfferedByPrintDialog(bool canPrintSelection) {
    OfferedOptions offered;
    // Print() does not return until the dialog is closed, so the dialog can be read only from
    // inside its own event loop, which runs this timer. It repeats because the dialog may not be
    // up at the first tick.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        offered = {dialog->testOption(QAbstractPrintDialog::PrintSelection),
                   dialog->testOption(QAbstractPrintDialog::PrintPageRange),
                   dialog->testOption(QAbstractPrintDialog::PrintToFile), true};
        // Ends the modal loop, and Print() then returns no choice. The options are copied out
        // before that, as the dialog may be gone afterwards.
        dialog->reject();
    });
    poll.start();
    QPrinter printer;
    platform::QtPrintDialog printDialog;
    EXPECT_FALSE(printDialog.Print(printer, canPrintSelection).has_value()) << "cancelled";
    return offered;
}

TEST(QtPrintDialogSeam, OffersNoPageNumbersAndSelectionOnlyWithASelectedText) {
    for (const bool selection : {false, true}) {
        SCOPED_TRACE(selection);
        const OfferedOptions offered = OfferedByPrintDialog(selection);
        // Stops here if the timer never found the dialog, as the comparisons below would then read
        // the defaults.
        ASSERT_TRUE(offered.seen);
        EXPECT_EQ(offered.selection, selection);
        EXPECT_FALSE(offered.pageRange);
        // Printing to a file is all there is without an installed printer.
        EXPECT_EQ(offered.printToFile, QPrinterInfo::availablePrinterNames().isEmpty());
    }
}

// ---- the file dialogs' filter ----

TEST(ResultsFileFilter, MatchesTheExtensionInAnyLetterCaseAndKeepsItsLabel) {
    const platform::FileDialogRequest request{"Open Result File", "*.QVO", "Results (*.qvo)", "*.qvo", "QVO"};
    const QString filter = platform::AnyCaseNameFilter(request);
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Results (*.qvo) (")));
    // The label has parentheses of its own, so the last opening one is sought: "Results (*.qvo)
    // (X)" gives X once the closing one is cut off.
    const QString pattern = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
    // The expression covers the whole name, so "day.qvoo" must fail, and it minds letter case, so
    // "DAY.QVO" can match only if the pattern itself allows both cases. "qvo" fails for want of
    // the dot.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern));
    for (const char* name : {"day.qvo", "DAY.QVO", "Day.QvO"}) {
        EXPECT_TRUE(match.match(QLatin1String(name)).hasMatch()) << name;
    }
    for (const char* name : {"day.qvoo", "day.txt", "qvo"}) {
        EXPECT_FALSE(match.match(QLatin1String(name)).hasMatch()) << name;
    }
}

}  // namespace
}  // namespace quantavo
