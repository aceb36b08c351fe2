// SPDX-License-Identifier: LicenseRef-Quantavo
// The print-and-help module's entry: the desktop's help viewer, print dialogs and printer.
#include <QtGlobal>

#include "converter/printhelp/PrintHelp.h"
#include "converter/results/ResultsPrinting.h"
#include "converter/system/qt/HelpViewer.h"

namespace quantavo {

namespace {

// Implements the module's factory with the desktop's Qt classes and exports it under the C name
// that the loader resolves. Viewers, dialogs and printers belong to the caller, while the factory
// itself is one static object that callers must not delete.
class DesktopPrintHelp : public IPrintHelp {
public:
    std::unique_ptr<platform::IHelp> NewHelpViewer(int contentsContext, QWidget* owner,
                                                   const QString& helpFile) override {
        auto viewer = std::make_unique<platform::HelpViewer>(contentsContext);
        viewer->HelpInit(owner, helpFile);
        return viewer;
    }
    std::unique_ptr<platform::IPrintDialog> NewPrintDialog() override {
        return std::make_unique<platform::QtPrintDialog>();
    }
    std::unique_ptr<IResultsPrinter> NewResultsPrinter(platform::IMessageBox& messages) override {
        // The namespace is needed: the bare name would find this method and call it without end.
        return quantavo::NewResultsPrinter(messages);
    }
};

}  // namespace

}  // namespace quantavo

// C linkage keeps the symbol unmangled, so it must stay spelled as in kPrintHelpEntry.
extern "C" Q_DECL_EXPORT quantavo::IPrintHelp* quantavo_print_help() {
    static quantavo::DesktopPrintHelp module;
    return &module;
}
