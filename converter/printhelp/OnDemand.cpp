// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/printhelp/OnDemand.h"

#include <QWidget>

#include "converter/printhelp/PrintHelp.h"

namespace quantavo {

// Puts off loading the print-and-help module until a help or print call needs it, then passes the
// call on to an object the module made. Both classes work alike: Viewer and Dialog create their
// object through PrintHelpOrTell on first use and keep it for later calls. When the module cannot
// be loaded nothing is kept, so the next call tries again and tells the user again.
HelpOnDemand::HelpOnDemand(int contentsContext, platform::IMessageBox& messages)
    : contentsContext_(contentsContext), messages_(messages) {}

HelpOnDemand::~HelpOnDemand() = default;

void HelpOnDemand::HelpInit(QWidget* owner, const QString& helpFile) {
    owner_ = owner;
    helpFile_ = helpFile;
    // Owner and help file reach a viewer only when it is made, so the old one has to go for the
    // new pair to count.
    viewer_.reset();
}

platform::IHelp* HelpOnDemand::Viewer() {
    if (!viewer_) {
        if (IPrintHelp* module = PrintHelpOrTell(messages_)) {
            // owner_ is a QPointer: a window destroyed since HelpInit arrives here as null, which
            // NewHelpViewer accepts.
            viewer_ = module->NewHelpViewer(contentsContext_, owner_.data(), helpFile_);
        }
    }
    return viewer_.get();
}

void HelpOnDemand::HelpContext(int contextNumber) {
    if (platform::IHelp* viewer = Viewer()) {
        viewer->HelpContext(contextNumber);
    }
}

void HelpOnDemand::HelpSearch() {
    if (platform::IHelp* viewer = Viewer()) {
        viewer->HelpSearch();
    }
}

void HelpOnDemand::HelpOnHelp() {
    if (platform::IHelp* viewer = Viewer()) {
        viewer->HelpOnHelp();
    }
}

void HelpOnDemand::HelpQuit() {
    if (viewer_) {
        viewer_->HelpQuit();
    }
}

PrintDialogOnDemand::PrintDialogOnDemand(platform::IMessageBox& messages) : messages_(messages) {}

PrintDialogOnDemand::~PrintDialogOnDemand() = default;

platform::IPrintDialog* PrintDialogOnDemand::Dialog() {
    if (!dialog_) {
        if (IPrintHelp* module = PrintHelpOrTell(messages_)) {
            dialog_ = module->NewPrintDialog();
        }
    }
    return dialog_.get();
}

std::optional<platform::PrintChoice> PrintDialogOnDemand::Print(QPrinter& printer, bool canPrintSelection) {
    platform::IPrintDialog* dialog = Dialog();
    return dialog != nullptr ? dialog->Print(printer, canPrintSelection) : std::nullopt;
}

bool PrintDialogOnDemand::PageSetup(QPrinter& printer) {
    platform::IPrintDialog* dialog = Dialog();
    return dialog != nullptr && dialog->PageSetup(printer);
}

}  // namespace quantavo
