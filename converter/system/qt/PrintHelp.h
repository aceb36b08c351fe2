#pragma once
// Help and printing need libraries of their own (Qt's print support; Qt Help, which brings Qt's
// SQL module). They live in a module that the program loads when one of them is first used, so
// that starting the program loads none of them.
#include <QString>
#include <memory>
#include <optional>

#include "converter/system/Help.h"
#include "converter/system/qt/PrintDialog.h"
#include "platform/MessageBox.h"

class QPrinter;
class QWidget;

namespace platform {

class IHelpViewer : public IHelp {
public:
    // Binds help to a window (the viewer's parent for placement) and sets the help file.
    virtual void HelpInit(QWidget* owner, const QString& helpFile) = 0;
};

// What the module offers.
class IPrintHelp {
public:
    virtual ~IPrintHelp() = default;
    // `contentsContext`: the topic of the viewer's Contents button.
    virtual std::unique_ptr<IHelpViewer> NewHelpViewer(int contentsContext) = 0;
    // A high-resolution printer, kept by the caller for the run.
    virtual std::shared_ptr<QPrinter> NewPrinter() = 0;
    virtual IPrintDialog& DesktopPrintDialog() = 0;
    // Prints the results log's `body` ("\n" between lines) `copies` times; a PDF file takes the
    // further copies in numbered files beside it. Nothing once printed, else where printing
    // failed: the file or the printer.
    virtual std::optional<QString> PrintResultsCopies(QPrinter& printer, const QString& body, int copies) = 0;
};

// The module, loaded at the first call; nullptr, with a box saying why, when it cannot be.
IPrintHelp* PrintHelp(IMessageBox& messages);
// A build that links the module's code in (the tests) hands it over before the first use.
void UseLinkedPrintHelp(IPrintHelp& printHelp);

// Help over the module: nothing is loaded until help is first asked for.
class OnDemandHelp : public IHelpViewer {
public:
    OnDemandHelp(int contentsContext, IMessageBox& messages);
    ~OnDemandHelp() override;

    void HelpInit(QWidget* owner, const QString& helpFile) override;
    void HelpContext(int contextNumber) override;
    void HelpSearch() override;
    void HelpOnHelp() override;
    void HelpQuit() override;

private:
    IHelpViewer* Viewer();

    int contentsContext_;
    IMessageBox& messages_;
    QWidget* owner_ = nullptr;
    QString helpFile_;
    std::unique_ptr<IHelpViewer> viewer_;
};

// The desktop's print dialogs over the module.
class OnDemandPrintDialog : public IPrintDialog {
public:
    explicit OnDemandPrintDialog(IMessageBox& messages) : messages_(messages) {}
    std::optional<PrintChoice> Print(QPrinter& printer, bool canPrintSelection) override;
    bool PageSetup(QPrinter& printer) override;

private:
    IMessageBox& messages_;
};

// The full name of a help file that lies beside the program: the program directory + `fileName`.
QString ProgramHelpFile(const QString& fileName);

}  // namespace platform
