// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/SetupDialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <utility>

namespace setup::flow {

// Places setup windows and gives the dialogs a modal loop that can carry the end of the run.
// Guarded stores an end in kept_ and closes the dialog, and RunModal returns it once exec is back.
// Other attempts to close go to OnCloseRequest unless closingOnPurpose_ is set.
QPoint CenteredPosition(const QSize& screen, const QSize& window) {
    // A 400 by 300 window on a 1000 by 800 area lands at x 500 - 200 = 300 and y 340 - 150 = 190,
    // a little above the middle.
    return {screen.width() / 2 - window.width() / 2,
            static_cast<int>(screen.height() * 0.85) / 2 - window.height() / 2};
}

void CenterWindow(ISetupUi& ui, QWidget& window) {
    ui.SetBusyPointer(kPointerHourglass);
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        const auto area = screen->availableGeometry();
        window.move(area.topLeft() + CenteredPosition(area.size(), window.frameGeometry().size()));
    }
    ui.SetBusyPointer(kPointerDefault);
}

SetupDialog::SetupDialog(ISetupUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Flow<int> SetupDialog::RunModal() {
    closingOnPurpose_ = false;
    const int result = exec();
    if (auto kept = TakeKeptEnd(); !kept) {
        return EndOf(kept);
    }
    return result;
}

Flow<> SetupDialog::TakeKeptEnd() {
    // Emptied on reading, so an end is reported once.
    if (const auto ended = std::exchange(kept_, std::nullopt)) {
        return Ended(*ended);
    }
    return {};
}

void SetupDialog::ExitSetup() {
    Guarded([this] { return ui_.EndSetup(kExitUserCancel); });
}

void SetupDialog::Guarded(const std::function<Flow<>()>& handler) {
    if (auto goesOn = handler(); !goesOn) {
        kept_ = goesOn.error();
        CloseOnPurpose(QDialog::Rejected);
    }
}

void SetupDialog::CloseOnPurpose(int result) {
    // Set before done, so that closeEvent and reject let this close through.
    closingOnPurpose_ = true;
    done(result);
    hide();
}

void SetupDialog::closeEvent(QCloseEvent* event) {
    if (closingOnPurpose_) {
        event->accept();
        return;
    }
    event->ignore();  // stays unless the user confirms the exit
    OnCloseRequest();
}

void SetupDialog::reject() {
    if (closingOnPurpose_) {
        QDialog::reject();
        return;
    }
    OnCloseRequest();
}

}  // namespace setup::flow
