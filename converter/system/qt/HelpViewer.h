#pragma once
// The help viewer over a program's help file: a window that shows topics by context number,
// searches keywords and has its own page on using help.
#include <QString>
#include <memory>

#include "converter/system/qt/PrintHelp.h"

namespace platform {

class HelpViewer : public IHelpViewer {
public:
    // `contentsContext`: the topic of the window's Contents button.
    explicit HelpViewer(int contentsContext);
    ~HelpViewer() override;

    void HelpInit(QWidget* owner, const QString& helpFile) override;

    void HelpContext(int contextNumber) override;
    void HelpSearch() override;
    void HelpOnHelp() override;
    void HelpQuit() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
