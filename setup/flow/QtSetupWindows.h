// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup run's windows on Qt: the main window behind everything, the modal dialogs, the
// status window and the copy dialog, and the pointer.
#include <memory>
#include <string>

#include "setup/engine/SetupDriver.h"

class QWidget;

namespace platform {
class DrivePlatform;
}

namespace setup::flow {

class frmInstMain;
class frmCopy;
class frmMessage;

class QtSetupWindows : public ISetupWindows,
                       public IDiskSpaceDialog,
                       public IServerDetailsDialog,
                       public IPointerDisplay {
public:
    QtSetupWindows(platform::DrivePlatform& drives, std::string programDirectory);
    ~QtSetupWindows() override;

    // The driver's run: its UI, titles and globals are read when a dialog opens.
    void Attach(SetupDriver& driver);

    void ShowMainWindow(std::string_view caption) override;
    Flow<> ShowWelcome() override;
    Flow<> ShowBegin(IBeginActions& actions) override;
    Flow<std::optional<std::string>> ShowPathDialog(PathMode mode, Destination& destination) override;
    void ShowStatus(std::string_view text) override;
    void RemoveStatus() override;
    void ShowCopyDialog() override;
    void ShowDestinationFile(const std::string& path) override;
    void ShowProgress(double fraction, bool exact) override;
    void CloseCopyDialog() override;
    Flow<> ProcessEvents() override;
    void Beep() override;
    void Redraw() override;
    void BringShellToFront() override {}  // the desktop's menu is no window to raise
    void CloseAll() override;

    Flow<int> ShowDiskSpace(const std::vector<DiskSpaceRow>& rows) override;
    Flow<ServerDetailsAnswer> Ask(const ServerDetailsRequest& request) override;
    void ShowPointer(int kind) override;

    [[nodiscard]] QWidget* MainWindow() const;

private:
    [[nodiscard]] ISetupUi& Ui() const;
    [[nodiscard]] const std::string& Title() const;

    platform::DrivePlatform& drives_;
    std::string programDirectory_;
    SetupDriver* driver_ = nullptr;
    std::unique_ptr<frmInstMain> main_;
    std::unique_ptr<frmMessage> message_;
    std::unique_ptr<frmCopy> copy_;
    bool busyShown_ = false;
};

}  // namespace setup::flow
