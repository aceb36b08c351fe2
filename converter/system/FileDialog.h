// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The file open and save dialogs, as the programs expect them of the platform.
#include <optional>
#include <string>

namespace platform {

struct FileDialogRequest {
    std::string title;
    std::string fileName;          // proposed name; a wildcard name ("*.QVO") proposes none
    std::string filterLabel;       // "Results (*.qvo)"
    std::string filterPattern;     // "*.qvo": matches names in any letter case
    std::string defaultExtension;  // added to a name typed without one (save only)
};

class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    // The chosen full path; nothing when cancelled. Its folder exists; the file need not.
    virtual std::optional<std::string> OpenFileName(const FileDialogRequest& request) = 0;
    // Asks before an existing file is chosen for overwriting.
    virtual std::optional<std::string> SaveFileName(const FileDialogRequest& request) = 0;
};

}  // namespace platform
