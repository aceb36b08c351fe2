// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What the converter's modal dialogs share: a fixed-size window, the OK, Cancel and Help
// buttons, F1 and Esc, how they are shown and how they hand the topmost band back to the
// converter window.
#include <QDialog>
#include <QKeyEvent>
#include <span>
#include <vector>

#include "converter/dialogs/ConverterHost.h"
#include "converter/dialogs/WindowCoordination.h"
#include "converter/system/Help.h"
#include "converter/system/qt/DesktopFont.h"
#include "converter/system/qt/DialogButtons.h"
#include "platform/qt/ScreenPlacement.h"
#include "converter/system/qt/Twips.h"
#include "converter/system/qt/WindowBand.h"

namespace quantavo {

struct DialogFrame {
    const char* objectName;
    const char* caption;
    int clientWidth;  // twips
    int clientHeight;
    int helpTopic;
};

// The command column cmdOK(0), cmdOK(1), cmdOK(2).
enum class DialogButton { OK = 0, Cancel = 1, Help = 2 };

class ConverterDialog : public QDialog {
public:
    // The converter window attaches itself once it exists (the dialogs are created first).
    void AttachHost(IConverterHost& host) { host_ = &host; }

    // Centred on the screen, modal; into the topmost band before showing when Always On Top is
    // in effect (changing the band of a shown window re-creates the window).
    void ShowModal() {
        if (coordination_.OnTopActive()) {
            platform::SetWindowTopmost(*this, true);
        }
        platform::CenterOnScreen(*this);
        platform::MoveOntoScreen(*this);  // a dialog larger than the screen keeps its title bar on it
        exec();
    }

    // OK and Cancel also work while the dialog is hidden.
    void cmdOK_Click(DialogButton button) {
        switch (button) {
        case DialogButton::OK: Confirm(); break;
        case DialogButton::Cancel:
            RestoreWorkingState();
            HideAndReturnBand(QDialog::Rejected);
            break;
        case DialogButton::Help: help_.HelpContext(helpTopic_); break;
        }
    }

protected:
    static constexpr double kDialogPointSize = 8.25;

    ConverterDialog(const DialogFrame& frame, WindowCoordination& coordination, platform::IHelp& help, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
          coordination_(coordination),
          help_(help),
          helpTopic_(frame.helpTopic) {
        setObjectName(QLatin1String(frame.objectName));
        setWindowTitle(QLatin1String(frame.caption));
        setAccessibleName(windowTitle());
        setFont(platform::DesktopFont(kDialogPointSize));
        setFixedSize(platform::TwipsSize(frame.clientWidth, frame.clientHeight));
    }

    // The buttons cmdOK0.., 1170 x 330 twips, in a column at `left`; created after the other
    // controls so that they come last in the tab order.
    std::vector<QPushButton*> AddCommandButtons(int left, std::span<const platform::ButtonRow> rows) {
        return platform::AddButtonColumn(*this, {left, 1170, 330, QStringLiteral("cmdOK")}, rows,
                                         [this](int index) { cmdOK_Click(static_cast<DialogButton>(index)); });
    }

    // OK: takes the choice and closes with HideAndReturnBand.
    virtual void Confirm() = 0;
    // Cancel: the controls show the committed state again before the dialog hides.
    virtual void RestoreWorkingState() {}

    // Hides the dialog, then hands the topmost band back to the converter window when Always On
    // Top is in effect (hidden first, so changing its band does not show the dialog again).
    void HideAndReturnBand(int result) {
        done(result);
        if (!coordination_.OnTopActive()) {
            return;
        }
        platform::SetWindowTopmost(*this, false);
        if (host_ != nullptr) {
            host_->SetTopmost(true);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1) {
            cmdOK_Click(DialogButton::Help);
            return;
        }
        QDialog::keyPressEvent(event);  // Enter reaches OK, Esc reject()
    }
    void reject() override { cmdOK_Click(DialogButton::Cancel); }  // Esc and the close box act as Cancel

    WindowCoordination& coordination_;
    IConverterHost* host_ = nullptr;

private:
    platform::IHelp& help_;
    int helpTopic_;
};

}  // namespace quantavo
