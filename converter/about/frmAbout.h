// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// "About Quantavo ...": the program, its version, and a panel of system information.
#include <array>

#include "converter/dialogs/ConverterDialog.h"
#include "converter/system/SystemFacts.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quantavo {

inline constexpr int kAboutHelpTopic = 5320;

class frmAbout : public ConverterDialog {
    Q_OBJECT
public:
    // Loads the box: its texts, then one snapshot of the system facts.
    frmAbout(platform::ISystemFacts& facts, WindowCoordination& coordination, platform::IHelp& help,
             QWidget* parent = nullptr);

protected:
    void Confirm() override { HideAndReturnBand(QDialog::Accepted); }

private:
    void BuildControls();
    void GatherSystemInformation();
    // The full text stays the tool tip and accessible name when the label must cut it.
    static void SetValueText(QLabel& label, const QString& text);

    platform::ISystemFacts& facts_;
    QLabel* pnlMain_ = nullptr;
    QLabel* lblThanks_ = nullptr;
    std::array<QLabel*, 7> lblMisc_{};
    QLabel* lblWinVer_ = nullptr;
    QLabel* lblWinMode_ = nullptr;
    QLabel* lblCPU_ = nullptr;
    QLabel* lblMathCo_ = nullptr;
    QLabel* lblTotalFreeMem_ = nullptr;
    QProgressBar* pnlFreeUser_ = nullptr;
    QProgressBar* pnlFreeGDI_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

}  // namespace quantavo
