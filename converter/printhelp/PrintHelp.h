// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Printing and help live in a module of their own that the program loads on their first use:
// the Qt libraries behind them (print support, help and the SQL it brings) would otherwise cost
// every start a few milliseconds in the dynamic loader, for windows most runs never open.
#include <QString>
#include <memory>

#include "converter/results/ResultsPrinter.h"
#include "converter/system/Help.h"
#include "converter/system/qt/PrintDialog.h"
#include "platform/MessageBox.h"
#include "platform/Result.h"

class QWidget;

namespace quantavo {

// What the module makes. Its objects are deleted through their interfaces; the module stays
// loaded for the rest of the run.
class IPrintHelp {
public:
    virtual ~IPrintHelp() = default;
    // The help viewer over `helpFile`, placed by `owner` (may be null); `contentsContext` is the
    // topic of its Contents button.
    virtual std::unique_ptr<platform::IHelp> NewHelpViewer(int contentsContext, QWidget* owner,
                                                           const QString& helpFile) = 0;
    // The desktop's print and page-setup dialogs.
    virtual std::unique_ptr<platform::IPrintDialog> NewPrintDialog() = 0;
    // The results window's printer; a print that fails, then or later in the queue, is told.
    virtual std::unique_ptr<IResultsPrinter> NewResultsPrinter(platform::IMessageBox& messages) = 0;
};

// The module's one exported function: `extern "C" IPrintHelp* quantavo_print_help()`.
inline constexpr const char* kPrintHelpEntry = "quantavo_print_help";
using PrintHelpEntry = IPrintHelp* (*)();

// The module, loaded on the first call: beside the program (the build tree), then where the
// package installs it. The failure names the file looked for and the loader's reason.
platform::Result<IPrintHelp*> PrintHelp();
// Where PrintHelp looks first; for programs that live away from the module (the tests).
void SetPrintHelpModuleFile(const QString& file);

// The module, or null once `messages` has told the user why it could not be loaded.
IPrintHelp* PrintHelpOrTell(platform::IMessageBox& messages);

}  // namespace quantavo
