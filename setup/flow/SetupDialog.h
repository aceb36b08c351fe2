// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What every setup dialog shares: the setup title, centring a little above the middle of the
// screen, and leaving setup through EndSetup from its Exit button or its window's close box.
// The end of the run never crosses Qt's event loop: a handler keeps it and the dialog hands it
// back once its own loop has returned.
#include <QDialog>
#include <functional>
#include <optional>

#include "setup/engine/SetupUi.h"

namespace setup::flow {

// Left = half the screen less half the window; top = 0.85 of the screen's height halved, less
// half the window (a dialog sits a little above the middle).
QPoint CenteredPosition(const QSize& screen, const QSize& window);
void CenterWindow(ISetupUi& ui, QWidget& window);

class SetupDialog : public QDialog {
public:
    SetupDialog(ISetupUi& ui, QWidget* parent);

    // exec()'s result, or the end of the run when one of the dialog's handlers ended it.
    [[nodiscard]] Flow<int> RunModal();
    // The end the dialog's handlers have kept, handed over now (after a non-modal dialog's
    // events ran); a value when there is none.
    [[nodiscard]] Flow<> TakeKeptEnd();

protected:
    // EndSetup with the user-exit code; returns when the user takes it back.
    void ExitSetup();
    // Runs a handler that may end the run; the end is kept and the dialog closes.
    void Guarded(const std::function<Flow<>()>& handler);
    // A close the program asks for: no exit question.
    void CloseOnPurpose(int result);
    // The close box and Esc: leave setup, unless a dialog means something else by them.
    virtual void OnCloseRequest() { ExitSetup(); }
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc: the same as the close box
    ISetupUi& Ui() { return ui_; }

private:
    ISetupUi& ui_;
    std::optional<RunEnd> kept_;
    bool closingOnPurpose_ = false;
};

}  // namespace setup::flow
