// SPDX-License-Identifier: LicenseRef-Quantavo
// The about box over a fake of the system facts: texts, formats, the order of the tests, the
// resource bars, closing and the topmost band; opened from the converter's Help menu.
#include "converter/about/frmAbout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>

#include "converter/about/AboutTexts.h"
#include "converter/system/qt/WindowBand.h"
#include "converter/system/testing/FakeSystemFacts.h"
#include "converter/system/testing/RecordingHelp.h"
#include "tests/converter/support/RunningConverter.h"
#include "tests/support/CaseName.h"
#include "tests/support/ConverterDialogTesting.h"

namespace quantavo {
namespace {

using platform::WF_80x87;
using platform::WF_CPU286;
using platform::WF_CPU386;
using platform::WF_CPU486;
using platform::WF_ENHANCED;
using platform::WF_STANDARD;
using platform::WF_WINNT;

// Checks what the about box shows and how it closes, with the fixture owning the fakes that a test
// adjusts before Load builds the box. Value and Bar then read the child widgets by object name,
// and the parametrised suites feed tables of facts through the same path. Tests of the open box
// hand RunModal steps to show it, act on it and close it, while the last fixture opens it from a
// running converter. Versions are packed with the major number in the low byte and the minor in
// the high one, so 3.10 becomes 0x0A03.
constexpr std::uint16_t Version(int major, int minor) { return static_cast<std::uint16_t>(major | (minor << 8)); }

class AboutBox : public ::testing::Test {
protected:
    // The box has read its facts by the time this returns: the tests count the heap query without
    // showing it. Changes to the fakes therefore belong before the call.
    std::unique_ptr<frmAbout> Load() {
        auto about = std::make_unique<frmAbout>(facts, coordination, help);
        about->AttachHost(host);
        return about;
    }
    static QString Value(const frmAbout& about, const char* name) {
        const auto* label = about.findChild<QLabel*>(QLatin1String(name));
        // A missing label fails the test but does not end it, so the empty string below stands in
        // for a null dereference.
        EXPECT_NE(label, nullptr) << name;
        return label == nullptr ? QString() : label->text();
    }
    // The bar's percentage, or -1 while it is empty.
    static int Bar(const frmAbout& about, const char* name) {
        const auto* bar = about.findChild<QProgressBar*>(QLatin1String(name));
        EXPECT_NE(bar, nullptr) << name;
        // Visible text, not the value, marks a filled bar. A bar that is filled at 0 percent thus
        // gives 0 and stays distinct from an empty one.
        return bar != nullptr && bar->isTextVisible() ? bar->value() : -1;
    }

    // The boxes are locals of the test bodies, so they are destroyed before these members are.
    quantavo::testing::FakeSystemFacts facts;
    WindowCoordination coordination;
    quantavo::testing::RecordingHelp help;
    testing::RecordingConverterHost host;
};

TEST_F(AboutBox, NamesTheProgramAndThanksTheUser) {
    const auto about = Load();
    EXPECT_EQ(about->windowTitle(), "About Quantavo ...");
    EXPECT_EQ(Value(*about, "pnlMain"), "Quantavo v3.00");
    EXPECT_EQ(Value(*about, "lblThanks"), "Thank you for using Quantavo !");
    const QStringList captions = {
        "Operating System:",    "Operating Mode:",       "CPU Type:", "Math Coprocessor:", "Total Free Memory:",
        "Free User Resources:", "Free System Resources:"};
    // Starts below zero so that a first label at y = 0 still counts as lower than the one before.
    int previousTop = -1;
    for (int row = 0; row < captions.size(); ++row) {
        // The row number completes the object name, lblMisc0 to lblMisc6, so the order of the
        // captions above is also the order expected on screen.
        const auto* label = about->findChild<QLabel*>(QStringLiteral("lblMisc%1").arg(row));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), captions[row]);
        EXPECT_GT(label->y(), previousTop) << "top to bottom";
        previousTop = label->y();
    }
    // The logo label must hold a picture: a null pixmap means that none was loaded.
    EXPECT_NE(about->findChild<QLabel*>("imgLogo")->pixmap().isNull(), true);
}

// One machine's facts and the texts expected for them. barsFilled decides both the bar values and
// whether the heap may be queried at all.
struct FactsCase {
    const char* name;
    std::uint16_t version;
    std::uint32_t flags;
    const char* winVer;
    const char* mode;
    const char* cpu;
    const char* mathCo;
    bool barsFilled;
};

class AboutFacts : public AboutBox, public ::testing::WithParamInterface<FactsCase> {};

TEST_P(AboutFacts, ShowsTheFactsInTheirFormats) {
    facts.version = GetParam().version;
    facts.flags = GetParam().flags;
    const auto about = Load();
    EXPECT_EQ(Value(*about, "lblWinVer"), GetParam().winVer);
    EXPECT_EQ(Value(*about, "lblWinMode"), GetParam().mode);
    EXPECT_EQ(Value(*about, "lblCPU"), GetParam().cpu);
    EXPECT_EQ(Value(*about, "lblMathCo"), GetParam().mathCo);
    // The test leaves the heap figures alone, so 73 and 41 stem from what the fake holds by
    // default.
    EXPECT_EQ(Bar(*about, "pnlFreeUser"), GetParam().barsFilled ? 73 : -1);
    EXPECT_EQ(Bar(*about, "pnlFreeGDI"), GetParam().barsFilled ? 41 : -1);
    // Where the version gives no bars, the heap must not even be asked. A query that is made and
    // fails is a different case, with a count of 1.
    EXPECT_EQ(facts.heapQueries, GetParam().barsFilled ? 1 : 0);
}

// Bars follow the packed word, not the order of the releases: 15.03 packs to 0x030F and has none,
// while 3.05 packs to 0x0503 and has them. Minor numbers take two digits, so 5 reads "3.05". When
// two mode or CPU flags are set, enhanced beats standard and the 386 beats the 286; with none set,
// the labels keep "Windows Mode" and "CPU".
const FactsCase kFactsCases[] = {
    {"windows_310_enhanced_486", Version(3, 10), WF_ENHANCED | WF_CPU486 | WF_80x87, "Microsoft Windows 3.10",
     "Enhanced", "80486 or higher", "Present", true},
    {"minor_zero_and_no_bars", Version(3, 0), WF_STANDARD | WF_CPU286, "Microsoft Windows 3.00", "Standard", "80286",
     "Not Present", false},
    {"nt_flag", Version(3, 10), WF_ENHANCED | WF_CPU486 | WF_WINNT, "Microsoft Windows NT 3.10", "Enhanced",
     "80486 or higher", "Not Present", true},
    {"minor_95", Version(3, 95), WF_ENHANCED | WF_CPU386 | WF_80x87, "Microsoft Windows 3.95", "Enhanced", "80386",
     "Present", true},
    {"single_digit_minor", Version(3, 5), WF_ENHANCED, "Microsoft Windows 3.05", "Enhanced", "CPU", "Not Present",
     true},
    {"later_mode_test_wins", Version(3, 10), WF_STANDARD | WF_ENHANCED, "Microsoft Windows 3.10", "Enhanced", "CPU",
     "Not Present", true},
    {"later_cpu_test_wins", Version(3, 10), WF_CPU286 | WF_CPU386, "Microsoft Windows 3.10", "Windows Mode", "80386",
     "Not Present", true},
    {"no_flags_leave_design_texts", Version(3, 10), 0, "Microsoft Windows 3.10", "Windows Mode", "CPU", "Not Present",
     true},
    {"just_below_heap_version", Version(0x0F, 0x03), WF_ENHANCED, "Microsoft Windows 15.03", "Enhanced", "CPU",
     "Not Present", false},
};

INSTANTIATE_TEST_SUITE_P(About, AboutFacts, ::testing::ValuesIn(kFactsCases), testing::CaseName());

// Free memory in bytes and its text in whole kilobytes. Remainders are dropped, and a count of
// zero leaves the "K" without a digit.
struct MemoryCase {
    const char* name;
    std::uint64_t freeBytes;
    const char* text;
};

class AboutMemory : public AboutBox, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(AboutMemory, ShowsFreeKilobytesGrouped) {
    facts.freeBytes = GetParam().freeBytes;
    // The temporary box lives until the end of this statement, long enough for its label to be
    // read. The next line checks the formatter alone, so a failure here only points at the box.
    EXPECT_EQ(Value(*Load(), "lblTotalFreeMem"), GetParam().text);
    EXPECT_EQ(FreeMemoryText(GetParam().freeBytes), GetParam().text);
}

// The larger products need the ULL suffix, since 16314456 * 1024 is 16,706,002,944 and does not
// fit in 32 bits. Rounding down shows in 999 * 1024 + 1023, which stays at 999K.
const MemoryCase kMemoryCases[] = {
    {"nothing_free", 0, "K"},
    {"under_1024_bytes", 1023, "K"},
    {"one_kilobyte", 1024, "1K"},
    {"three_digits", 999 * 1024 + 1023, "999K"},
    {"thousands", 14532 * 1024, "14,532K"},
    {"millions", 16314456ULL * 1024, "16,314,456K"},
    {"beyond_32_bits", 5ULL * 1024 * 1024 * 1024 * 1024, "5,368,709,120K"},
};

INSTANTIATE_TEST_SUITE_P(About, AboutMemory, ::testing::ValuesIn(kMemoryCases), testing::CaseName());

TEST_F(AboutBox, FailedHeapQueryLeavesBothBarsEmpty) {
    // An empty heap answer stands for a query that was made and failed, hence the count of 1 with
    // both bars empty.
    facts.heap.reset();
    const auto about = Load();
    EXPECT_EQ(facts.heapQueries, 1);
    EXPECT_EQ(Bar(*about, "pnlFreeUser"), -1);
    EXPECT_EQ(Bar(*about, "pnlFreeGDI"), -1);
}

TEST_F(AboutBox, ThisMachinesNamesReplaceTheFlagTexts) {
    facts.systemName = "Debian GNU/Linux 12 (bookworm), Linux 6.1.0";
    facts.processorName = "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz";
    const auto about = Load();
    const auto* version = about->findChild<QLabel*>("lblWinVer");
    // The tool tip and accessible name are compared, not the label's text, because a long name may
    // be cut to fit the label.
    EXPECT_EQ(version->toolTip(), QString::fromStdString(facts.systemName));
    EXPECT_EQ(version->accessibleName(), QString::fromStdString(facts.systemName));
    EXPECT_EQ(about->findChild<QLabel*>("lblCPU")->toolTip(), QString::fromStdString(facts.processorName));
}

TEST_F(AboutBox, AVeryLongNameIsCutWithItsWholeTextKept) {
    facts.processorName = std::string(300, 'W');
    const auto about = Load();
    const auto* cpu = about->findChild<QLabel*>("lblCPU");
    // U+2026 is the ellipsis that marks a cut text. The width is then measured with the label's
    // own font, so the check holds whichever font is in use.
    EXPECT_TRUE(cpu->text().endsWith(QChar(0x2026)));
    EXPECT_LE(cpu->fontMetrics().horizontalAdvance(cpu->text()), cpu->width());
    EXPECT_EQ(cpu->toolTip().size(), 300);
}

TEST_F(AboutBox, EnterEscAndOkCloseIt) {
    // Each way of closing gets a box of its own, because the one before has already been closed.
    for (const auto& close : std::initializer_list<std::function<void(frmAbout&)>>{
             [](frmAbout& about) { QTest::keyClick(&about, Qt::Key_Return); },
             [](frmAbout& about) { QTest::keyClick(&about, Qt::Key_Escape); },
             [](frmAbout& about) { about.findChild<QPushButton*>("cmdOK")->click(); }}) {
        const auto about = Load();
        testing::RunModal(
            *about, [&] { about->ShowModal(); }, [&] { close(*about); },
            [&] { about->cmdOK_Click(DialogButton::Cancel); });
        EXPECT_FALSE(about->isVisible());
    }
}

TEST_F(AboutBox, AboveTheTopmostConverterAndHandsTheBandBack) {
    // The setting is turned on before the box exists, so the box has to take it from the shared
    // coordination object.
    coordination.AlwaysOnTopChanged(true);
    const auto about = Load();
    bool topmostWhileShown = false;
    testing::RunModal(
        *about, [&] { about->ShowModal(); },
        [&] {
            // Noted while the box is up, because closing it takes the topmost state away again, as
            // the check after RunModal confirms.
            topmostWhileShown = platform::IsWindowTopmost(*about);
            about->findChild<QPushButton*>("cmdOK")->click();
        },
        [&] { about->cmdOK_Click(DialogButton::Cancel); });
    EXPECT_TRUE(topmostWhileShown);
    EXPECT_FALSE(platform::IsWindowTopmost(*about));
    // The converter is told just once to be topmost again; in the test without the setting, it
    // receives no call.
    EXPECT_EQ(host.calls, std::vector<std::string>{"topmost:on"});
}

TEST_F(AboutBox, NotTopmostWithoutAlwaysOnTop) {
    const auto about = Load();
    // The middle step leaves the box open, so the last one has to close it for the test to go on.
    testing::RunModal(
        *about, [&] { about->ShowModal(); }, [&] { EXPECT_FALSE(platform::IsWindowTopmost(*about)); },
        [&] { about->cmdOK_Click(DialogButton::Cancel); });
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AboutBox, F1ShowsItsHelpTopic) {
    const auto about = Load();
    testing::RunModal(
        *about, [&] { about->ShowModal(); }, [&] { QTest::keyClick(about.get(), Qt::Key_F1); },
        [&] { about->cmdOK_Click(DialogButton::Cancel); });
    EXPECT_EQ(help.calls, std::vector<std::string>{"context:" + std::to_string(kAboutHelpTopic)});
}

class AboutInConverter : public testing::RunningConverter {};

TEST_F(AboutInConverter, HelpItemAndPictureButtonOpenAFreshBoxEachTime) {
    EXPECT_EQ(Window().findChild<frmAbout*>(), nullptr) << "nothing of it is made at start-up";
    for (int showing = 1; showing <= 2; ++showing) {
        QString version;
        // Opening the box blocks until it is closed, so the timer must be running beforehand.
        // Every 10 ms it looks for the modal box, reads the version and presses OK. If no such box
        // turns up, version stays empty and the check below fails.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget())) {
                version = about->findChild<QLabel*>("lblWinVer")->text();
                about->findChild<QPushButton*>("cmdOK")->click();
            }
        });
        poll.start();
        if (showing == 1) {
            Window().MenuItem(HelpItem::AboutQuantavo)->trigger();
        } else {
            QTest::mouseClick(Window().findChild<QToolButton*>("cmdAbout"), Qt::LeftButton);  // the picture button
        }
        poll.stop();
        EXPECT_EQ(version, "Microsoft Windows 3.10");
        // The count grows by one with each opening, 1 and then 2, which shows that the second box
        // did not reuse the first one's facts.
        EXPECT_EQ(systemFacts.heapQueries, showing) << "read afresh";
    }
    EXPECT_EQ(Window().findChild<frmAbout*>(), nullptr);
}

}  // namespace
}  // namespace quantavo
