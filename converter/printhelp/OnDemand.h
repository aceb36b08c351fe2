// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The program's help and print dialogs, made by the print-and-help module when first used: a
// start that never prints nor opens help never loads it.
#include <QPointer>
#include <QString>
#include <memory>

#include "converter/system/Help.h"
#include "converter/system/qt/PrintDialog.h"
#include "platform/MessageBox.h"

class QWidget;

namespace quantavo {

class HelpOnDemand : public platform::IHelp {
public:
    // `contentsContext`: the topic of the viewer's Contents button. A module that cannot be
    // loaded is told through `messages` at each help call.
    HelpOnDemand(int contentsContext, platform::IMessageBox& messages);
    ~HelpOnDemand() override;

    // Binds help to a window (the viewer's parent for placement) and sets the help file; a
    // viewer already made goes, and the next call makes one over these.
    void HelpInit(QWidget* owner, const QString& helpFile);

    void HelpContext(int contextNumber) override;
    void HelpSearch() override;
    void HelpOnHelp() override;
    // Closes a viewer that was made; loads nothing.
    void HelpQuit() override;

private:
    // Null when the module cannot be loaded (the user has been told).
    platform::IHelp* Viewer();

    int contentsContext_;
    platform::IMessageBox& messages_;
    QPointer<QWidget> owner_;
    QString helpFile_;
    std::unique_ptr<platform::IHelp> viewer_;
};

class PrintDialogOnDemand : public platform::IPrintDialog {
public:
    explicit PrintDialogOnDemand(platform::IMessageBox& messages);
    ~PrintDialogOnDemand() override;

    // As cancelled when the module cannot be loaded (the user has been told).
    std::optional<platform::PrintChoice> Print(QPrinter& printer, bool canPrintSelection) override;
    bool PageSetup(QPrinter& printer) override;

private:
    platform::IPrintDialog* Dialog();

    platform::IMessageBox& messages_;
    std::unique_ptr<platform::IPrintDialog> dialog_;
};

}  // namespace quantavo
