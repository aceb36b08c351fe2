// SPDX-License-Identifier: LicenseRef-Quantavo
// The converter program driven through its real window: start-up with and without a settings
// file, keys, unit changes, swap, clipboard, shortcuts, layouts, settings written, shut-down.
#include "converter/shell/frmQuantavo.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "converter/shell/Application.h"
#include "converter/shell/UnitList.h"
#include "converter/shell/dfrmConvType.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"
#include "converter/system/qt/Twips.h"
#include "converter/system/qt/WindowBand.h"
#include "converter/system/testing/FakeClipboard.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tests/converter/support/FakePlatform.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/converter/support/ProgramServices.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Boxes that take the activation while they are up and give it back once closed, as real ones
// do under a window manager; answered and recorded as the scripted ones are.
class ActivatingMessageBox : public quantavo::testing::ScriptedMessageBox {
public:
    // Plays the change of activation before the scripted answer is given. The box is shown without
    // exec, so nothing waits for a user: once it is active it is closed again, and the window that
    // was active before asks for the activation back.
    platform::MessageResult Show(const platform::MessageRequest& request) override {
        constexpr int kMostBoxes = 5;  // a box that keeps coming back fails the test, not the run
        if (takesActivation && activations_ < kMostBoxes) {
            ++activations_;
            // Has to be read before the box is shown, as the box is the active window afterwards.
            // It is null when no window of the program is active.
            QWidget* owner = QApplication::activeWindow();
            QMessageBox box;
            box.setWindowTitle(QString::fromStdString(request.title));
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            box.close();
            if (owner != nullptr) {
                owner->activateWindow();  // arrives once the caller has gone on
            }
        }
        // Runs before the base class handles the request, so the callback sees the program's state
        // at that moment while the request is not yet among the shown ones.
        if (whenShown) {
            whenShown();
        }
        return ScriptedMessageBox::Show(request);
    }
    // Off by default, so in most tests a message leaves the window active. A test sets it when the
    // loss and return of the activation is the very thing to check.
    bool takesActivation = false;
    std::function<void()> whenShown;  // sees the program as the box comes up

private:
    // Counts the boxes that took the activation. After five of them further requests are still
    // answered, but without a real box.
    int activations_ = 0;
};

// Counts the copies as well as keeping the text. A key that copied twice would leave the same text
// behind, so the text alone could not show it.
class CountingClipboard : public quantavo::testing::FakeClipboard {
public:
    void SetText(const std::string& value) override {
        ++writes;
        FakeClipboard::SetText(value);
    }
    int writes = 0;
};

// "[Section]" and "key=value" lines in file order, blank lines left out.
std::vector<std::string> FileLines(const fs::path& file) {
    std::istringstream in(ReadWholeFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline splits at the line feed only, so the carriage return of a CR LF ending is still
        // on the line. Without this step the lines would not compare equal to plain text, and a
        // blank line would not count as empty.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The tests use this for unit names with letters outside ASCII, such as ångström, which fromLatin1
// would turn into other characters.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Gives each test a directory, a settings file path, fakes and a program of its own. The program
// is not started by SetUp: a test first writes the settings file or sets up the fakes it needs,
// then calls StartProgram. The fakes are inherited, so tests read messages, clipboard, help and
// calculator directly.
class ConverterProgram : public ::testing::Test,
                         protected testing::FakePlatformWith<ActivatingMessageBox, CountingClipboard> {
protected:
    // Points the variable at the test's own directory before the test body can start the program.
    // TearDown removes it again, so the next test does not inherit a directory that is gone.
    void SetUp() override { qputenv("QUANTAVO_WINDIR", QByteArray::fromStdString(Directory().string())); }
    void TearDown() override {
        // The program goes first, while the settings, the fakes and the variable it was started
        // with are still there.
        program_.reset();
        qunsetenv("QUANTAVO_WINDIR");
    }

    [[nodiscard]] const fs::path& Directory() const { return directory_.path(); }
    // Also called while the members are being built, to give settings_ its path, so it may rely on
    // directory_ and on nothing declared after it.
    [[nodiscard]] fs::path IniFile() const { return Directory() / "quantavo.ini"; }
    void WriteIni(const std::string& text) { WriteWholeFile(IniFile(), text); }

    // As the program's entry does, then the window is brought to the front.
    void StartProgram() {
        // The program gets this fixture's settings and fakes, which is how a test can look at its
        // messages, copies and help calls afterwards. The callback stands in for binding help to
        // the window and only notes that it was called.
        program_ = std::make_unique<Application>(
            testing::ProgramServices(settings_, *this, [this](QWidget&) { helpBound = true; }));
        program_->Start();
        ActivateWindow();
    }
    // Waits for the window to be exposed before asking for the activation, then waits until it has
    // it. A failed ASSERT in a helper like this one leaves only the helper; the test that called
    // it goes on, marked as failed.
    void ActivateWindow() {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }

    // The user goes to another window (of this program or another).
    static void ActivateOther(QWidget& other) {
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    frmQuantavo& Window() { return program_->Window(); }
    platform::ISettings& Settings() { return settings_; }
    Application& Program() { return *program_; }
    template <typename T>
    T* Control(const char* name) {
        // findChild goes by type and object name, so a control that was renamed or given another
        // class is not found. The failure then names the control that was asked for.
        T* control = Window().findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit* Input() { return Control<QLineEdit>("txtInput"); }
    QLineEdit* Result() { return Control<QLineEdit>("txtResult"); }
    // Index 0 is the from list; another number gives the to list.
    QComboBox* List(int list) { return Control<QComboBox>(list == 0 ? "cboUnit0" : "cboUnit1"); }
    template <MenuItemOfArray MenuItem>
    QAction* Item(MenuItem item) {
        return Window().MenuItem(item);
    }

    // A type chosen in the conversion type dialog, units and a value as a user enters them.
    void ShowConversion(int type, const char* from, const char* to, const QString& value) {
        // The order matters: loading the type fills the lists, and choosing a unit can empty the
        // boxes when the clear option is on, so the value is typed last. The keys go through the
        // window's key filter, and Return starts the conversion.
        Window().LoadConversionType(type);
        List(0)->setCurrentIndex(List(0)->findText(Utf8(from)));
        List(1)->setCurrentIndex(List(1)->findText(Utf8(to)));
        // An unknown name gives index -1, which leaves the list without a selection. These two
        // checks stop the helper there instead of converting with a wrong unit.
        ASSERT_EQ(List(0)->currentText(), Utf8(from));
        ASSERT_EQ(List(1)->currentText(), Utf8(to));
        Input()->setFocus();
        QTest::keyClicks(Input(), value);
        QTest::keyClick(Input(), Qt::Key_Return);
    }
    // Changes the options of the running program in the text form the settings file uses, so
    // StartProgram has to come first.
    void SetClearOptions(bool onUnitChange, bool onSwap) {
        Program().Committed().ClrUnitChg = onUnitChange ? "1" : "0";
        Program().Committed().ClrSwapChg = onSwap ? "1" : "0";
    }
    // Centred before it was first shown, when the window frame is not known yet.
    bool IsCentred() {
        constexpr int kFrameAllowance = 3;
        // Compares the centres of the window's frame and of the whole screen, panels included. The
        // few pixels of allowance apply to each axis by itself.
        const QPoint offset = Window().frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
        return std::abs(offset.x()) <= kFrameAllowance && std::abs(offset.y()) <= kFrameAllowance;
    }

    bool helpBound = false;

private:
    // The order of these members is needed. settings_ is built from profiles_ and from the path
    // inside directory_, so both must exist before it. Destruction runs the other way round: the
    // program goes first and the directory last.
    testing::TempDirectory directory_{"quantavo-window"};
    platform::ProfileService profiles_;
    platform::ProfileSettings settings_{profiles_, IniFile()};
    std::unique_ptr<Application> program_;
};

// ---- start-up ----

TEST_F(ConverterProgram, FirstStartWithoutSettingsFileUsesEveryDefault) {
    StartProgram();

    EXPECT_TRUE(helpBound);
    EXPECT_TRUE(IsCentred());
    EXPECT_EQ(Input()->palette().color(QPalette::Active, QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(Input()->palette().color(QPalette::Active, QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(Result()->palette().color(QPalette::Active, QPalette::Text), QColor(0, 255, 0));
    EXPECT_FALSE(Input()->font().bold());
    // Format index 14, the default, is the floating one, and General Number is the text it has in
    // the converter.
    EXPECT_EQ(Program().Converter().ResultFormat(), "General Number");
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("* Linear *  Quantavo v3.00"));
    EXPECT_EQ(List(0)->currentText(), Utf8("ångström"));
    EXPECT_EQ(List(1)->currentText(), QStringLiteral("astronomical unit"));
    EXPECT_EQ(Control<QGroupBox>("fraInput")->title(), Utf8("Input: ångström"));
    EXPECT_EQ(Control<QGroupBox>("fraResult")->title(), QStringLiteral("Result: astronomical unit"));
    EXPECT_FALSE(Window().SaveSettingsOnExit());
    EXPECT_FALSE(Window().AlwaysOnTop());
    EXPECT_TRUE(Program().Committed().ClearOnUnitChange());
    EXPECT_TRUE(Program().Committed().ClearOnUnitSwap());
    // The names count from 1 while the index counts from 0, so index 3 is type number 4.
    EXPECT_EQ(Program().Catalog().UDTypeNames()[3], "User-Defined #4");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(fs::exists(IniFile())) << "starting writes nothing";
}

// Each stored value differs from its default, so a value that was not applied shows. Top and Left
// are twips, and Left is the x coordinate although Top is stored first.
TEST_F(ConverterProgram, StoredSettingsAreAppliedAtStart) {
    WriteIni(
        "[Quantavo]\nTop=1500\nLeft=3000\nSaveSettings=True\nAOT=True\n"
        "[Conversions]\nLastConvType=19\nConvUnitSet19=3;0\n"
        "[Preferences]\nForeColor=255\nBackColor=16777215\nFontBold=True\nAccFormat=7\n");
    StartProgram();

    EXPECT_EQ(Window().pos(), QPoint(platform::TwipsToPixels(3000), platform::TwipsToPixels(1500)));
    // The lowest byte of a stored colour is red, so 255 is pure red and not blue. 16777215 has all
    // three bytes full and is white.
    EXPECT_EQ(Input()->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(Input()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
    EXPECT_TRUE(Input()->font().bold());
    EXPECT_EQ(Program().Converter().ResultFormat(), "0.00E+00");
    EXPECT_TRUE(Window().SaveSettingsOnExit());
    EXPECT_TRUE(Window().AlwaysOnTop());
    EXPECT_TRUE(platform::IsWindowTopmost(Window()));
    EXPECT_TRUE(Program().Coordination().OnTopActive());
    // 19 is the last type. The selection comes from the pair stored under that type's own number,
    // ConvUnitSet19=3;0.
    EXPECT_EQ(Program().Catalog().State().CurrentConvType(), ConvType::Power);
    EXPECT_EQ(List(0)->currentIndex(), 3);
    EXPECT_EQ(List(1)->currentIndex(), 0);
}

// quantavoSection is put in directly behind the section's header line, so it must be empty or end
// with a line feed. fileKept tells whether the file stays under its name after the start.
struct StaleCase {
    const char* name;
    const char* quantavoSection;
    bool fileKept;
};

class StaleSettingsFile : public ConverterProgram, public ::testing::WithParamInterface<StaleCase> {};

// The position, format and type must come from the file in all cases, even where the file has been
// moved away by the time the start is over. Only then do the cases part, on what became of the
// file.
TEST_P(StaleSettingsFile, AnEarlierReleasesFileIsMovedAsideAfterItsValuesWereRead) {
    const std::string original = std::string("[Quantavo]\n") + GetParam().quantavoSection +
                                 "Top=1500\nLeft=3000\n[Preferences]\nAccFormat=0\n[Conversions]\nLastConvType=4\n";
    WriteIni(original);
    // Takes the first backup name, so a moved file has to go to QUANTAVO.OL1 and must not replace
    // this one.
    WriteWholeFile(Directory() / "QUANTAVO.OLD", "an older copy\n");
    StartProgram();

    EXPECT_EQ(Window().pos(), QPoint(platform::TwipsToPixels(3000), platform::TwipsToPixels(1500)));
    EXPECT_EQ(Program().Converter().ResultFormat(), "0.00");
    EXPECT_EQ(Program().Catalog().State().CurrentConvType(), ConvType::Temperature);
    if (GetParam().fileKept) {
        EXPECT_EQ(ReadWholeFile(IniFile()), original);
        EXPECT_EQ(ReadWholeFile(Directory() / "QUANTAVO.OLD"), "an older copy\n");
        return;
    }
    EXPECT_FALSE(fs::exists(IniFile()));
    EXPECT_EQ(ReadWholeFile(Directory() / "QUANTAVO.OL1"), original) << "the user's data can be recovered";
    EXPECT_EQ(ReadWholeFile(Directory() / "QUANTAVO.OLD"), "an older copy\n") << "an earlier backup is kept";
    // Reads through the same profile service that the program used at its start, so values
    // remembered from the moved file would be noticed here.
    EXPECT_EQ(Settings().ReadSetting("Quantavo", "Top", "none"), "none") << "later reads find no file";

    Item(OptionItem::SaveSettingsNow)->trigger();
    const auto lines = FileLines(IniFile());
    // With [Application] on the first line the file was made anew. Had the old one been filled up,
    // its [Quantavo] section would come first.
    EXPECT_EQ(lines.front(), "[Application]");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "VerNo=v3.00"), 1);
    // The version is now under [Application]. The mark that had the old file moved aside does not
    // come back under [Quantavo].
    EXPECT_EQ(Settings().ReadSetting("Quantavo", "VerNo", "none"), "none");
}

// A version below v3.00 moves the file, whether it is written v2.00 or v1.5. The number 9999
// without the v is not taken as a version, and that file stays, as does one without the key.
INSTANTIATE_TEST_SUITE_P(Versions, StaleSettingsFile,
                         ::testing::Values(StaleCase{"earlier_release_v2", "VerNo=v2.00\n", false},
                                           StaleCase{"earlier_release_v1_5", "VerNo=v1.5\n", false},
                                           StaleCase{"this_release", "VerNo=v3.00\n", true},
                                           StaleCase{"no_version_mark", "VerNo=9999\n", true},
                                           StaleCase{"no_version_key", "", true}),
                         testing::CaseName());

// Leaves a gap in the numbering. OLD and OL1 are taken, so OL2 is the first free name although OL3
// exists; counting the backups or going on after the highest number would give another name.
TEST_F(ConverterProgram, EachStaleFileGetsTheFirstFreeBackupName) {
    WriteWholeFile(Directory() / "QUANTAVO.OLD", "first\n");
    WriteWholeFile(Directory() / "QUANTAVO.OL1", "second\n");
    WriteWholeFile(Directory() / "QUANTAVO.OL3", "fourth\n");
    WriteIni("[Quantavo]\nVerNo=v2.00\n");
    StartProgram();
    EXPECT_EQ(ReadWholeFile(Directory() / "QUANTAVO.OL2"), "[Quantavo]\nVerNo=v2.00\n");
    EXPECT_EQ(ReadWholeFile(Directory() / "QUANTAVO.OLD"), "first\n");
    EXPECT_EQ(ReadWholeFile(Directory() / "QUANTAVO.OL1"), "second\n");
    EXPECT_EQ(ReadWholeFile(Directory() / "QUANTAVO.OL3"), "fourth\n");
}

// file is the whole settings file, and the other fields are what the started program must show.
// centred is true where no usable position was stored.
struct MalformedCase {
    const char* name;
    const char* file;
    int type;
    const char* resultFormat;
    bool centred;
    QColor fore;
};

class MalformedSettings : public ConverterProgram, public ::testing::WithParamInterface<MalformedCase> {};

// A list without a selection has index -1, so the two index checks require that both lists show a
// unit whatever pair the file held. Bad values are replaced without a message.
TEST_P(MalformedSettings, StartWithSensibleFallbacks) {
    WriteIni(GetParam().file);
    StartProgram();

    EXPECT_EQ(Program().Catalog().State().CurrentConvType(), GetParam().type);
    EXPECT_EQ(Program().Converter().ResultFormat(), GetParam().resultFormat);
    EXPECT_EQ(IsCentred(), GetParam().centred);
    EXPECT_EQ(Input()->palette().color(QPalette::Active, QPalette::Text), GetParam().fore);
    EXPECT_GE(List(0)->currentIndex(), 0);
    EXPECT_GE(List(1)->currentIndex(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

const QColor kGreen(0, 255, 0);

// In top_not_a_number the Left of 15 is a good number, yet the window is centred, because Left is
// used only with a Top. In pair_partly_beyond_the_list one half of the pair could be used and the
// other could not; the test asks only that both lists end up with a selection.
INSTANTIATE_TEST_SUITE_P(
    Values, MalformedSettings,
    ::testing::Values(MalformedCase{"top_not_a_number", "[Quantavo]\nTop=abc\nLeft=15\n", ConvType::Linear,
                                    "General Number", true, kGreen},
                      MalformedCase{"top_empty", "[Quantavo]\nTop=\n", ConvType::Linear, "General Number", true,
                                    kGreen},
                      MalformedCase{"position_off_every_screen", "[Quantavo]\nTop=900000000\nLeft=900000000\n",
                                    ConvType::Linear, "General Number", true, kGreen},
                      MalformedCase{"type_beyond_range", "[Conversions]\nLastConvType=42\n", ConvType::Linear,
                                    "General Number", true, kGreen},
                      MalformedCase{"type_not_a_number", "[Conversions]\nLastConvType=two\n", ConvType::Linear,
                                    "General Number", true, kGreen},
                      MalformedCase{"pair_not_numbers", "[Conversions]\nConvUnitSet0=x;y\n", ConvType::Linear,
                                    "General Number", true, kGreen},
                      MalformedCase{"pair_beyond_the_list", "[Conversions]\nLastConvType=1\nConvUnitSet1=-4;900\n",
                                    ConvType::Area, "General Number", true, kGreen},
                      MalformedCase{"pair_partly_beyond_the_list", "[Conversions]\nLastConvType=1\nConvUnitSet1=-4;2\n",
                                    ConvType::Area, "General Number", true, kGreen},
                      MalformedCase{"format_beyond_range", "[Preferences]\nAccFormat=99\n", ConvType::Linear,
                                    "General Number", true, kGreen},
                      MalformedCase{"format_negative_colour_a_word", "[Preferences]\nAccFormat=-1\nForeColor=green\n",
                                    ConvType::Linear, "General Number", true, kGreen},
                      MalformedCase{"colour_a_system_colour", "[Preferences]\nForeColor=-2147483643\n",
                                    ConvType::Linear, "General Number", true, kGreen}),
    testing::CaseName());

// A place stored on a larger screen (or at another scale) that is now partly off the screen:
// the window comes wholly onto it, moved no further than needed.
struct PartlyOffCase {
    const char* name;
    double left;  // the stored top left corner, as a share of the screen's width and height
    double top;
};

class PartlyOffTheScreen : public ConverterProgram, public ::testing::WithParamInterface<PartlyOffCase> {};

TEST_P(PartlyOffTheScreen, ComesWhollyOntoIt) {
    // The available area leaves out panels and docks, so the window must not end up beneath those
    // either.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint stored(static_cast<int>(screen.width() * GetParam().left),
                        static_cast<int>(screen.height() * GetParam().top));
    // The place is worked out in pixels and stored in twips. The program turns it back into
    // pixels, which is why the checks below can compare with the pixel values on an axis where
    // nothing had to move.
    WriteIni("[Quantavo]\nTop=" + std::to_string(platform::PixelsToTwips(stored.y())) +
             "\nLeft=" + std::to_string(platform::PixelsToTwips(stored.x())) + "\n");
    StartProgram();
    const QRect frame = Window().frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    // An axis is compared only where the window began on the screen with room to spare. For
    // over_the_right_edge the left share of 0.9 is skipped, since the window must move there,
    // while the top share of 0.2 must be kept to the pixel.
    if (GetParam().left >= 0 && GetParam().left < 0.5) {
        EXPECT_EQ(frame.left(), stored.x()) << "not moved sideways";
    }
    if (GetParam().top >= 0 && GetParam().top < 0.5) {
        EXPECT_EQ(frame.top(), stored.y()) << "not moved up or down";
    }
}

// Four places cross one edge each, and the last one crosses the right and the bottom edge
// together, so both axes have to be corrected in a single start.
INSTANTIATE_TEST_SUITE_P(Places, PartlyOffTheScreen,
                         ::testing::Values(PartlyOffCase{"over_the_right_edge", 0.9, 0.2},
                                           PartlyOffCase{"over_the_bottom_edge", 0.2, 0.95},
                                           PartlyOffCase{"over_the_left_edge", -0.2, 0.2},
                                           PartlyOffCase{"over_the_top_edge", 0.2, -0.1},
                                           PartlyOffCase{"over_a_corner", 0.95, 0.97}),
                         testing::CaseName());

// The program runs on fallbacks for these three values, yet a save must write the user's own text
// and not the fallback. This works because the committed preferences are held as they were read.
TEST_F(ConverterProgram, ValuesThatCannotBeUsedAreWrittenBackUnchanged) {
    WriteIni("[Preferences]\nAccFormat=99\nFontBold=yes please\nClrUnitChg=maybe\n");
    StartProgram();
    Item(OptionItem::SaveSettingsNow)->trigger();

    // A service of its own reads the file afresh, so the values cannot come from what the
    // program's service holds in memory.
    platform::ProfileService reader;
    EXPECT_EQ(reader.ReadString(IniFile(), "Preferences", "AccFormat", ""), "99");
    EXPECT_EQ(reader.ReadString(IniFile(), "Preferences", "FontBold", ""), "yes please");
    EXPECT_EQ(reader.ReadString(IniFile(), "Preferences", "ClrUnitChg", ""), "maybe");
}

// ---- settings written ----

TEST_F(ConverterProgram, SaveSettingsNowOnANewFileWritesEveryKeyInOrder) {
    StartProgram();
    ShowConversion(ConvType::Temperature, "kelvin", "degree Celsius", "1");

    Item(OptionItem::SaveSettingsNow)->trigger();

    // The position is taken from the live window, as where it is centred depends on the screen the
    // test runs on. The other values are the defaults, apart from the type and pair chosen above.
    std::vector<std::string> expected = {
        "[Application]",
        "AppPath=" + QCoreApplication::applicationDirPath().toStdString(),
        "VerNo=v3.00",
        "[Quantavo]",
        "Top=" + std::to_string(platform::PixelsToTwips(Window().pos().y())),
        "Left=" + std::to_string(platform::PixelsToTwips(Window().pos().x())),
        "SaveSettings=False",
        "AOT=False",
        "[Conversions]",
        "LastConvType=4",
    };
    // The conversion chose kelvin, index 3, to degree Celsius, index 0, so Temperature has the
    // pair 3;0. The types that were never shown are written too, with the pair 0;1.
    for (int type = 0; type < 20; ++type) {
        expected.push_back("ConvUnitSet" + std::to_string(type) + "=" +
                           (type == ConvType::Temperature ? "3;0" : "0;1"));
    }
    for (const char* line : {"[Preferences]", "ForeColor=65280", "BackColor=0", "FontBold=False", "ClrUnitChg=1",
                             "ClrSwapChg=1", "AccFormat=14"}) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(FileLines(IniFile()), expected);
}

// The two ways in which the path cannot be written: its parent is a plain file, or a directory
// stands where the file should be. Neither depends on file permissions, so the cases also hold for
// a user who may write everywhere.
struct UnwritableCase {
    const char* name;
    bool directoryIsAFile;  // else the settings file's name is taken by a directory
    int reason;             // 0: any reason the system gives
};

class UnwritableSettings : public ConverterProgram, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableSettings, AFailedSaveIsReportedAndKeepsTheProgramRunning) {
    const fs::path blocked = Directory() / "blocked";
    const fs::path file = GetParam().directoryIsAFile ? blocked / "quantavo.ini" : blocked;
    if (GetParam().directoryIsAFile) {
        WriteWholeFile(blocked, "x");
    } else {
        fs::create_directory(blocked);
    }
    // Uses settings and a program of its own, since the fixture's settings file can be written.
    // The blocked path still lies in the fixture's directory and goes away with it.
    platform::ProfileService profiles;
    platform::ProfileSettings unwritable(profiles, file);
    testing::FakePlatform quiet;  // boxes that leave the activation alone
    Application program(testing::ProgramServices(unwritable, quiet));
    program.Start();

    EXPECT_FALSE(program.Window().PrivINIWrite());
    EXPECT_TRUE(program.Window().isVisible());
    ASSERT_EQ(quiet.messages.shown.size(), 1U);
    const std::string& text = quiet.messages.Last().text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    // The reason starts behind the closing quote, the colon and the line break that follow the
    // file's name, which is three characters in all.
    const std::string reason = text.substr(text.find("\":\n") + 3);
    EXPECT_FALSE(reason.empty()) << text;
    if (GetParam().reason != 0) {
        EXPECT_EQ(reason, std::error_code(GetParam().reason, std::generic_category()).message());
    }
    // A failed save leaves what was in the way as it was. The empty directory also shows that no
    // temporary file was left inside it.
    if (GetParam().directoryIsAFile) {
        EXPECT_EQ(ReadWholeFile(blocked), "x");
    } else {
        EXPECT_TRUE(fs::is_directory(blocked));
        EXPECT_TRUE(fs::is_empty(blocked));
    }
}

// A path that leads through a plain file fails with ENOTDIR, so the message can be compared word
// for word. For a name held by a directory the test accepts whatever reason is given, as long as
// there is one.
INSTANTIATE_TEST_SUITE_P(Cases, UnwritableSettings,
                         ::testing::Values(UnwritableCase{"directory_is_a_file", true, ENOTDIR},
                                           UnwritableCase{"file_name_taken_by_a_directory", false, 0}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& info) {
                             return std::string(info.param.name);
                         });

// A save is one replacement of the file: all keys or none, and one message when it fails.
enum class SaveTrigger { SaveSettingsNow, ExitWithSaveOnExit };

// failing makes the store refuse the save. Each trigger is run both ways.
struct SaveCase {
    const char* name;
    SaveTrigger trigger;
    bool failing;
};

// Runs the program on an in-memory store that counts batches, logs the writes and can be told to
// refuse them. It does not build on ConverterProgram, as no file on disk is needed.
class SavingTheSettings : public ::testing::TestWithParam<SaveCase>, protected testing::FakePlatform {
protected:
    void SetUp() override {
        program_ = std::make_unique<Application>(testing::ProgramServices(settings, *this));
        program_->Start();
    }
    void Save() {
        frmQuantavo& window = program_->Window();
        // Set after the start, right before the save, so the refusal concerns this save alone.
        settings.failWrites = GetParam().failing;
        if (GetParam().trigger == SaveTrigger::SaveSettingsNow) {
            window.MenuItem(OptionItem::SaveSettingsNow)->trigger();
            return;
        }
        // The option is off at the start, so one trigger switches it on. Closing the window then
        // saves as part of the exit.
        window.MenuItem(OptionItem::SaveSettingsOnExit)->trigger();
        window.close();
    }

    testing::MemorySettings settings;
    std::unique_ptr<Application> program_;
};

TEST_P(SavingTheSettings, WritesEveryKeyInOneBatchAndReportsAFailureOnce) {
    // Must exist before Save, since the signal is sent while the window closes and a spy counts
    // only what comes after it was made.
    QSignalSpy ended(&program_->Window(), &frmQuantavo::programEnded);
    Save();

    EXPECT_EQ(settings.batches, 1);
    // The 33 writes are 7 keys up to LastConvType, 20 unit pairs and 6 preferences. The log has
    // them for a refused batch as well, which is why the store itself is asked below whether a key
    // arrived.
    EXPECT_EQ(settings.log.size(), 33U) << "every key of the writer, in the one batch";
    EXPECT_EQ(ended.count(), GetParam().trigger == SaveTrigger::ExitWithSaveOnExit ? 1 : 0)
        << "a failure never stops the exit";
    EXPECT_EQ(settings.Has("Conversions", "LastConvType"), !GetParam().failing);
    if (!GetParam().failing) {
        EXPECT_TRUE(messages.shown.empty());
        return;
    }
    ASSERT_EQ(messages.shown.size(), 1U);
    const auto& box = messages.Last();
    EXPECT_EQ(box.title, "Quantavo v3.00");
    EXPECT_EQ(box.text, "Quantavo could not save its settings in the file \"memory.ini\":\nRead-only file system");
    EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(box.buttons, platform::MessageButtons::OK);
    // After a failed Save Settings Now the window is still there. After a failed save on exit it
    // has closed all the same.
    EXPECT_EQ(program_->Window().isVisible(), GetParam().trigger == SaveTrigger::SaveSettingsNow);
}

// A failure the system gives no reason for still names the file, and reads as a sentence.
TEST(SavingTheSettingsWithoutAReason, NamesTheFile) {
    testing::MemorySettings settings;
    // Clears the reason the store would give. The message must then end with a full stop after the
    // file's name, with no colon and empty line behind it.
    settings.failure = {};
    testing::FakePlatform fakes;
    Application program(testing::ProgramServices(settings, fakes));
    program.Start();
    settings.failWrites = true;

    EXPECT_FALSE(program.Window().PrivINIWrite());
    ASSERT_EQ(fakes.messages.shown.size(), 1U);
    EXPECT_EQ(fakes.messages.Last().text, "Quantavo could not save its settings in the file \"memory.ini\".");
}

INSTANTIATE_TEST_SUITE_P(Triggers, SavingTheSettings,
                         ::testing::Values(SaveCase{"save_now", SaveTrigger::SaveSettingsNow, false},
                                           SaveCase{"save_now_failing", SaveTrigger::SaveSettingsNow, true},
                                           SaveCase{"exit", SaveTrigger::ExitWithSaveOnExit, false},
                                           SaveCase{"exit_failing", SaveTrigger::ExitWithSaveOnExit, true}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// saveOnExit is what the user switches on before leaving, and written tells whether a settings
// file must exist afterwards.
struct ExitCase {
    const char* name;
    bool saveOnExit;
    bool written;
};

class ClosingTheWindow : public ConverterProgram, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ClosingTheWindow, SavesTheSettingsOnlyWhenAskedQuitsHelpAndEndsTheProgram) {
    StartProgram();
    if (GetParam().saveOnExit) {
        Item(OptionItem::SaveSettingsOnExit)->trigger();
    }
    // Moves away from the default type 0, so the LastConvType of 4 read back below can only come
    // from this session.
    Window().LoadConversionType(ConvType::Temperature);
    QSignalSpy ended(&Window(), &frmQuantavo::programEnded);

    QTest::mouseClick(Control<QPushButton>("cmdExit"), Qt::LeftButton);

    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(Window().isVisible());
    ASSERT_FALSE(help.calls.empty());
    // Quitting help must be the last call the help viewer gets.
    EXPECT_EQ(help.calls.back(), "quit");
    // The start writes no file, so the file's mere existence tells whether the exit saved.
    EXPECT_EQ(fs::exists(IniFile()), GetParam().written);
    if (GetParam().written) {
        platform::ProfileService reader;
        EXPECT_EQ(reader.ReadString(IniFile(), "Conversions", "LastConvType", ""), "4");
        EXPECT_EQ(reader.ReadString(IniFile(), "Quantavo", "SaveSettings", ""), "True");
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ClosingTheWindow,
                         ::testing::Values(ExitCase{"save_on_exit", true, true},
                                           ExitCase{"no_save_on_exit", false, false}),
                         testing::CaseName());

// ---- the input box ----

struct TypingCase {
    // typed goes in key by key, shown is what the box must hold afterwards, and beeps counts the
    // keys refused with a sound. A key can also be dropped silently, in which case shown is
    // shorter while beeps stays 0.
    const char* name;
    int type;
    const char* typed;
    const char* shown;
    int beeps;
    const char* locale = "en_US";
};

class TypingIntoTheInput : public ConverterProgram, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingIntoTheInput, OnlyNumbersTheConverterCanUseGetThrough) {
    // Set before the program starts and held until the test ends, so that start-up and typing run
    // under the same decimal sign.
    const testing::ScopedLocale locale(GetParam().locale);
    StartProgram();
    Window().LoadConversionType(GetParam().type);
    Input()->setFocus();

    QTest::keyClicks(Input(), QString::fromLatin1(GetParam().typed));

    EXPECT_EQ(Input()->text(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(messages.beeps, GetParam().beeps);
    EXPECT_TRUE(Result()->text().isEmpty()) << "typing converts nothing";
}

// A leading zero is dropped without a beep in Area, so 0.5 leaves .5, while Temperature keeps it.
// A refused key leaves the rest in place: 1e5 becomes 15 with one beep. \b is the Backspace key,
// so 12, Backspace and 3 give 13. Under de_DE a comma arrives as a point, and a second one is
// refused as a second point would be. The box takes thirty characters, and the next key beeps.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypingIntoTheInput,
    ::testing::Values(TypingCase{"minus_in_linear", ConvType::Linear, "-5", "5", 1},
                      TypingCase{"minus_in_temperature", ConvType::Temperature, "-5", "-5", 0},
                      TypingCase{"minus_after_digit", ConvType::Temperature, "5-", "5", 1},
                      TypingCase{"second_minus", ConvType::Temperature, "--5", "-5", 1},
                      TypingCase{"leading_zero_in_area", ConvType::Area, "0", "", 0},
                      TypingCase{"leading_zero_before_point", ConvType::Area, "0.5", ".5", 0},
                      TypingCase{"zero_in_temperature", ConvType::Temperature, "0", "0", 0},
                      TypingCase{"second_point", ConvType::Linear, "1.2.", "1.2", 1},
                      TypingCase{"letters_and_comma", ConvType::Linear, "1a,2", "12", 2},
                      TypingCase{"backspace", ConvType::Linear, "12\b3", "13", 0},
                      TypingCase{"backspace_over_point", ConvType::Linear, "1.\b.5", "1.5", 0},
                      TypingCase{"exponent_letter", ConvType::Linear, "1e5", "15", 1},
                      TypingCase{"decimal_comma", ConvType::Linear, "12,5", "12.5", 0, "de_DE"},
                      TypingCase{"second_decimal_comma", ConvType::Linear, "1,2,", "1.2", 1, "de_DE"},
                      TypingCase{"point_where_a_comma_is_written", ConvType::Linear, "1.5", "1.5", 0, "de_DE"},
                      TypingCase{"thirty_one_characters", ConvType::Linear, "1234567890123456789012345678901",
                                 "123456789012345678901234567890", 1}),
    testing::CaseName());

// Typed with the comma of a locale that writes "12,5", the number is 12.5, not 125.
TEST_F(ConverterProgram, ADecimalCommaConvertsAsThePoint) {
    const testing::ScopedLocale locale("de_DE");
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", QStringLiteral("12,5"));
    EXPECT_EQ(Input()->text(), QStringLiteral("12.5"));
    // 12.5 feet times 0.3048 is 3.81 metres. Had the comma been lost, 125 feet would have given
    // 38.1.
    EXPECT_EQ(Result()->text(), QStringLiteral("3.81"));
    EXPECT_EQ(messages.beeps, 0);
}

// The focus on Clear lets a second Enter empty the converter for the next value, which a later
// test relies on.
TEST_F(ConverterProgram, EnterConvertsAndMovesTheFocusToClear) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");

    EXPECT_EQ(Result()->text(), QStringLiteral("0.3048"));
    EXPECT_EQ(Input()->text(), QStringLiteral("1")) << "Enter is not typed";
    EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("cmdClear"));
    EXPECT_EQ(Control<QLabel>("lblAbbr0")->text(), QStringLiteral("From: ft"));
    EXPECT_EQ(Control<QLabel>("lblAbbr1")->text(), QStringLiteral("To: m"));
}

TEST_F(ConverterProgram, TheResultBoxTakesNoTypingButItsCaretMoves) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    Result()->setFocus();

    // The keys are sent straight to the box. Digits and Backspace must leave the text alone, and
    // without the beep that a refused key gives in the input box.
    QTest::keyClicks(Result(), QStringLiteral("99"));
    QTest::keyClick(Result(), Qt::Key_Backspace);
    EXPECT_EQ(Result()->text(), QStringLiteral("0.3048"));
    EXPECT_EQ(messages.beeps, 0);

    // A keyboard or screen-reader user reads and selects the result with the caret keys.
    QTest::keyClick(Result(), Qt::Key_Home);
    EXPECT_EQ(Result()->cursorPosition(), 0);
    // Shift+End selects from the caret to the end, so it covers the whole result only because Home
    // has put the caret in front of the first digit.
    QTest::keyClick(Result(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Result()->selectedText(), QStringLiteral("0.3048"));
}

TEST_F(ConverterProgram, ScreenReadersHearEveryControlByName) {
    StartProgram();
    // (On Linux a list reports its current unit as its name; its accessible name stays for tools.)
    EXPECT_EQ(List(0)->accessibleName(), QStringLiteral("From unit"));
    EXPECT_EQ(List(1)->accessibleName(), QStringLiteral("To unit"));
    const std::vector<std::pair<const char*, const char*>> names = {{"txtInput", "Input"},
                                                                    {"txtResult", "Result"},
                                                                    {"cmdConvert", "Convert"},
                                                                    {"cmdClear", "Clear"},
                                                                    {"cmdSwap", "Unit Swap"},
                                                                    {"cmdExit", "Exit"},
                                                                    {"cmdShrink0", "Compact Layout"},
                                                                    {"cmdSaveResult", "Save Result"},
                                                                    {"cmdResultWindow", "Results Window"}};
    for (const auto& [objectName, spoken] : names) {
        // Asks Qt's accessibility interface, the one that assistive programs query, and not the
        // widget's own property. A name that was set but did not reach the interface would be
        // found out.
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Control<QWidget>(objectName));
        ASSERT_NE(control, nullptr) << objectName;
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromLatin1(spoken)) << objectName;
    }
}

TEST_F(ConverterProgram, EnterOnTheFocusedClearButtonClearsTheConverter) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    // The conversion has moved the focus here. If that changes, the test stops at this line and
    // does not blame the Enter key.
    ASSERT_EQ(QApplication::focusWidget(), Control<QPushButton>("cmdClear"));

    QTest::keyClick(Control<QPushButton>("cmdClear"), Qt::Key_Return);

    EXPECT_TRUE(Input()->text().isEmpty());
    EXPECT_TRUE(Result()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), Input());
}

// ---- unit changes and swap ----

struct UnitChangeCase {
    // The first two fields are the options, and converts is the outcome: a new result for the
    // input kept in place, or two empty boxes.
    const char* name;
    bool clearOnUnitChange;
    bool clearOnSwap;
    bool converts;
};

class ChangingAUnit : public ConverterProgram, public ::testing::WithParamInterface<UnitChangeCase> {};

// Both outcomes share a part: the chosen unit is remembered for the type and the frame's title
// names it. Only afterwards do the options decide between converting and emptying, and with that
// whether the focus goes to Clear or to the input box.
TEST_P(ChangingAUnit, ConvertsAgainOrEmptiesTheConverterAsTheOptionsSay) {
    StartProgram();
    SetClearOptions(GetParam().clearOnUnitChange, GetParam().clearOnSwap);
    ShowConversion(ConvType::Linear, "foot", "meter", "2");
    ASSERT_EQ(Result()->text(), QStringLiteral("0.6096"));
    const int inch = List(1)->findText(QStringLiteral("inch"));

    List(1)->setCurrentIndex(inch);

    EXPECT_EQ(Program().Catalog().State().RememberedUnits()[ConvType::Linear][1], inch);
    EXPECT_EQ(Control<QGroupBox>("fraResult")->title(), QStringLiteral("Result: inch"));
    if (GetParam().converts) {
        EXPECT_EQ(Input()->text(), QStringLiteral("2"));
        // The two feet are still in the input box, and 2 times 12 inches is 24.
        EXPECT_EQ(Result()->text(), QStringLiteral("24"));
        EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("cmdClear"));
    } else {
        EXPECT_TRUE(Input()->text().isEmpty());
        EXPECT_TRUE(Result()->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), Input());
    }
}

// All four combinations of the options. Only the first one counts here: clear_on_swap_only still
// converts, because choosing a unit from a list is not a swap.
INSTANTIATE_TEST_SUITE_P(Options, ChangingAUnit,
                         ::testing::Values(UnitChangeCase{"clear_on_both", true, true, false},
                                           UnitChangeCase{"clear_on_neither", false, false, true},
                                           UnitChangeCase{"clear_on_swap_only", false, true, true},
                                           UnitChangeCase{"clear_on_change_only", true, false, false}),
                         testing::CaseName());

// accuracy is the text of AccFormat in the settings file. input and result are what the two boxes
// hold after the swap, both empty when the swap clears them.
struct SwapCase {
    const char* name;
    bool clearOnUnitChange;
    bool clearOnSwap;
    const char* accuracy;
    const char* input;
    const char* result;
};

class SwappingUnits : public ConverterProgram, public ::testing::WithParamInterface<SwapCase> {};

// The swap puts the shown result into the input box and converts it back. The units change places
// whether or not the boxes are emptied. The swap's flag has to be down at the end, or a later unit
// choice would still be treated as part of this swap.
TEST_P(SwappingUnits, ExchangesTheUnitsAndTheBoxesOrEmptiesThem) {
    WriteIni(std::string("[Preferences]\nAccFormat=") + GetParam().accuracy + "\n");
    StartProgram();
    SetClearOptions(GetParam().clearOnUnitChange, GetParam().clearOnSwap);
    ShowConversion(ConvType::Linear, "foot", "meter", "1");

    QTest::mouseClick(Control<QPushButton>("cmdSwap"), Qt::LeftButton);

    EXPECT_EQ(List(0)->currentText(), QStringLiteral("meter"));
    EXPECT_EQ(List(1)->currentText(), QStringLiteral("foot"));
    EXPECT_EQ(Input()->text(), QString::fromLatin1(GetParam().input));
    EXPECT_EQ(Result()->text(), QString::fromLatin1(GetParam().result));
    EXPECT_FALSE(Program().Catalog().State().SwapInProgress());
}

INSTANTIATE_TEST_SUITE_P(Options, SwappingUnits,
                         ::testing::Values(SwapCase{"no_clearing_floating", false, false, "14", "0.3048", "1"},
                                           SwapCase{"no_clearing_two_places", false, false, "0", "0.30", "1.00"},
                                           SwapCase{"clear_on_change_floating", true, false, "14", "0.3048", "1"},
                                           SwapCase{"clear_on_change_eight_places", true, false, "6", "0.30480000",
                                                    "1.00000000"},
                                           SwapCase{"clear_on_both", true, true, "14", "", ""},
                                           SwapCase{"clear_on_swap_only", false, true, "0", "", ""}),
                         testing::CaseName());

TEST_F(ConverterProgram, SwapWithAnEmptyResultOnlyExchangesTheUnits) {
    StartProgram();
    SetClearOptions(false, false);
    // The empty value still sends a Return but gives no result. The 3 typed next is not converted,
    // so the result box is empty when the swap comes.
    ShowConversion(ConvType::Linear, "foot", "meter", "");
    QTest::keyClicks(Input(), QStringLiteral("3"));

    QTest::keyClick(Input(), Qt::Key_F11);

    EXPECT_EQ(List(0)->currentText(), QStringLiteral("meter"));
    EXPECT_EQ(List(1)->currentText(), QStringLiteral("foot"));
    EXPECT_TRUE(Input()->text().isEmpty());
    EXPECT_TRUE(Result()->text().isEmpty());
}

// Neither list gets a new index here, and a QComboBox sends no currentIndexChanged signal for an
// index it already has. The swap must therefore show its result and put its flag down without help
// from the lists.
TEST_F(ConverterProgram, SwapOfOneUnitWithItselfConvertsBack) {
    StartProgram();
    SetClearOptions(false, false);
    ShowConversion(ConvType::Linear, "foot", "foot", "5");
    ASSERT_EQ(Result()->text(), QStringLiteral("5"));

    QTest::keyClick(Input(), Qt::Key_F11);

    EXPECT_EQ(Input()->text(), QStringLiteral("5"));
    EXPECT_EQ(Result()->text(), QStringLiteral("5"));
    EXPECT_FALSE(Program().Catalog().State().SwapInProgress());
}

// ---- clipboard ----

struct PasteCase {
    // input is what the box holds after the paste. refused means that a beep and a message are
    // expected, and the box is then empty: the 7 typed before does not stay.
    const char* name;
    const char* clipboard;
    const char* input;
    bool refused;
    const char* locale = "en_US";
};

class PastingToTheInput : public ConverterProgram, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PastingToTheInput, TakesNumbersOnlyAndConvertsNothing) {
    const testing::ScopedLocale locale(GetParam().locale);
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "7");
    // An empty result box makes a conversion visible. If the paste converted, a result would
    // appear here again.
    Result()->clear();
    clipboard.text = GetParam().clipboard;

    QTest::keyClick(Input(), Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(Input()->text(), QString::fromLatin1(GetParam().input));
    EXPECT_TRUE(Result()->text().isEmpty());
    if (!GetParam().refused) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(Input()->cursorPosition(), Input()->text().size());
        return;
    }
    // One list records beeps and boxes together, which pins their order: the beep comes first,
    // then a single box.
    EXPECT_EQ(messages.events, (std::vector<std::string>{"beep", "box:Paste to Input Error"}));
    EXPECT_EQ(messages.Last().text,
              "The contents of the Clipboard contains a non-numerical value. Quantavo will only accept numerical "
              "values. Please try again!");
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::OK);
}

// The text 12,5 stands here twice. Under en_US the comma makes it no number, while under de_DE it
// is the decimal sign and becomes a point. An exponent is accepted from the clipboard, although
// the letter E is refused when typed.
INSTANTIATE_TEST_SUITE_P(Texts, PastingToTheInput,
                         ::testing::Values(PasteCase{"decimal", "12.5", "12.5", false},
                                           PasteCase{"negative", "-3", "-3", false},
                                           PasteCase{"exponent", "1.5E+03", "1.5E+03", false},
                                           PasteCase{"letters", "abc", "", true}, PasteCase{"empty", "", "", true},
                                           PasteCase{"comma", "12,5", "", true},
                                           PasteCase{"decimal_comma", "12,5", "12.5", false, "de_DE"}),
                         testing::CaseName());

// The key filter would not see text that comes by mouse.
TEST_F(ConverterProgram, TextDroppedOnTheInputIsRefused) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "7");
    QMimeData data;
    data.setText(QStringLiteral("abc"));
    const QPoint at = Input()->rect().center();

    // The events are built and sent by hand, so no real drag is needed. The drop is sent even
    // though the enter event was refused, which shows that the box does not take the text then
    // either.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Input(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Input(), &drop);

    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(Input()->text(), QStringLiteral("7"));
}

TEST_F(ConverterProgram, CopyKeysRunOnceInTheNormalLayout) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    Input()->setFocus();

    QTest::keyClick(Input(), Qt::Key_C, Qt::ControlModifier);
    // The number of writes matters as much as the text. If both the window and a menu item acted
    // on the same key, the text would be right but there would be two writes.
    EXPECT_EQ(clipboard.writes, 1);
    EXPECT_EQ(clipboard.text, "0.3048");
    QTest::keyClick(Input(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(clipboard.writes, 2);
    EXPECT_EQ(clipboard.text, "1");
}

TEST_F(ConverterProgram, ClipboardKeysAndDeleteWorkInTheCompactLayout) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    QTest::mouseClick(Control<QToolButton>("cmdShrink0"), Qt::LeftButton);
    ASSERT_TRUE(Window().IsCompactLayout());
    // The menu bar is hidden in this layout, so the keys below must work without the menu items
    // that carry the same commands.
    ASSERT_FALSE(Window().menuBar()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), Input());

    QTest::keyClick(Input(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text, "0.3048");
    QTest::keyClick(Input(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text, "1");
    EXPECT_EQ(clipboard.writes, 2);
    // Sets the text directly, as if another program had copied it. This does not go through
    // SetText and so does not count as a write.
    clipboard.text = "42";
    QTest::keyClick(Input(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Input()->text(), QStringLiteral("42"));
    QTest::keyClick(Input(), Qt::Key_Delete);
    EXPECT_TRUE(Input()->text().isEmpty());
    EXPECT_TRUE(Result()->text().isEmpty());
}

// ---- layouts ----

TEST_F(ConverterProgram, CompactLayoutAndBackAtTheirSizes) {
    // The bold preference is on, so the test can tell the compact layout, which ignores it, from
    // the normal one, which must bring it back.
    WriteIni("[Preferences]\nFontBold=True\n");
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    // Taken before the change of layout, to prove later that the way back restores the very same
    // font and not just one of a similar size.
    const QFont normalFont = Control<QPushButton>("cmdConvert")->font();

    QTest::mouseClick(Control<QToolButton>("cmdShrink0"), Qt::LeftButton);
    // The expected sizes are in twips and go through the same conversion as the window's own, so
    // the test does not depend on the screen's resolution.
    EXPECT_EQ(Control<QFrame>("pnlMain")->size(), platform::TwipsSize(5810, 1020));
    EXPECT_EQ(Input()->geometry(), platform::TwipsRect(105, 190, 2540, 270));
    EXPECT_FALSE(List(0)->isVisible());
    EXPECT_FALSE(Control<QToolButton>("cmdShrink0")->isVisible());
    EXPECT_TRUE(Control<QToolButton>("cmdShrink1")->isVisible());
    EXPECT_FALSE(Control<QToolButton>("cmdShrink1")->icon().isNull());
    EXPECT_FALSE(Input()->font().bold());
    EXPECT_LT(Control<QPushButton>("cmdConvert")->font().pointSizeF(), normalFont.pointSizeF());
    EXPECT_EQ(Input()->text(), QStringLiteral("1")) << "the conversion stays";
    EXPECT_EQ(Result()->text(), QStringLiteral("0.3048"));
    // Converts once more inside the compact layout, since showing a new result could set the box's
    // font again.
    QTest::keyClick(Input(), Qt::Key_Return);
    EXPECT_FALSE(Result()->font().bold()) << "conversions in the compact layout are never bold";

    QTest::mouseClick(Control<QToolButton>("cmdShrink1"), Qt::LeftButton);
    EXPECT_EQ(Control<QFrame>("pnlMain")->size(), platform::TwipsSize(7785, 2430));
    EXPECT_EQ(Input()->geometry(), platform::TwipsRect(105, 315, 3375, 330));
    EXPECT_TRUE(List(0)->isVisible());
    EXPECT_TRUE(Window().menuBar()->isVisible());
    EXPECT_TRUE(Input()->font().bold());
    EXPECT_EQ(Control<QPushButton>("cmdConvert")->font(), normalFont);
    EXPECT_EQ(QApplication::focusWidget(), Input());
}

// The box shows its whole text when moving the caret from the end to the start scrolls
// nothing: the caret then travels the text's full width.
bool ShowsWholeText(QLineEdit& box) {
    box.setCursorPosition(static_cast<int>(box.text().size()));
    box.repaint();  // the box scrolls to its caret when it paints
    const QRect atEnd = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    box.setCursorPosition(0);
    box.repaint();
    const QRect atStart = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // When the text is wider than the box, the box scrolls and the caret stays within the visible
    // part at both ends. Its travel is then shorter than the text's width, and the difference
    // shows that something is cut off.
    const int travel = atEnd.center().x() - atStart.center().x();
    const int width = QFontMetrics(box.font()).horizontalAdvance(box.text());
    return std::abs(travel - width) <= 1;
}

struct LongReadoutCase {
    const char* name;
    bool bold;
    bool compact;
};

class LongReadouts : public ConverterProgram, public ::testing::WithParamInterface<LongReadoutCase> {};

// Units and value are set directly and DoCalc is called, so neither the key filter nor the focus
// plays a part. The bold preference must show in the normal layout only.
TEST_P(LongReadouts, ShowEveryCharacterOfAThirtyCharacterResult) {
    WriteIni(std::string("[Preferences]\nAccFormat=0\nFontBold=") + (GetParam().bold ? "True" : "False") + "\n");
    StartProgram();
    if (GetParam().compact) {
        QTest::mouseClick(Control<QToolButton>("cmdShrink0"), Qt::LeftButton);
    }
    Window().LoadConversionType(ConvType::Linear);
    List(0)->setCurrentIndex(List(0)->findText(QStringLiteral("parsec")));
    List(1)->setCurrentIndex(List(1)->findText(Utf8("ångström")));
    Input()->setText(QStringLiteral("1"));
    Window().DoCalc();

    // A parsec is 3.085678e26 ångströms here, a number of 27 digits. With the point and two
    // decimals that makes thirty characters.
    ASSERT_EQ(Result()->text(), QStringLiteral("308567800000000000000000000.00"));
    EXPECT_EQ(Result()->font().bold(), GetParam().bold && !GetParam().compact);
    EXPECT_TRUE(ShowsWholeText(*Result())) << Result()->font().pointSizeF() << " pt in " << Result()->width() << " px";

    // Thirty characters are also the most the input box lets a user type, so this is its longest
    // typed entry.
    Input()->setText(QStringLiteral("888888888888888888888888888888"));
    EXPECT_TRUE(ShowsWholeText(*Input())) << Input()->font().pointSizeF() << " pt in " << Input()->width() << " px";
    // After the long text the font must grow again. A size that stayed small would fall below the
    // layout's own, 6 points in the compact layout and 8 in the normal one.
    Input()->setText(QStringLiteral("1"));
    EXPECT_GE(Input()->font().pointSizeF(), GetParam().compact ? 6.0 : 8.0) << "a short text keeps the layout's size";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LongReadouts,
    ::testing::Values(LongReadoutCase{"normal", false, false}, LongReadoutCase{"normal_bold", true, false},
                      LongReadoutCase{"compact", false, true}, LongReadoutCase{"compact_bold_preference", true, true}),
    [](const ::testing::TestParamInfo<LongReadoutCase>& info) { return std::string(info.param.name); });

// points is the size the desktop font gets. The change comes before the program starts, or
// afterwards when whileRunning is set.
struct DesktopFontCase {
    const char* name;
    qreal points;
    bool whileRunning;  // the desktop font changes under the running window
};

class LargerDesktopFonts : public ConverterProgram, public ::testing::WithParamInterface<DesktopFontCase> {
protected:
    void TearDown() override {
        // The font belongs to the whole application and outlives the test's window. It is put back
        // even when the test failed, so the tests that follow measure with the font they expect.
        QApplication::setFont(desktopFont_);
        ConverterProgram::TearDown();
    }
    // Starts from the current font and changes only its size, so the family stays the same and
    // widths differ for that reason alone.
    static void SetDesktopFont(qreal points) {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }

private:
    // Read while the fixture is being built, before the test body has a chance to change the font.
    QFont desktopFont_ = QApplication::font();
};

// Every menu of the bar is on it, none behind the bar's extension button ("»").
TEST_P(LargerDesktopFonts, KeepEveryMenuOnTheBar) {
    if (!GetParam().whileRunning) SetDesktopFont(GetParam().points);
    StartProgram();
    if (GetParam().whileRunning) {
        SetDesktopFont(GetParam().points);
        // Lets the events about the new font reach the window, which has to fit its width to the
        // menu bar before it is measured.
        QCoreApplication::processEvents();
    }
    QMenuBar& bar = *Window().menuBar();
    EXPECT_GE(Window().width(), bar.sizeHint().width());
    // The name under which Qt itself keeps the extension button of a menu bar. The button exists
    // even when it is not needed, so its visibility is what counts.
    const auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_FALSE(extension->isVisible());
    const QWidget* corner = bar.cornerWidget(Qt::TopRightCorner);
    // A menu without room can have an empty rectangle, reach past the bar's edge or lie beneath
    // the widget in the corner. Each of these is checked, so a failure names the menu and the way
    // it was lost.
    for (QAction* menu : bar.actions()) {
        const QRect place = bar.actionGeometry(menu);
        EXPECT_FALSE(place.isEmpty()) << menu->text().toStdString();
        EXPECT_TRUE(bar.rect().contains(place)) << menu->text().toStdString();
        EXPECT_FALSE(corner != nullptr && corner->geometry().intersects(place)) << menu->text().toStdString();
    }
    // Going to the compact layout and back sets the window's size again, and that size must make
    // room for the larger font too.
    QTest::mouseClick(Control<QToolButton>("cmdShrink0"), Qt::LeftButton);
    QTest::mouseClick(Control<QToolButton>("cmdShrink1"), Qt::LeftButton);
    EXPECT_GE(Window().width(), bar.sizeHint().width()) << "back from the compact layout";
}

INSTANTIATE_TEST_SUITE_P(Points, LargerDesktopFonts,
                         ::testing::Values(DesktopFontCase{"pt9", 9, false}, DesktopFontCase{"pt12", 12, false},
                                           DesktopFontCase{"pt16", 16, false}, DesktopFontCase{"pt20", 20, false},
                                           DesktopFontCase{"pt16_while_running", 16, true}),
                         [](const ::testing::TestParamInfo<DesktopFontCase>& info) {
                             return std::string(info.param.name);
                         });

// The style's rectangle of the frame's title lies within the frame.
bool TitleFits(const QGroupBox& frame) {
    // The option is filled in by hand because QGroupBox keeps its own method for this protected.
    // Text, alignment and line width are set, since the style works out the title's place from the
    // option and not from the frame.
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = frame.alignment();
    option.lineWidth = 1;
    const QRect label = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
    return frame.rect().contains(label);
}

TEST_F(ConverterProgram, ALongUnitNameIsCutWithAnEllipsisAndShownWholeAsToolTip) {
    const QString longName = QStringLiteral("kilogram-force per square centimeter");
    StartProgram();
    Window().LoadConversionType(ConvType::Pressure);
    List(0)->setCurrentIndex(List(0)->findText(longName));
    List(1)->setCurrentIndex(List(1)->findText(QStringLiteral("pascal")));
    // The cast is unchecked and holds because the window makes these lists as UnitList. It is
    // needed for DisplayedText, the text as painted, which can be shorter than currentText.
    auto* from = static_cast<UnitList*>(List(0));
    auto* to = static_cast<UnitList*>(List(1));
    auto* input = Control<QGroupBox>("fraInput");
    auto* result = Control<QGroupBox>("fraResult");

    EXPECT_TRUE(from->DisplayedText().endsWith(QChar(0x2026))) << from->DisplayedText().toStdString();
    EXPECT_LT(QFontMetrics(from->font()).horizontalAdvance(from->DisplayedText()),
              QFontMetrics(from->font()).horizontalAdvance(longName));
    EXPECT_EQ(from->toolTip(), longName);
    EXPECT_EQ(from->currentText(), longName) << "the list keeps the whole name";
    // The title is cut while the tool tip and the accessible name keep all of it, so someone who
    // hovers or listens still gets the full unit name.
    EXPECT_TRUE(input->title().endsWith(QChar(0x2026))) << input->title().toStdString();
    EXPECT_TRUE(TitleFits(*input)) << input->title().toStdString();
    EXPECT_EQ(input->toolTip(), QStringLiteral("Input: ") + longName);
    EXPECT_EQ(input->accessibleName(), QStringLiteral("Input: ") + longName);

    EXPECT_EQ(to->DisplayedText(), QStringLiteral("pascal"));
    // A name that fits gets no tool tip, as it would only repeat what can be read already.
    EXPECT_TRUE(to->toolTip().isEmpty());
    EXPECT_EQ(result->title(), QStringLiteral("Result: pascal"));
    EXPECT_TRUE(result->toolTip().isEmpty());
    EXPECT_EQ(result->accessibleName(), QStringLiteral("Result: pascal"));

    // The frames have other sizes in the two layouts, so the title has to be cut afresh at each
    // change. Keeping the earlier cut could leave it too long for the smaller frame.
    QTest::mouseClick(Control<QToolButton>("cmdShrink0"), Qt::LeftButton);
    EXPECT_TRUE(TitleFits(*input)) << "compact: " << input->title().toStdString();
    QTest::mouseClick(Control<QToolButton>("cmdShrink1"), Qt::LeftButton);
    EXPECT_TRUE(TitleFits(*input)) << "normal again: " << input->title().toStdString();
}

TEST_F(ConverterProgram, TabGoesFromTheBoxesAndListsToTheButtonsLeftToRight) {
    StartProgram();
    Input()->setFocus();
    std::vector<std::string> order;
    // The full round has eleven stops and ends when the focus is back on the input box. The limit
    // of twelve ends the loop if the focus never returns there, and the comparison below then
    // shows the order that was found.
    for (int step = 0; step < 12 && QApplication::focusWidget() != nullptr; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
        if (QApplication::focusWidget() == Input()) {
            break;
        }
    }
    const std::vector<std::string> expected = {"cboUnit0",        "cboUnit1", "txtResult",  "cmdConvert",
                                               "cmdClear",        "cmdSwap",  "cmdShrink0", "cmdSaveResult",
                                               "cmdResultWindow", "cmdExit",  "txtInput"};
    EXPECT_EQ(order, expected);
}

TEST_F(ConverterProgram, TypingAUnitNameInAListChoosesItOnceTheTypingPauses) {
    StartProgram();
    Window().LoadConversionType(ConvType::Linear);
    List(0)->setFocus();
    // Kept to show that the list moves on at once while the window's own handling waits: the frame
    // still has this title after the typing.
    const QString before = Control<QGroupBox>("fraInput")->title();

    QTest::keyClicks(List(0), QStringLiteral("mile"));

    EXPECT_TRUE(List(0)->currentText().startsWith(QStringLiteral("mile"))) << List(0)->currentText().toStdString();
    EXPECT_EQ(messages.beeps, 0);
    EXPECT_EQ(QApplication::focusWidget(), List(0)) << "nothing runs while the user types";
    EXPECT_EQ(Control<QGroupBox>("fraInput")->title(), before);

    // The wait is a little longer than Qt's time limit between the keys of one search. After that
    // the typing counts as finished, and the window takes over the unit, remembers it and moves
    // the focus.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    EXPECT_EQ(Control<QGroupBox>("fraInput")->title(), QStringLiteral("Input: ") + List(0)->currentText());
    EXPECT_EQ(Program().Catalog().State().RememberedUnits()[ConvType::Linear][0], List(0)->currentIndex());
    EXPECT_EQ(QApplication::focusWidget(), Input()) << "then the selection handling runs as for a click";
    EXPECT_EQ(messages.beeps, 0);
}

TEST_F(ConverterProgram, EnterEndsTheTypeAheadAtOnce) {
    StartProgram();
    Window().LoadConversionType(ConvType::Linear);
    // With clearing off, a new unit converts the value in the box, so a result that is there right
    // after Enter proves that the choice was handled at once.
    SetClearOptions(false, false);
    Input()->setText(QStringLiteral("1"));
    List(0)->setFocus();

    QTest::keyClicks(List(0), QStringLiteral("yar"));
    QTest::keyClick(List(0), Qt::Key_Return);

    EXPECT_TRUE(List(0)->currentText().startsWith(QStringLiteral("yard")));
    EXPECT_FALSE(Result()->text().isEmpty()) << "converted at Enter, without waiting";
}

// ---- shortcuts and menus ----

struct AccuracyKeyCase {
    // result is the text shown after the key, and committed is the format index the program then
    // holds, as text.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* result;
    const char* committed;
};

class AccuracyKeys : public ConverterProgram, public ::testing::WithParamInterface<AccuracyKeyCase> {};

// The test starts with format 3, which has five decimals, a format no case selects. A key that
// does nothing therefore leaves both the shown text and the committed 3 as they were.
TEST_P(AccuracyKeys, ReformatAShownResultAtOnce) {
    WriteIni("[Preferences]\nAccFormat=3\n");
    StartProgram();
    ShowConversion(ConvType::Linear, "mile (statute)", "meter", "1");
    ASSERT_EQ(Result()->text(), QStringLiteral("1609.34400"));

    QTest::keyClick(Input(), GetParam().key, GetParam().modifiers);

    EXPECT_EQ(Result()->text(), QString::fromLatin1(GetParam().result));
    EXPECT_EQ(Program().Committed().AccFormat, GetParam().committed);
    EXPECT_EQ(Input()->text(), QStringLiteral("1"));
}

// Formats 0 to 6 are fixed ones with two to eight decimals, so Shift+F2 gives 1609.34 and Shift+F8
// gives 1609.34400000. Formats 7 to 13 repeat these as scientific ones for Ctrl. Shift decides
// when Ctrl or Alt is held as well, and F12 works with Shift only.
INSTANTIATE_TEST_SUITE_P(
    Keys, AccuracyKeys,
    ::testing::Values(AccuracyKeyCase{"shift_f12", Qt::Key_F12, Qt::ShiftModifier, "1609.344", "14"},
                      AccuracyKeyCase{"shift_f2", Qt::Key_F2, Qt::ShiftModifier, "1609.34", "0"},
                      AccuracyKeyCase{"shift_f8", Qt::Key_F8, Qt::ShiftModifier, "1609.34400000", "6"},
                      AccuracyKeyCase{"ctrl_f2", Qt::Key_F2, Qt::ControlModifier, "1.61E+03", "7"},
                      AccuracyKeyCase{"ctrl_f8", Qt::Key_F8, Qt::ControlModifier, "1.60934400E+03", "13"},
                      AccuracyKeyCase{"ctrl_shift_f2", Qt::Key_F2, Qt::ShiftModifier | Qt::ControlModifier, "1609.34",
                                      "0"},
                      AccuracyKeyCase{"shift_alt_f2", Qt::Key_F2, Qt::ShiftModifier | Qt::AltModifier, "1609.34", "0"},
                      AccuracyKeyCase{"plain_f2", Qt::Key_F2, Qt::NoModifier, "1609.34400", "3"},
                      AccuracyKeyCase{"ctrl_f12", Qt::Key_F12, Qt::ControlModifier, "1609.34400", "3"}),
    testing::CaseName());

// The menu's tick, the window's real state and the program's own record have to change together.
// The visibility is checked after both steps, since changing a window's flags in Qt hides it until
// it is shown again.
TEST_F(ConverterProgram, AlwaysOnTopTwiceReturnsToTheNormalBand) {
    StartProgram();
    QAction* onTop = Item(OptionItem::AlwaysOnTop);

    onTop->trigger();
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(platform::IsWindowTopmost(Window()));
    EXPECT_TRUE(Program().Coordination().OnTopActive());
    EXPECT_TRUE(Window().isVisible());

    onTop->trigger();
    EXPECT_FALSE(onTop->isChecked());
    EXPECT_FALSE(platform::IsWindowTopmost(Window()));
    EXPECT_FALSE(Program().Coordination().OnTopActive());
    EXPECT_TRUE(Window().isVisible());
}

struct HelpCase {
    const char* name;
    HelpItem item;
    const char* call;
};

class HelpMenu : public ConverterProgram, public ::testing::WithParamInterface<HelpCase> {};

// The whole list of calls is compared, so the item must make this one call and no other.
TEST_P(HelpMenu, OpensTheHelpViewer) {
    StartProgram();
    Item(GetParam().item)->trigger();
    EXPECT_EQ(help.calls, std::vector<std::string>{GetParam().call});
}

INSTANTIATE_TEST_SUITE_P(Items, HelpMenu,
                         ::testing::Values(HelpCase{"contents", HelpItem::Contents, "context:10"},
                                           HelpCase{"search", HelpItem::SearchForHelpOn, "search"},
                                           HelpCase{"how_to_use_help", HelpItem::HowToUseHelp, "onhelp"}),
                         testing::CaseName());

TEST_F(ConverterProgram, F1OpensTheHelpContentsOnce) {
    StartProgram();
    Input()->setFocus();
    QTest::keyClick(Input(), Qt::Key_F1);
    // A single entry also shows that F1 is not handled twice, once by the box that has the focus
    // and once by the window.
    EXPECT_EQ(help.calls, std::vector<std::string>{"context:10"});
}

// installed and running set up the fake calculator. A null message means that no box may appear.
struct CalculatorCase {
    const char* name;
    bool installed;
    bool running;
    const char* message;
    int starts;
};

class WindowsCalculator : public ConverterProgram, public ::testing::WithParamInterface<CalculatorCase> {};

TEST_P(WindowsCalculator, StartsTheDesktopCalculatorOrSaysWhyNot) {
    calculator.installed = GetParam().installed;
    calculator.running = GetParam().running;
    StartProgram();

    Item(ToolsItem::WindowsCalculator)->trigger();

    EXPECT_EQ(calculator.starts, GetParam().starts);
    if (GetParam().message == nullptr) {
        EXPECT_TRUE(messages.shown.empty());
        return;
    }
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.Last().title, "Quantavo v3.00");
    EXPECT_EQ(messages.Last().text, GetParam().message);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::OK);
}

// The calculator is started only when it is installed and not yet running. In the two other states
// the user gets one message, with its own text for each reason.
INSTANTIATE_TEST_SUITE_P(
    States, WindowsCalculator,
    ::testing::Values(CalculatorCase{"starts", true, false, nullptr, 1},
                      CalculatorCase{"already_running", true, true, "The Windows Calculator is already running!", 0},
                      CalculatorCase{"not_installed", false, false,
                                     "Quantavo could not find the 'Windows Calculator' program. Check to see if it is "
                                     "installed on your machine!",
                                     0}),
    testing::CaseName());

// Here the second attempt depends on what the first one did, not on a state set up in advance: the
// calculator must be found running because it has just been started.
TEST_F(ConverterProgram, StartingTheCalculatorTwiceSaysItIsRunning) {
    StartProgram();
    Item(ToolsItem::WindowsCalculator)->trigger();
    Item(ToolsItem::WindowsCalculator)->trigger();
    EXPECT_EQ(calculator.starts, 1);
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.Last().text, "The Windows Calculator is already running!");
}

TEST_F(ConverterProgram, F1InAnOpenMenuShowsThatMenusHelp) {
    StartProgram();
    const std::vector<std::pair<const char*, std::string>> titles = {
        {"mnuBar0", "context:5230"}, {"mnuBar1", "context:5160"}, {"mnuBar2", "context:5170"},
        {"mnuBar3", "context:5240"}, {"mnuBar4", "context:5250"}, {"mnuBar100", "context:5260"}};
    for (const auto& [name, call] : titles) {
        SCOPED_TRACE(name);
        // Emptied for each menu, so the comparison below sees just the call made for the menu that
        // is open.
        help.calls.clear();
        QMenu* menu = Control<QMenu>(name);
        // popup returns at once, whereas exec would wait for the menu to close and the key below
        // could not be sent.
        menu->popup(Window().mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_F1);
        menu->hide();
        EXPECT_EQ(help.calls, std::vector<std::string>{call});
    }
}

// key ends the dialog, and the other fields describe the converter afterwards: its type and the
// contents of both boxes.
struct ConvTypeCase {
    const char* name;
    Qt::Key key;
    int type;
    const char* input;
    const char* result;
};

class ConversionTypeCommand : public ConverterProgram, public ::testing::WithParamInterface<ConvTypeCase> {
protected:
    // The dialog is modal: it is answered from a timer armed before the command opens it.
    void AnswerDialog(const std::function<void(QWidget&)>& answer) {
        // Looks every 10 milliseconds whether a modal dialog is up, as the moment it opens is not
        // known. The timer is stopped before the answer, so the answer is given only once, and it
        // is deleted later because this code still runs inside its own signal.
        auto* timer = new QTimer(&Window());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                timer->stop();
                answer(*dialog);
                timer->deleteLater();
            }
        });
        timer->start(10);
    }
};

TEST_P(ConversionTypeCommand, OkLoadsTheChosenTypeCancelKeepsTheConversion) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    AnswerDialog([this](QWidget& dialog) {
        // Power is chosen in both cases, and only the key differs. Escape must therefore discard a
        // choice that was really made.
        Program().ConvTypeDialog().optConvType(ConvType::Power)->setChecked(true);
        QTest::keyClick(&dialog, GetParam().key);
    });

    // Does not return before the dialog has closed, since the dialog is modal; the timer armed
    // above is what closes it. The main window is brought back to the front afterwards.
    Item(ConvTypeItem::ConversionType)->trigger();
    ActivateWindow();

    EXPECT_FALSE(Program().ConvTypeDialog().isVisible());
    EXPECT_EQ(Program().Catalog().State().CurrentConvType(), GetParam().type);
    EXPECT_EQ(Input()->text(), QString::fromLatin1(GetParam().input));
    EXPECT_EQ(Result()->text(), QString::fromLatin1(GetParam().result));
}

// Taking a new type empties both boxes, as the old value belongs to units that are no longer
// listed. Cancelling leaves the type, the input and its result untouched.
INSTANTIATE_TEST_SUITE_P(Keys, ConversionTypeCommand,
                         ::testing::Values(ConvTypeCase{"enter_takes_power", Qt::Key_Return, ConvType::Power, "", ""},
                                           ConvTypeCase{"escape_keeps_linear", Qt::Key_Escape, ConvType::Linear, "1",
                                                        "0.3048"}),
                         testing::CaseName());

// ---- pop-up menus and the mouse ----

TEST_F(ConverterProgram, APopUpCommandLeavesItsBoxDisabledUntilTheResultBoxIsClicked) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");

    // The press alone disables the box and opens its menu; no release is sent.
    QTest::mousePress(Input(), Qt::RightButton);
    QMenu* popInput = Control<QMenu>("mnuBar110");
    EXPECT_FALSE(Input()->isEnabled());
    EXPECT_TRUE(popInput->isVisible());
    Item(PopInputItem::CopyInput)->trigger();
    // Triggering an item from code does not close the menu as a click on it would, so the test
    // closes it.
    popInput->hide();
    EXPECT_EQ(clipboard.text, "1");
    EXPECT_FALSE(Input()->isEnabled());

    // The press goes to the result box because a disabled box does not act on presses itself. It
    // enables the input box, gives it the focus and sets the caret behind its single character.
    QTest::mousePress(Result(), Qt::LeftButton);
    EXPECT_TRUE(Input()->isEnabled());
    EXPECT_TRUE(Result()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Input());
    EXPECT_EQ(Input()->cursorPosition(), 1);
}

TEST_F(ConverterProgram, ClearFromThePopUpMenuEnablesBothBoxes) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");

    QTest::mousePress(Result(), Qt::RightButton);
    EXPECT_FALSE(Result()->isEnabled());
    Item(PopResultItem::ClearConverter)->trigger();
    Control<QMenu>("mnuBar111")->hide();

    EXPECT_TRUE(Input()->isEnabled());
    EXPECT_TRUE(Result()->isEnabled());
    EXPECT_TRUE(Input()->text().isEmpty());
    // The converter's number is reset along with the two texts, so a later swap or copy has no old
    // result to work with.
    EXPECT_EQ(Program().Converter().ConvResult(), 0.0);
}

TEST_F(ConverterProgram, APressOnThePanelEnablesABoxDisabledForItsPopUpMenu) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    QTest::mousePress(Result(), Qt::RightButton);
    Control<QMenu>("mnuBar111")->hide();
    ASSERT_FALSE(Result()->isEnabled());

    // The third way back, besides a press on the other box and the Clear command. The point near
    // the panel's corner is away from the controls.
    QTest::mousePress(Control<QFrame>("pnlMain"), Qt::LeftButton, {}, QPoint(2, 2));

    EXPECT_TRUE(Result()->isEnabled());
    EXPECT_TRUE(Input()->isEnabled());
}

// ---- pop-up menus and the keyboard ----

enum class Box { Input, Result };

// firstItemCopies is the text the clipboard must hold after the menu's first item has run: the
// input for one box and the result for the other.
struct PopUpKeyCase {
    const char* name;
    Box box;
    int key;  // 0: the keyboard context-menu event X11 makes of the menu key
    Qt::KeyboardModifiers modifiers;
    const char* menu;
    std::string firstItemCopies;
};

class PopUpFromTheKeyboard : public ConverterProgram, public ::testing::WithParamInterface<PopUpKeyCase> {};

// The box keeps its focus and stays enabled; the menu's first item runs from the keyboard.
TEST_P(PopUpFromTheKeyboard, OpensTheBoxsMenuWhoseItemsRunByKey) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    QLineEdit* box = GetParam().box == Box::Input ? Input() : Result();
    box->setFocus();

    // Without a key the test sends the context-menu event itself, marked as coming from the
    // keyboard. This covers platforms on which the menu key reaches the box in that form.
    if (GetParam().key == 0) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, box->rect().center(),
                                box->mapToGlobal(box->rect().center()));
        QApplication::sendEvent(box, &event);
    } else {
        QTest::keyClick(box, static_cast<Qt::Key>(GetParam().key), GetParam().modifiers);
    }
    // With no popup open the pointer is null, and the cast also gives null for a popup that is not
    // a menu. The check after it covers both.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QLatin1String(GetParam().menu));
    // Unlike a right click, the keyboard must not disable the box, because a disabled widget would
    // lose the focus that has to be there at the end.
    EXPECT_TRUE(box->isEnabled());
    // Down moves to the first item and Return runs it, which also closes the menu.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);

    EXPECT_EQ(clipboard.text, GetParam().firstItemCopies);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), box);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PopUpFromTheKeyboard,
    ::testing::Values(
        PopUpKeyCase{"MenuKeyInTheInput", Box::Input, Qt::Key_Menu, Qt::NoModifier, "mnuBar110", "1"},
        PopUpKeyCase{"ShiftF10InTheInput", Box::Input, Qt::Key_F10, Qt::ShiftModifier, "mnuBar110", "1"},
        PopUpKeyCase{"MenuKeyInTheResult", Box::Result, Qt::Key_Menu, Qt::NoModifier, "mnuBar111", "0.3048"},
        PopUpKeyCase{"ShiftF10InTheResult", Box::Result, Qt::Key_F10, Qt::ShiftModifier, "mnuBar111", "0.3048"},
        PopUpKeyCase{"ContextMenuEventOfTheX11MenuKey", Box::Input, 0, Qt::NoModifier, "mnuBar110", "1"}),
    testing::CaseName());

TEST_F(ConverterProgram, AMenuKeyOpensOneMenuEvenWhereQtMakesAContextMenuEventOfIt) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    Input()->setFocus();

    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), Input()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(Input(), &event);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    // The key itself follows the event: it goes to the open menu, which stays the only one.
    QTest::keyClick(menu, Qt::Key_Menu);

    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    // Counts the menu objects with this name and not just the open ones, so a second menu made for
    // the key would be noticed even when hidden.
    EXPECT_EQ(Window().findChildren<QMenu*>(QStringLiteral("mnuBar110")).size(), 1);
    menu->close();
}

TEST_F(ConverterProgram, ReturningAfterTheCurrentUserDefinedTypeWasEditedWarnsOnceAndKeepsNoInput) {
    StartProgram();
    Window().LoadConversionType(ConvType::UserDefined0);
    Input()->setFocus();
    QTest::keyClicks(Input(), QStringLiteral("3"));
    ASSERT_EQ(Input()->text(), QStringLiteral("3"));
    // Another window has to be active first, since the converter reacts to the edited type when it
    // gets the activation back.
    QWidget other;
    ActivateOther(other);
    Program().Catalog().UserDefinedTypeSaved(0, Program().Catalog().UDTypeNames());  // as the editor's save does

    ActivateWindow();

    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.Last().title, "Reset Unit Types");
    // Acting on the change also takes its mark away, so the next return does not warn again. The 3
    // typed earlier is dropped, whereas an ordinary return would bring it back.
    EXPECT_FALSE(Program().Catalog().UDDataChanged());
    EXPECT_TRUE(Input()->text().isEmpty());
}

// The notice follows the whole reload: it speaks of the lists the user then sees.
TEST_F(ConverterProgram, TheResetNoticeComesOnceTheListsShowTheEditedTypeAndItsSelections) {
    // Three units are defined, so that a selection of 2 and 0 is possible and differs from the
    // default pair 0;1. A reload that fell back to the defaults would then be seen.
    WriteIni(
        "[UserDefConvTypes]\nUDConvType1=Beer\n"
        "[UserDefConv1]\nUnitCount=3\nUnit0=pint|.568|pt\nUnit1=quart|1.136|qt\nUnit2=barrel|163.66|bbl\n");
    StartProgram();
    Window().LoadConversionType(ConvType::UserDefined1);
    List(0)->setCurrentIndex(2);
    List(1)->setCurrentIndex(0);
    QWidget other;
    ActivateOther(other);
    Program().Catalog().UserDefinedTypeSaved(1, Program().Catalog().UDTypeNames());  // as the editor's save does
    QString title;
    // -1 is also the index of a list without a selection, so the comparison fails both when the
    // callback never ran and when the lists were still empty.
    std::array<int, 2> selected{-1, -1};
    // Looks at the window in the middle of its work, while the box comes up. Checking after the
    // activation alone could not tell whether the lists were reloaded before or after the notice.
    messages.whenShown = [&] {
        title = Window().windowTitle();
        selected = {List(0)->currentIndex(), List(1)->currentIndex()};
    };

    ActivateWindow();

    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.Last().title, "Reset Unit Types");
    EXPECT_EQ(title, QStringLiteral("* Beer *  Quantavo v3.00"));
    EXPECT_EQ(selected, (std::array<int, 2>{2, 0}));
    EXPECT_EQ(Program().Catalog().State().RememberedUnits()[ConvType::UserDefined1], (UnitPair{2, 0}));
}

// ---- activation ----

TEST_F(ConverterProgram, ReturningFromAnotherWindowConvertsTheInputAgain) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    QWidget other;
    ActivateOther(other);
    // The input is saved as the window loses the activation. Coming back takes this text and
    // converts it again.
    EXPECT_EQ(Program().Catalog().State().SavedInput(), "1");

    ActivateWindow();

    EXPECT_EQ(Input()->text(), QStringLiteral("1"));
    EXPECT_EQ(Result()->text(), QStringLiteral("0.3048"));
}

TEST_F(ConverterProgram, ReturningAfterTheTypeChangedLeavesTheConverterEmpty) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "1");
    QWidget other;
    ActivateOther(other);
    // The type changes while the other window is active. The saved 1 was entered for a length, so
    // it must not come back as an area when the converter is active again.
    Window().LoadConversionType(ConvType::Area);

    ActivateWindow();

    EXPECT_EQ(Program().Catalog().State().CurrentConvType(), ConvType::Area);
    EXPECT_TRUE(Input()->text().isEmpty());
    EXPECT_TRUE(Result()->text().isEmpty());
}

// A message box is no window of the program's own: the converter neither saves its input for it
// nor brings that input back after it.
TEST_F(ConverterProgram, ARefusedPasteStaysEmptyAfterItsMessageBox) {
    StartProgram();
    ShowConversion(ConvType::Linear, "foot", "meter", "7");
    clipboard.text = "abc";
    // The box takes the activation and gives it back, so the converter goes through the same
    // events as when the user visits another window, here in the middle of a paste.
    messages.takesActivation = true;

    QTest::keyClick(Input(), Qt::Key_V, Qt::ControlModifier);
    ActivateWindow();
    // Activation events may arrive after the paste has returned. The short wait lets them be
    // handled, so a late return of the old 7 would be caught by the check on the input.
    QTest::qWait(50);

    EXPECT_TRUE(Input()->text().isEmpty());
    EXPECT_EQ(messages.shown.size(), 1U);
}

// -500 degrees Celsius is below absolute zero, which is -273.15. The box appears during the
// conversion itself, and when the activation comes back the refused value must not be converted
// again, which would bring up the same message a second time.
TEST_F(ConverterProgram, ATemperatureBelowAbsoluteZeroIsRefusedOnce) {
    StartProgram();
    messages.takesActivation = true;

    ShowConversion(ConvType::Temperature, "degree Celsius", "kelvin", "-500");
    ActivateWindow();
    QTest::qWait(50);

    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.Last().title, "Temperature Error!");
    EXPECT_TRUE(Input()->text().isEmpty());
    EXPECT_TRUE(Result()->text().isEmpty());
}

}  // namespace
}  // namespace quantavo
