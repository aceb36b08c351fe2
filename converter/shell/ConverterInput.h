// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter window's keys and mouse presses, taken before its controls see them: the
// window's own shortcut keys, the filter of the input box, the result box that cannot be typed
// into, and the pop-up menus (right click, the menu key, Shift+F10).
#include <QObject>
#include <optional>

#include "converter/shell/NumericKeyFilter.h"

class QEvent;
class QKeyEvent;
class QContextMenuEvent;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QWidget;

namespace quantavo {

class MenuTree;

enum class KeyCommand { Accuracy, Clear, Swap, CopyResult, CopyInput, Paste };

struct KeyShortcut {
    KeyCommand command;
    int accuracyIndex = 0;  // for KeyCommand::Accuracy
};

// The window's own keys (accuracy formats, Delete, F11, Ctrl+C/I/V); none for any other key.
std::optional<KeyShortcut> KeyShortcutOf(const QKeyEvent& key);

// What the filter asks of the window.
class IConverterInputHost {
public:
    virtual ~IConverterInputHost() = default;
    virtual void RunKeyCommand(const KeyShortcut& shortcut) = 0;
    // Enter in the input box.
    virtual void ConvertFromInput() = 0;
    [[nodiscard]] virtual bool TemperatureIsCurrent() const = 0;
    virtual void EnableBoxes() = 0;
    virtual void Beep() = 0;
    virtual void ShowHelpContext(int context) = 0;
};

struct ConverterInputControls {
    QWidget& window;
    QWidget& pnlMain;
    QLineEdit& txtInput;
    QLineEdit& txtResult;
    QMenuBar& menuBar;
    const MenuTree& menus;  // the pop-up menus, built when first opened
};

// Installed on the application for as long as it lives: the window must see keys before its
// controls do (a focused line edit takes Ctrl+C and Delete for itself).
class ConverterInputFilter : public QObject {
public:
    ConverterInputFilter(const ConverterInputControls& controls, IConverterInputHost& host);
    ~ConverterInputFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QObject* watched, QKeyEvent& key, bool shortcutOverride);
    [[nodiscard]] bool IsMenuItemKey(const QKeyEvent& key) const;
    bool HandleMenuHelpKey(QMenu& menu, const QKeyEvent& key);
    bool FilterInputKey(QKeyEvent& key);
    bool HandleMousePress(QObject* watched, const QMouseEvent& press);
    // The pop-up menu of the box that has the keyboard focus, at the box; false for other controls.
    bool OpenPopUpFromKeyboard(QObject* watched);

    ConverterInputControls controls_;
    IConverterInputHost& host_;
    KeyFilterState keyFilter_;
};

}  // namespace quantavo
