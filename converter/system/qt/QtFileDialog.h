// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// File open and save dialogs on Qt.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "converter/system/FileDialog.h"

namespace platform {

class QtFileDialog : public IFileDialog {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }
    std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;

private:
    QPointer<QWidget> owner_;
};

// "*.qvo" as "*.[qQ][vV][oO]": a case-sensitive file system would otherwise hide "DAY.QVO".
QString AnyCasePattern(const QString& pattern);
// The dialog's filter: the label as shown, matching the pattern in any letter case.
QString AnyCaseNameFilter(const FileDialogRequest& request);

}  // namespace platform
