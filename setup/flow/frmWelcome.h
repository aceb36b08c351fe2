// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "setup/flow/SetupDialog.h"

class QPushButton;

namespace setup::flow {

// The welcome dialog: OK goes on, Exit Setup leaves.
class frmWelcome : public SetupDialog {
public:
    frmWelcome(ISetupUi& ui, const std::string& appName, const std::string& setupTitle, QWidget* parent);

private:
    QPushButton* cmdOK_;
    QPushButton* cmdExit_;
};

// A sunken line between a dialog's text and its buttons.
QWidget* EtchedSeparator(QWidget* parent);

}  // namespace setup::flow
