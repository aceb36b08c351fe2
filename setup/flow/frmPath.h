// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <optional>
#include <string>

#include "setup/engine/Destination.h"
#include "setup/flow/SetupDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace platform {
class DrivePlatform;
}

namespace setup::flow {

// The directory dialog: a drive list, the directories of the chosen one and a path box.
// In source mode Cancel leaves setup; in destination mode it only closes the dialog.
class frmPath : public SetupDialog {
public:
    frmPath(ISetupUi& ui, PathMode mode, Destination& destination, platform::DrivePlatform& drives,
            const InstallGlobals& globals, const std::string& appName, const std::string& programDirectory,
            QWidget* parent);

    // The directory chosen with OK; nullopt after Cancel.
    [[nodiscard]] const std::optional<std::string>& Chosen() const { return chosen_; }
    // The Windows path the directory list shows.
    [[nodiscard]] const std::string& ListPath() const { return listPath_; }

protected:
    void OnCloseRequest() override;

private:
    [[nodiscard]] std::string StartDirectory(const InstallGlobals& globals, const std::string& programDirectory) const;
    void FillDrives();
    void ShowDirectory(const std::string& path);
    void DriveChosen(int index);
    void DirectoryChosen(int row);
    void Ok();
    void Cancel();

    PathMode mode_;
    Destination& destination_;
    platform::DrivePlatform& drives_;
    std::string caption_;
    QComboBox* drvDrives_;
    QListWidget* dirDirs_;
    QLineEdit* txtPath_;
    std::string listPath_;
    int lastGoodDrive_ = -1;
    bool changing_ = false;
    std::optional<std::string> chosen_;
};

}  // namespace setup::flow
