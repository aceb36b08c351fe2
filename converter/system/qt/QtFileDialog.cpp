// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/QtFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/DialogStacking.h"

namespace platform {

namespace {

// Opening and saving run through one modal dialog routine, which differs between them only in the
// accept mode and in the default suffix set for saving. The request's UTF-8 strings become
// QStrings on the way in, and the chosen path goes back as UTF-8, or as nullopt when the user
// cancels. The name filter is rewritten first, so that its letters match in either case.
QString Text(const std::string& text) { return QString::fromStdString(text); }

std::optional<std::string> Run(QWidget* owner, const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(DialogOwner(owner), Text(request.title));
    StackAboveTopmostWindows(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);  // the path must exist, the file need not
    // The label stays as it is; only the part in the last parentheses is matched.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(AnyCaseNameFilter(request));
    if (mode == QFileDialog::AcceptSave) {
        dialog.setDefaultSuffix(Text(request.defaultExtension));
    }
    // A name holding '*' is a pattern rather than a file, so it is not preselected.
    if (!request.fileName.empty() && request.fileName.find('*') == std::string::npos) {
        dialog.selectFile(Text(request.fileName));
    }
    // Accepting with no file, or with one in a missing folder, shows the dialog again; only
    // cancelling leaves the loop without a path.
    while (dialog.exec() == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) {
            continue;
        }
        // The folder must exist; the file itself need not.
        if (QFileInfo(chosen.front()).absoluteDir().exists()) {
            return chosen.front().toStdString();
        }
    }
    return std::nullopt;
}

}  // namespace

QString AnyCasePattern(const QString& pattern) {
    QString any;
    for (const QChar c : pattern) {
        // Characters without two cases, such as '*', '.' and digits, pass through unchanged.
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            any += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            any += c;
        }
    }
    return any;
}

QString AnyCaseNameFilter(const FileDialogRequest& request) {
    return Text(request.filterLabel) + QStringLiteral(" (") + AnyCasePattern(Text(request.filterPattern)) +
           QLatin1Char(')');
}

std::optional<std::string> QtFileDialog::OpenFileName(const FileDialogRequest& request) {
    return Run(owner_, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtFileDialog::SaveFileName(const FileDialogRequest& request) {
    return Run(owner_, request, QFileDialog::AcceptSave);
}

}  // namespace platform
