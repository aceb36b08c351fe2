// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include "setup/engine/Registration.h"
#include "setup/flow/SetupDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace setup::flow {

// The remote server's missing details: its network address, its protocol, or both.
class frmRemoteServerDetails : public SetupDialog {
public:
    frmRemoteServerDetails(ISetupUi& ui, const ServerDetailsRequest& request, QWidget* parent);
    [[nodiscard]] ServerDetailsAnswer Answer() const;

private:
    void EnableContinue();

    ServerDetailsRequest request_;
    QLineEdit* txtNetworkAddress_;
    QComboBox* cboNetworkProtocol_;
    QPushButton* cmdOK_;
};

}  // namespace setup::flow
