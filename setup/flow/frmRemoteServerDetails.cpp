// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmRemoteServerDetails.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "setup/flow/SetupText.h"
#include "setup/flow/frmWelcome.h"

namespace setup::flow {

namespace {

// Builds a dialog that asks for a network address, a protocol, or both, as the request says. The
// constructor creates both fields whatever is asked and hides those that are not, so the other
// methods can read either one without a null check. Each change in a field runs EnableContinue,
// which enables the OK button only once the asked details are filled in. Answer reads the widgets
// directly, so it must be called while the dialog still exists.
constexpr int kAddressCharacters = 32;  // a host name shows whole

}  // namespace

frmRemoteServerDetails::frmRemoteServerDetails(ISetupUi& ui, const ServerDetailsRequest& request, QWidget* parent)
    : SetupDialog(ui, parent), request_(request) {
    setObjectName("frmRemoteServerDetails");
    setWindowTitle(Text(text::RemoteServerCaption));
    auto* lblRemoteServerDetails = new QLabel(Text(text::RemoteServerPrompt), this);
    lblRemoteServerDetails->setObjectName("lblRemoteServerDetails");
    lblRemoteServerDetails->setWordWrap(true);
    auto* lblServerName = new QLabel(Q(request.description), this);
    lblServerName->setObjectName("lblServerName");
    // Without this, QLabel would guess the format, and a description that looks like markup would
    // be rendered instead of shown as written.
    lblServerName->setTextFormat(Qt::PlainText);
    lblServerName->setWordWrap(true);

    txtNetworkAddress_ = new QLineEdit(this);
    txtNetworkAddress_->setObjectName("txtNetworkAddress");
    auto* lblNetworkAddress = new QLabel(Text(text::NetworkAddressLabel), this);
    lblNetworkAddress->setObjectName("lblNetworkAddress");
    lblNetworkAddress->setBuddy(txtNetworkAddress_);
    cboNetworkProtocol_ = new QComboBox(this);
    cboNetworkProtocol_->setObjectName("cboNetworkProtocol");
    for (const auto& name : request.protocolNames) {
        cboNetworkProtocol_->addItem(Q(name));
    }
    // Adding the first item to an empty combo box selects it. Back at -1, the protocol counts as
    // missing until the user picks one.
    cboNetworkProtocol_->setCurrentIndex(-1);
    auto* lblNetworkProtocol = new QLabel(Text(text::NetworkProtocolLabel), this);
    lblNetworkProtocol->setObjectName("lblNetworkProtocol");
    lblNetworkProtocol->setBuddy(cboNetworkProtocol_);

    // Both rows take the room of the wider label and of a host name, so that a known detail's
    // row, left out, takes only its height away.
    const int labelWidth = std::max(lblNetworkAddress->sizeHint().width(), lblNetworkProtocol->sizeHint().width());
    // With an average character 7 pixels wide, the address asks for 7 * 32 = 224 pixels; a wider
    // protocol list wins.
    const int fieldWidth = std::max(txtNetworkAddress_->fontMetrics().averageCharWidth() * kAddressCharacters,
                                    cboNetworkProtocol_->sizeHint().width());
    for (QLabel* label : {lblNetworkAddress, lblNetworkProtocol}) {
        label->setMinimumWidth(labelWidth);
    }
    for (QWidget* field : {static_cast<QWidget*>(txtNetworkAddress_), static_cast<QWidget*>(cboNetworkProtocol_)}) {
        field->setMinimumWidth(fieldWidth);
    }
    auto* form = new QFormLayout;
    if (request.askAddress) {
        form->addRow(lblNetworkAddress, txtNetworkAddress_);
    } else {
        // Outside the layout the two widgets are still children of the dialog and would appear
        // unplaced in its corner if not hidden.
        lblNetworkAddress->hide();
        txtNetworkAddress_->hide();
    }
    if (request.askProtocol) {
        form->addRow(lblNetworkProtocol, cboNetworkProtocol_);
    } else {
        lblNetworkProtocol->hide();
        cboNetworkProtocol_->hide();
    }

    cmdOK_ = new QPushButton(Text(text::ContinueButton), this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    auto* cmdCancel = new QPushButton(Text(text::RemoteExitButton), this);
    cmdCancel->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblRemoteServerDetails);
    layout->addWidget(lblServerName);
    layout->addLayout(form);
    layout->addWidget(EtchedSeparator(this));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(txtNetworkAddress_, &QLineEdit::textChanged, this, [this] { EnableContinue(); });
    connect(cboNetworkProtocol_, &QComboBox::currentIndexChanged, this, [this] { EnableContinue(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { CloseOnPurpose(QDialog::Accepted); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ExitSetup(); });
    // The signals report only later changes, so the button's first state has to be set here.
    EnableContinue();
}

void frmRemoteServerDetails::EnableContinue() {
    // A detail that was not asked for counts as filled in. If only the protocol is asked, address
    // is true from the start and the button waits for an index of 0 or more.
    const bool address = !request_.askAddress || !txtNetworkAddress_->text().isEmpty();
    const bool protocol = !request_.askProtocol || cboNetworkProtocol_->currentIndex() >= 0;
    cmdOK_->setEnabled(address && protocol);
}

ServerDetailsAnswer frmRemoteServerDetails::Answer() const {
    // The index is a position in the request's protocolNames, as the items were added in that
    // order. A detail not asked for comes back as an empty address or as -1.
    return {txtNetworkAddress_->text().toStdString(), cboNetworkProtocol_->currentIndex()};
}

}  // namespace setup::flow
