// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The calculator window: a keypad whose number can be handed to the converter.
#include <QEvent>
#include <QWidget>
#include <array>

#include "converter/calculator/CalcConverter.h"
#include "converter/calculator/CalcKeys.h"
#include "converter/calculator/CalcMachine.h"
#include "converter/dialogs/ConverterHost.h"
#include "converter/system/Clipboard.h"
#include "converter/system/Help.h"
#include "platform/MessageBox.h"

class QPushButton;
class QTimer;

namespace quantavo {

class CalcDisplay;

inline constexpr int kCalculatorHelpTopic = 5310;
// The pressed look of a key typed on the keyboard lasts this long.
inline constexpr int kKeyShownMilliseconds = 300;

class frmCalc : public QWidget {
    Q_OBJECT
public:
    // A top-level window of its own over `parent` (the converter window); deletes itself when
    // closed, so every opening starts afresh.
    frmCalc(ICalcConverter& converter, IConverterHost& host, platform::IMessageBox& messages, platform::IHelp& help,
            platform::IClipboard& clipboard, QWidget* parent);

    // Horizontally centred under the converter window, 50 twips below it (outer sizes), yet
    // wholly on the screen when the converter sits at its edge.
    void PlaceUnder(const QWidget& converter);

    // The key dispatcher: clicks and keyboard keys alike.
    void TCButton_Click(CalcKey key);

    [[nodiscard]] QPushButton* TCButton(CalcKey key) const { return keys_.at(static_cast<std::size_t>(IndexOf(key))); }
    [[nodiscard]] QString DisplayText() const;
    // The text and background colours of the display (the converter's read-out colours).
    void SetDisplayColors(const QColor& fore, const QColor& back);

signals:
    // The window closes: the converter takes the check mark off its Tools item.
    void unloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    bool HandleKey(QKeyEvent& key);
    // Ctrl+C copies the shown value, Ctrl+V enters the clipboard's number.
    bool HandleClipboardKey(QEvent::Type type, QKeyEvent& key);
    void ShowMachine();
    void ReleaseShownKey();
    void ShowDisplay(const QString& text);
    void ShowOperationCaptions();

    IConverterHost& host_;
    platform::IHelp& help_;
    platform::IClipboard& clipboard_;
    CalcMachine machine_;
    CalcDisplay* pnlResult_ = nullptr;
    std::array<QPushButton*, kHighestCalcKey + 1> keys_{};
    QTimer* Timer1_ = nullptr;
    int mnKeyShown_ = -1;
};

}  // namespace quantavo
