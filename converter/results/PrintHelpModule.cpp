/*
 * Offers help and printing as one service object over the Qt classes, made on the first call of
 * ModulePrintHelp. Viewers and printers are new for each call and go to the caller, but the print
 * dialog is a member that all callers share by reference.
 */
#include "converter/results/PrintHelpModule.h"

#include <QPrinter>

#include "converter/results/ResultsPrinting.h"
#include "converter/system/qt/HelpViewer.h"

namespace quantavo {

namespace {

class ModuleServices : public platform::IPrintHelp {
public:
    std::unique_ptr<platform::IHelpViewer> NewHelpViewer(int contentsContext) override {
        return std::make_unique<platform::HelpViewer>(contentsContext);
    }
    std::shared_ptr<QPrinter> NewPrinter() override { return std::make_shared<QPrinter>(QPrinter::HighResolution); }
    platform::IPrintDialog& DesktopPrintDialog() override { return dialog_; }
    std::optional<QString> PrintResultsCopies(QPrinter& printer, const QString& body, int copies) override {
        // Qualified to reach the free function; the bare name would be this method again.
        return quantavo::PrintResultsCopies(printer, body, copies);
    }

private:
    platform::QtPrintDialog dialog_;
};

}  // namespace

platform::IPrintHelp& ModulePrintHelp() {
    // Being local, it is ready even for a call made during static initialization.
    static ModuleServices services;
    return services;
}

}  // namespace quantavo
