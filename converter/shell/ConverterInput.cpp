// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/ConverterInput.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>

#include "converter/engine/Format.h"
#include "converter/shell/MenuTree.h"
#include "converter/shell/ShellTexts.h"
#include "converter/system/qt/DecimalComma.h"

namespace quantavo {

namespace {

// Accuracy indexes run on from the Shift keys to the Ctrl keys: Shift+F2 to Shift+F8 give 0 to 6,
// Ctrl+F2 to Ctrl+F8 give 7 to 13.
constexpr int kFirstCtrlAccuracy = 7;

bool IsFocusKey(const QKeyEvent& key) { return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab; }

// Text that comes by mouse (a drop, the X11 middle-button paste) would pass by the key filter.
bool DeliversTextByMouse(const QEvent& event) {
    switch (event.type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    // QLineEdit pastes the X11 selection when the middle button is released, so the release has to
    // be held back, not the press.
    case QEvent::MouseButtonRelease: return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
    default: return false;
    }
}

// The desktop's keys for a control's context menu. (On X11 Qt makes a keyboard context-menu event
// of the menu key as well; the key itself reaches the box only where it does not.)
bool IsPopUpKey(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool IsKeyboardContextMenu(const QEvent& event) {
    return event.type() == QEvent::ContextMenu &&
           static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
}

}  // namespace

std::optional<KeyShortcut> KeyShortcutOf(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() &
                           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const int code = key.key();
    if (code >= Qt::Key_F2 && code <= Qt::Key_F8 && (shift || ctrl)) {
        const int offset = code - Qt::Key_F2;
        // Shift wins when both are held: Ctrl+Shift+F4 gives 2, Ctrl+F4 gives 7 + 2 = 9.
        return KeyShortcut{KeyCommand::Accuracy, shift ? offset : kFirstCtrlAccuracy + offset};
    }
    if (code == Qt::Key_F12 && shift) {
        return KeyShortcut{KeyCommand::Accuracy, kFloatingDecimalFormat};
    }
    if (code == Qt::Key_Delete) {
        return KeyShortcut{KeyCommand::Clear};
    }
    if (code == Qt::Key_F11) {
        return KeyShortcut{KeyCommand::Swap};
    }
    if (modifiers == Qt::ControlModifier) {
        switch (code) {
        case Qt::Key_C: return KeyShortcut{KeyCommand::CopyResult};
        case Qt::Key_I: return KeyShortcut{KeyCommand::CopyInput};
        case Qt::Key_V: return KeyShortcut{KeyCommand::Paste};
        default: break;
        }
    }
    return std::nullopt;
}

ConverterInputFilter::ConverterInputFilter(const ConverterInputControls& controls, IConverterInputHost& host)
    : controls_(controls), host_(host) {
    // qApp has to exist here and in the destructor; the controls and the host are only referenced
    // and have to outlive the filter.
    qApp->installEventFilter(this);
}

ConverterInputFilter::~ConverterInputFilter() { qApp->removeEventFilter(this); }

bool ConverterInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &controls_.txtInput && DeliversTextByMouse(*event)) {
        return true;
    }
    if (IsKeyboardContextMenu(*event)) {
        return OpenPopUpFromKeyboard(watched);
    }
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::MouseButtonPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        return widget->window() == &controls_.window && HandleMousePress(watched, static_cast<QMouseEvent&>(*event));
    }
    auto& key = static_cast<QKeyEvent&>(*event);
    if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && type == QEvent::KeyPress) {
        return HandleMenuHelpKey(*menu, key);
    }
    if (widget->window() != &controls_.window) {
        return false;
    }
    return HandleKey(watched, key, type == QEvent::ShortcutOverride);
}

// F1 in an open menu of the bar shows that menu's help topic.
bool ConverterInputFilter::HandleMenuHelpKey(QMenu& menu, const QKeyEvent& key) {
    if (key.key() != Qt::Key_F1) {
        return false;
    }
    const QVariant context = menu.property(kHelpContextProperty);
    if (!context.isValid() || menu.parent() != &controls_.menuBar) {
        return false;
    }
    host_.ShowHelpContext(context.toInt());
    return true;
}

// Searches what belongs to the menu bar, so pop-up menu items do not count. Nor does a disabled
// item: its key stays with the focused control.
bool ConverterInputFilter::IsMenuItemKey(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    const auto items = controls_.menuBar.findChildren<QAction*>();
    return std::any_of(items.begin(), items.end(), [&pressed](const QAction* item) {
        return item->isEnabled() && !item->shortcut().isEmpty() && item->shortcut() == pressed;
    });
}

bool ConverterInputFilter::HandleKey(QObject* watched, QKeyEvent& key, bool shortcutOverride) {
    const auto shortcut = KeyShortcutOf(key);
    if (shortcutOverride) {
        // The window's own keys reach it as key presses whichever control has the focus and
        // whether or not the menu bar is shown.
        if (shortcut) {
            key.accept();
            return true;
        }
        // A menu item's key goes to the item, even one a focused line edit knows (on X11
        // desktops Ctrl+U, the calculator's key, deletes the line).
        if (IsMenuItemKey(key)) {
            key.ignore();
            return true;
        }
        return false;
    }
    if (shortcut) {
        host_.RunKeyCommand(*shortcut);
        return true;
    }
    if (IsPopUpKey(key) && OpenPopUpFromKeyboard(watched)) {
        return true;
    }
    if (watched == &controls_.txtInput) {
        return FilterInputKey(key);
    }
    // Nothing is typed into the result; the caret and selection keys still move through it.
    return watched == &controls_.txtResult && !key.text().isEmpty() && !IsFocusKey(key);
}

bool ConverterInputFilter::FilterInputKey(QKeyEvent& key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        host_.ConvertFromInput();
        return true;
    }
    const QString text = platform::WithDecimalPoint(key.text());
    if (text.isEmpty() || IsFocusKey(key)) {
        return false;  // caret movement and focus keys type nothing
    }
    const QChar typed = text.front();
    if (text.size() != 1 || typed.unicode() > 0x7F) {
        host_.Beep();
        return true;
    }
    const char character = static_cast<char>(typed.unicode());
    QLineEdit& input = controls_.txtInput;
    switch (NumericKeyFilter(character, input.text().toStdString(), host_.TemperatureIsCurrent(), keyFilter_)) {
    case KeyVerdict::Discard: return true;
    case KeyVerdict::DiscardWithBeep: host_.Beep(); return true;
    case KeyVerdict::Accept: break;
    }
    const auto kept = input.text().size() - input.selectedText().size();
    if (character != kBackspaceKey && kept >= kMaxTypedInput) {
        host_.Beep();
        return true;
    }
    if (text != key.text()) {
        input.insert(text);  // the locale's decimal comma types the point
        return true;
    }
    return false;
}

bool ConverterInputFilter::HandleMousePress(QObject* watched, const QMouseEvent& press) {
    const QPoint at = press.globalPosition().toPoint();
    QLineEdit& input = controls_.txtInput;
    if (watched == &input) {
        if (press.button() != Qt::RightButton || !input.isEnabled()) {
            return false;
        }
        input.setEnabled(false);  // keeps the box's own edit menu away
        controls_.menus.PopUp(MenuArray::PopInput).popup(at);
        return true;
    }
    if (watched == &controls_.txtResult) {
        host_.EnableBoxes();
        if (press.button() == Qt::LeftButton) {
            input.setFocus();
            input.end(false);
        } else if (press.button() == Qt::RightButton) {
            controls_.txtResult.setEnabled(false);
            controls_.menus.PopUp(MenuArray::PopResult).popup(at);
        }
        return true;
    }
    if (watched == &controls_.pnlMain) {
        host_.EnableBoxes();
    }
    return false;
}

// The box keeps the focus and stays enabled: a keyboard user has no panel to click to enable
// it again. (The box's own edit menu cannot open: the window takes its context-menu events.)
bool ConverterInputFilter::OpenPopUpFromKeyboard(QObject* watched) {
    QLineEdit* box = nullptr;
    MenuArray menu{};
    if (watched == &controls_.txtInput) {
        box = &controls_.txtInput;
        menu = MenuArray::PopInput;
    } else if (watched == &controls_.txtResult) {
        box = &controls_.txtResult;
        menu = MenuArray::PopResult;
    } else {
        return false;
    }
    controls_.menus.PopUp(menu).popup(box->mapToGlobal(box->rect().center()));
    return true;
}

}  // namespace quantavo
