#pragma once
// The help viewer over QUANTAVO.HLP: a window that shows topics by context number, searches
// keywords and has its own page on using help.
#include <QString>
#include <memory>

#include "platform/Help.h"

class QWidget;

namespace platform {

class HelpViewer : public IHelp {
public:
    HelpViewer();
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

// The help file's full name: the program directory + "QUANTAVO.HLP".
QString ProgramHelpFile();

}  // namespace platform
