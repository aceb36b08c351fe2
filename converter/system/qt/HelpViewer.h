// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The help viewer over a program's help file: a window that shows topics by context number,
// searches keywords and has its own page on using help.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <memory>

#include "converter/system/Help.h"

class QWidget;

namespace platform {

class HelpViewer : public IHelp {
public:
    // `contentsContext`: the topic of the window's Contents button.
    explicit HelpViewer(int contentsContext);
    ~HelpViewer() override;

    // Binds help to a window (the viewer's parent for placement) and sets the help file.
    void HelpInit(QWidget* owner, const QString& helpFile);

    void HelpContext(int contextNumber) override;
    void HelpSearch() override;
    void HelpOnHelp() override;
    void HelpQuit() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The full name of a help file that lies beside the program: the program directory + `fileName`.
inline QString ProgramHelpFile(const QString& fileName) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

}  // namespace platform
