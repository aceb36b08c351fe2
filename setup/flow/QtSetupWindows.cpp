// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/QtSetupWindows.h"

#include <QApplication>
#include <QCursor>

#include "setup/flow/SetupText.h"
#include "setup/flow/frmBegin.h"
#include "setup/flow/frmCopy.h"
#include "setup/flow/frmDskSpace.h"
#include "setup/flow/frmInstMain.h"
#include "setup/flow/frmMessage.h"
#include "setup/flow/frmPath.h"
#include "setup/flow/frmRemoteServerDetails.h"
#include "setup/flow/frmWelcome.h"

namespace setup::flow {

// Shows a setup run's windows with Qt, all of them children of one main window. Modal dialogs live
// on the stack for one call and pass on either their result or the end of the run, while the
// status and copy windows are kept in members between calls. Attach must come before any dialog
// opens, because the UI and the titles are read through the driver pointer.
QtSetupWindows::QtSetupWindows(platform::DrivePlatform& drives, std::string programDirectory)
    : drives_(drives), programDirectory_(std::move(programDirectory)), main_(std::make_unique<frmInstMain>()) {}

// Defined here because the header only forward-declares the window classes and unique_ptr needs
// them complete. Members go in reverse order, so message_ and copy_ are deleted before main_,
// their Qt parent, which would otherwise delete them as well.
QtSetupWindows::~QtSetupWindows() = default;

void QtSetupWindows::Attach(SetupDriver& driver) { driver_ = &driver; }

ISetupUi& QtSetupWindows::Ui() const { return driver_->Ui(); }
const std::string& QtSetupWindows::Title() const { return driver_->RunState().Globals.SetupTitle; }
QWidget* QtSetupWindows::MainWindow() const { return main_.get(); }

void QtSetupWindows::ShowMainWindow(std::string_view caption) { main_->Show(Q(caption)); }

Flow<> QtSetupWindows::ShowWelcome() {
    frmWelcome dialog(Ui(), driver_->AppName(), Title(), main_.get());
    CenterWindow(Ui(), dialog);
    const auto shown = dialog.RunModal();
    // The button pressed does not matter here; only an end of the run is passed on.
    return shown ? Flow<>() : EndOf(shown);
}

Flow<> QtSetupWindows::ShowBegin(IBeginActions& actions) {
    frmBegin dialog(Ui(), actions, driver_->AppName(), Title(), main_.get());
    // Sized first, since CenterWindow works from the window's current size.
    dialog.adjustSize();
    CenterWindow(Ui(), dialog);
    const auto shown = dialog.RunModal();
    return shown ? Flow<>() : EndOf(shown);
}

Flow<std::optional<std::string>> QtSetupWindows::ShowPathDialog(PathMode mode, Destination& destination) {
    frmPath dialog(Ui(), mode, destination, drives_, driver_->RunState().Globals, driver_->AppName(), programDirectory_,
                   main_.get());
    if (const auto shown = dialog.RunModal(); !shown) {
        return EndOf(shown);
    }
    return dialog.Chosen();
}

void QtSetupWindows::ShowStatus(std::string_view text) {
    // Later texts reuse the open window until RemoveStatus drops it.
    if (!message_) {
        // No caption: a passing status is not mistaken for a box that waits for an answer.
        message_ = std::make_unique<frmMessage>(main_.get());
    }
    message_->ShowText(Q(text));
}

void QtSetupWindows::RemoveStatus() { message_.reset(); }

void QtSetupWindows::ShowCopyDialog() {
    copy_ = std::make_unique<frmCopy>(Ui(), Title(), main_.get());
    copy_->adjustSize();
    CenterWindow(Ui(), *copy_);
    copy_->show();
    // Drawn at once, because the copying that follows may not return to the event loop soon.
    copy_->repaint();
}

void QtSetupWindows::ShowDestinationFile(const std::string& path) {
    // Does nothing when no copy dialog is open, as in ShowProgress.
    if (copy_) {
        copy_->ShowDestinationFile(Q(path));
    }
}

void QtSetupWindows::ShowProgress(double fraction, bool exact) {
    if (copy_) {
        copy_->Progress().ShowProgress(fraction, exact);
    }
}

void QtSetupWindows::CloseCopyDialog() { copy_.reset(); }

Flow<> QtSetupWindows::ProcessEvents() {
    // Events come first, so a Cancel confirmed during this call is reported by this same call.
    QApplication::processEvents();
    // Cancel in the copy dialog, confirmed while events ran.
    return copy_ ? copy_->TakeKeptEnd() : Flow<>();
}

void QtSetupWindows::Beep() { QApplication::beep(); }

void QtSetupWindows::Redraw() {
    main_->repaint();
    // User input stays queued, so no click is handled in the middle of a redraw.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Hidden, not deleted: the end of the run may come from a handler of the copy dialog itself.
void QtSetupWindows::CloseAll() {
    for (QWidget* window : {static_cast<QWidget*>(message_.get()), static_cast<QWidget*>(copy_.get())}) {
        if (window != nullptr) {
            window->hide();
        }
    }
    main_->hide();
}

Flow<int> QtSetupWindows::ShowDiskSpace(const std::vector<DiskSpaceRow>& rows) {
    frmDskSpace dialog(Ui(), Title(), rows, main_.get());
    dialog.adjustSize();
    CenterWindow(Ui(), dialog);
    return dialog.RunModal();
}

Flow<ServerDetailsAnswer> QtSetupWindows::Ask(const ServerDetailsRequest& request) {
    frmRemoteServerDetails dialog(Ui(), request, main_.get());
    dialog.adjustSize();
    CenterWindow(Ui(), dialog);
    if (const auto shown = dialog.RunModal(); !shown) {
        return EndOf(shown);
    }
    return dialog.Answer();
}

void QtSetupWindows::ShowPointer(int kind) {
    const bool busy = kind == kPointerHourglass;
    // Qt keeps override cursors on a stack. Acting only on a change keeps one restore for each
    // set; two sets and one restore would leave the wait cursor showing.
    if (busy == busyShown_) {
        return;
    }
    busyShown_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace setup::flow
