// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/calculator/frmCalc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "converter/calculator/CalcDisplay.h"
#include "converter/engine/Product.h"
#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/DecimalComma.h"
#include "converter/system/qt/DesktopFont.h"
#include "converter/system/qt/Twips.h"
#include "platform/qt/ScreenPlacement.h"

namespace quantavo {

namespace {

// The caption fonts of the keys: the digits and most keys in a larger, bold face; the keys
// with longer captions in the dialog face; the radical sign larger still.
enum class CaptionFace { Keypad, Dialog, Symbol };

// Position and width are in twips, relative to the panel. There is no height field because every
// key is kKeySize high.
struct KeyPlace {
    CalcKey key;
    const char* caption;  // UTF-8
    const char* accessibleName;
    int left;
    int top;
    int width;
    CaptionFace face;
};

// Also the height of the display. Keys that touch stand 360 twips apart, 15 less than their width,
// so their edges overlap: "7" runs from 240 to 615 and "8" begins at 600.
constexpr int kKeySize = 375;
// The last column and the bottom row both start at 2280 and end at 2280 + 375 = 2655; another 240
// of margin makes 2895. Moving the outer keys means changing this too.
constexpr int kClientSize = 2895;  // the keys and the display with their 240-twip margins

// Rows stand in reading order, not in the order of the key indices, so the position of a row says
// nothing about its index. An "&" in a caption makes the next letter an access key, such as Alt+C
// for "To Converter".
constexpr KeyPlace kKeys[] = {
    {CalcKey::ToConverter, "To &Converter", "To Converter", 240, 735, 1455, CaptionFace::Dialog},
    {CalcKey::Backspace, "BS", "Backspace", 1800, 735, kKeySize, CaptionFace::Keypad},
    {CalcKey::TotalClear, "&TC", "Total clear", 2280, 735, kKeySize, CaptionFace::Keypad},
    {DigitKey(7), "7", "7", 240, 1200, kKeySize, CaptionFace::Keypad},
    {DigitKey(8), "8", "8", 600, 1200, kKeySize, CaptionFace::Keypad},
    {DigitKey(9), "9", "9", 960, 1200, kKeySize, CaptionFace::Keypad},
    {CalcKey::ClearAll, "CA", "Clear all", 1440, 1200, kKeySize, CaptionFace::Keypad},
    {CalcKey::ClearEntry, "CE", "Clear entry", 1800, 1200, kKeySize, CaptionFace::Keypad},
    {CalcKey::Power, "^", "Power", 2280, 1200, kKeySize, CaptionFace::Keypad},
    {DigitKey(4), "4", "4", 240, 1560, kKeySize, CaptionFace::Keypad},
    {DigitKey(5), "5", "5", 600, 1560, kKeySize, CaptionFace::Keypad},
    {DigitKey(6), "6", "6", 960, 1560, kKeySize, CaptionFace::Keypad},
    {CalcKey::Multiply, "x", "Multiply", 1440, 1560, kKeySize, CaptionFace::Keypad},
    {CalcKey::Divide, "/", "Divide", 1800, 1560, kKeySize, CaptionFace::Keypad},
    {CalcKey::SquareRoot, "\u221A", "Square root", 2280, 1560, kKeySize, CaptionFace::Symbol},
    {DigitKey(1), "1", "1", 240, 1920, kKeySize, CaptionFace::Keypad},
    {DigitKey(2), "2", "2", 600, 1920, kKeySize, CaptionFace::Keypad},
    {DigitKey(3), "3", "3", 960, 1920, kKeySize, CaptionFace::Keypad},
    {CalcKey::Add, "+", "Add", 1440, 1920, kKeySize, CaptionFace::Keypad},
    {CalcKey::Subtract, "-", "Subtract", 1800, 1920, kKeySize, CaptionFace::Keypad},
    {CalcKey::Reciprocal, "1/x", "Reciprocal", 2280, 1920, kKeySize, CaptionFace::Dialog},
    {DigitKey(0), "0", "0", 240, 2280, kKeySize, CaptionFace::Keypad},
    {CalcKey::Point, ".", "Decimal point", 600, 2280, kKeySize, CaptionFace::Keypad},
    {CalcKey::ChangeSign, "\u00B1", "Change sign", 960, 2280, kKeySize, CaptionFace::Dialog},
    {CalcKey::Equals, "=", "Equals", 1440, 2280, 735, CaptionFace::Dialog},
    {CalcKey::Percent, "%", "Percent", 2280, 2280, kKeySize, CaptionFace::Dialog},
};
// Each key needs a row of its own: one without a row would keep a null pointer in keys_, and
// TCButton would hand that pointer out.
static_assert(std::size(kKeys) == kCalcKeyCount);

// Sizes are in points. The Keypad face is also the full-size face of the display, from which
// ShowDisplay starts shrinking.
QFont CaptionFont(CaptionFace face) {
    switch (face) {
    case CaptionFace::Keypad: {
        QFont font = platform::DesktopFont(10);
        font.setBold(true);
        return font;
    }
    case CaptionFace::Dialog: return platform::DesktopFont(8.25);
    case CaptionFace::Symbol: return platform::DesktopFont(12);
    }
    return platform::DesktopFont(8.25);
}

// The keys the keyboard selects: key codes first, then typed characters.
std::optional<CalcKey> KeyOfKeyboard(const QKeyEvent& event) {
    // These keys are told by their code because they yield no printable character; Enter or Esc
    // would find no match in the character table below.
    switch (event.key()) {
    case Qt::Key_F2: return CalcKey::ChangeSign;
    case Qt::Key_F3: return CalcKey::SquareRoot;
    case Qt::Key_F4: return CalcKey::Reciprocal;
    case Qt::Key_F8: return CalcKey::ToConverter;
    case Qt::Key_F9: return CalcKey::TotalClear;
    case Qt::Key_Delete: return CalcKey::ClearEntry;
    case Qt::Key_Backspace: return CalcKey::Backspace;
    case Qt::Key_Escape: return CalcKey::ClearAll;
    case Qt::Key_Return:
    case Qt::Key_Enter: return CalcKey::Equals;
    default: break;
    }
    // The same conversion is applied to pasted text, so a typed and a pasted decimal separator are
    // read alike. Going by the character rather than the key code finds "%" or "^" wherever the
    // keyboard layout puts it.
    const QString text = platform::WithDecimalPoint(event.text());
    // Shift alone or an unlisted function key gives an empty text and selects nothing. The check
    // also guarantees that front() below has a character to read.
    if (text.size() != 1) {
        return std::nullopt;
    }
    const char16_t typed = text.front().unicode();
    if (typed >= u'0' && typed <= u'9') {
        return DigitKey(typed - u'0');
    }
    switch (typed) {
    case u'%': return CalcKey::Percent;
    case u'*': return CalcKey::Multiply;
    case u'+': return CalcKey::Add;
    case u'-': return CalcKey::Subtract;
    case u'.': return CalcKey::Point;
    case u'/': return CalcKey::Divide;
    case u'=': return CalcKey::Equals;
    case u'^': return CalcKey::Power;
    default: return std::nullopt;
    }
}

// Ctrl, Alt and Meta keys belong to the access keys and the desktop.
bool IsCommandChord(const QKeyEvent& event) {
    // Shift is left out on purpose: many layouts need it for "+", "*", "%" or "^", which must
    // still reach the calculator.
    return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

void SetCaptionColor(QPushButton& button, const QColor& color) {
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, color);
    button.setPalette(palette);
}

}  // namespace

// The services are held by reference and must outlive the window. The controls have to exist
// before the display colours are set, and the event filter goes in last, when everything it uses
// is ready.
frmCalc::frmCalc(ICalcConverter& converter, IConverterHost& host, platform::IMessageBox& messages,
                 platform::IHelp& help, platform::IClipboard& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      host_(host),
      help_(help),
      clipboard_(clipboard),
      machine_(converter, messages) {
    setObjectName(QStringLiteral("frmCalc"));
    setWindowTitle(QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())));
    setAccessibleName(QStringLiteral("Quantavo Calculator"));
    // The window must be created with new, and nobody may use a pointer to it after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    SetDisplayColors(host_.ReadoutForeColor(), host_.ReadoutBackColor());
    // Installed on the application, not on this window, so that keys are seen before the focused
    // button gets them. The filter therefore meets the events of all windows and has to sort out
    // its own.
    qApp->installEventFilter(this);
}

// The converter must already be on the screen, or its frame size is not known. Its frame also
// stands in for this window's own, which is unknown before showing. With the converter at left 100
// and 400 wide outside, a calculator 193 wide and 6 of frame, the left edge is 100 + (400 - 193 -
// 6) / 2 = 200.
void frmCalc::PlaceUnder(const QWidget& converter) {
    const QRect outer = converter.frameGeometry();
    const QSize frame = outer.size() - converter.size();
    const QPoint placed(outer.left() + (outer.width() - width() - frame.width()) / 2,
                        outer.bottom() + 1 + platform::TwipsToPixels(50));
    platform::PlaceFrame(*this, QRect(placed, QSize()));  // wholly on the screen: the converter may be low on it
}

void frmCalc::CreateControls() {
    setFixedSize(platform::TwipsSize(kClientSize, kClientSize));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlKeys"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    // The display and the keys are children of the panel and inherit this grey; SetDisplayColors
    // later replaces it for the display alone.
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    grey.setColor(QPalette::Button, QColor(192, 192, 192));
    panel->setPalette(grey);
    panel->setGeometry(rect());

    pnlResult_ = new CalcDisplay(panel);
    pnlResult_->setObjectName(QStringLiteral("pnlResult"));
    pnlResult_->setAccessibleName(QStringLiteral("Display"));
    pnlResult_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlResult_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlResult_->setAutoFillBackground(true);
    pnlResult_->setFont(CaptionFont(CaptionFace::Keypad));
    pnlResult_->setTextInteractionFlags(Qt::NoTextInteraction);
    // The right edge, 240 + 2415 = 2655, lines up with that of the last key column.
    platform::PlaceInTwips(*pnlResult_, 240, 240, 2415, kKeySize);

    // Created in reading order, which is also the tab order.
    for (const KeyPlace& place : kKeys) {
        auto* button = new QPushButton(QString::fromUtf8(place.caption), panel);
        button->setObjectName(QStringLiteral("TCButton%1").arg(IndexOf(place.key)));
        button->setAccessibleName(QString::fromUtf8(place.accessibleName));
        button->setFont(CaptionFont(place.face));
        button->setAutoDefault(false);
        platform::PlaceInTwips(*button, place.left, place.top, place.width, kKeySize);
        connect(button, &QPushButton::clicked, this, [this, key = place.key] { TCButton_Click(key); });
        // Stored by key index, not by table position, as TCButton looks keys up that way.
        keys_[static_cast<std::size_t>(IndexOf(place.key))] = button;
    }
    // Comes after the loop because it reaches for the operation keys through TCButton.
    ShowOperationCaptions();

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kKeyShownMilliseconds);
    // The timer repeats by nature, so it is stopped after its first timeout.
    connect(Timer1_, &QTimer::timeout, this, [this] {
        ReleaseShownKey();
        Timer1_->stop();
    });
    TCButton(CalcKey::Equals)->setFocus();
}

// Even "To Converter" goes to the machine like any other key; the window only shows the state that
// results.
void frmCalc::TCButton_Click(CalcKey key) {
    machine_.Press(key);
    ShowMachine();
}

void frmCalc::ShowMachine() {
    ShowDisplay(QString::fromStdString(machine_.DisplayText()));
    ShowOperationCaptions();
    // After each key the focus is back on "=", whichever key was clicked or typed.
    TCButton(CalcKey::Equals)->setFocus();
}

QString frmCalc::DisplayText() const { return pnlResult_->text(); }

// The longest texts ("-1.23456789012346E-100") are wider than the display in its own face: the
// face shrinks until the whole text shows, as a cut one would read as another number.
void frmCalc::ShowDisplay(const QString& text) {
    // Each text starts again from the full-size face, so a short number after a long one grows
    // back. From 10 points the loop takes at most eight steps down to 6; a text still too wide at
    // 6 is shown at that size.
    constexpr double kSmallestPoints = 6;
    constexpr double kStep = 0.5;
    QFont font = CaptionFont(CaptionFace::Keypad);
    // Half a character of air at each edge.
    const int room = pnlResult_->contentsRect().width() - QFontMetrics(font).averageCharWidth();
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kStep);
    }
    pnlResult_->setFont(font);
    pnlResult_->ShowText(text);
}

// Window is the background colour, visible because the display fills its own background.
void frmCalc::SetDisplayColors(const QColor& fore, const QColor& back) {
    QPalette palette = pnlResult_->palette();
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::Window, back);
    pnlResult_->setPalette(palette);
}

void frmCalc::ShowOperationCaptions() {
    const auto white = machine_.WhiteOperationKey();
    for (const CalcKey key : kOperationKeys) {
        // All operation keys are repainted so that the formerly white one turns black again. An
        // empty optional equals no key, which leaves every caption black.
        SetCaptionColor(*TCButton(key), white == key ? Qt::white : Qt::black);
    }
}

// Undoes only the pressed look; setDown sends no click. With -1, no key is shown pressed and the
// call does nothing, so it may be repeated freely.
void frmCalc::ReleaseShownKey() {
    if (mnKeyShown_ >= 0) {
        TCButton(static_cast<CalcKey>(mnKeyShown_))->setDown(false);
        mnKeyShown_ = -1;
    }
}

// Returning true keeps the event from its receiver, false lets it go on. The test of the type
// comes first since every event of the application passes through here, and the cast to QKeyEvent
// below depends on it.
bool frmCalc::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows pass untouched, as do events whose receiver is not a widget.
    if (widget == nullptr || widget->window() != this) {
        return false;
    }
    auto& key = static_cast<QKeyEvent&>(*event);
    // Must precede the chord test, which would let Ctrl+C and Ctrl+V through as ordinary command
    // keys.
    if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste)) {
        return HandleClipboardKey(type, key);
    }
    if (IsCommandChord(key)) {
        return false;
    }
    const bool swallowed = key.key() == Qt::Key_Space || KeyOfKeyboard(key).has_value();
    if (type == QEvent::ShortcutOverride) {
        if (swallowed) {
            event->accept();  // taken here as a key press, not by a shortcut
        }
        return swallowed;
    }
    if (type == QEvent::KeyRelease) {
        return swallowed;  // a released Space must not press the focused key
    }
    // Every remaining key press goes there, including those that select no calculator key.
    return HandleKey(key);
}

// Reports the key as handled in every case, so neither combination reaches a button. Only the
// press acts; the shortcut query and the release are merely taken.
bool frmCalc::HandleClipboardKey(QEvent::Type type, QKeyEvent& key) {
    if (type != QEvent::KeyPress) {
        key.accept();  // taken here as a key press, not by a shortcut
        return true;
    }
    ReleaseShownKey();
    if (key.matches(QKeySequence::Copy)) {
        // Copies the text exactly as displayed, which may also be "Overflow".
        clipboard_.SetText(DisplayText().toStdString());
        return true;
    }
    machine_.EnterNumber(platform::WithDecimalPoint(QString::fromStdString(clipboard_.Text())).toStdString());
    // Needed after a refused text too: the machine beeps by itself, and the window shows whatever
    // state it is in.
    ShowMachine();
    return true;
}

// Typing "7" gives focus to that key, starts the timer, runs the same path as a click, which moves
// the focus to "=", and then draws "7" pressed until the timer or the next key releases it.
bool frmCalc::HandleKey(QKeyEvent& event) {
    ReleaseShownKey();  // every key, whatever it selects
    if (event.key() == Qt::Key_F1) {
        help_.HelpContext(kCalculatorHelpTopic);
        return true;
    }
    // Left to Qt, so the focus can still travel between the keys.
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) {
        return false;
    }
    const auto key = KeyOfKeyboard(event);
    if (!key) {
        return true;  // Space and every other key select nothing
    }
    mnKeyShown_ = IndexOf(*key);
    QPushButton* button = TCButton(*key);
    button->setFocus();
    // Starting a running timer begins its 300 ms anew: a key typed 200 ms after another stays
    // pressed until 500 ms, not 300.
    Timer1_->start();
    TCButton_Click(*key);
    // Drawn pressed once the focus has gone on to "=": losing the focus releases a key.
    button->setDown(true);
    return true;
}

void frmCalc::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes on losing activation as well, hence the second test. The read-out colours
    // may have changed while another window was active, so they are fetched again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        SetDisplayColors(host_.ReadoutForeColor(), host_.ReadoutBackColor());
    }
}

void frmCalc::closeEvent(QCloseEvent* event) {
    // Deletion on close is deferred, so the filter is taken off at once and no key is handled in
    // between. The signal goes out while the window still exists; a receiver must not delete it,
    // as the event is still in use afterwards.
    qApp->removeEventFilter(this);
    emit unloaded();
    event->accept();
}

}  // namespace quantavo
