// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// "Conversion Types": where the user picks the current conversion type.
#include <array>

#include "converter/dialogs/ConverterDialog.h"
#include "converter/engine/Catalogue.h"

class QRadioButton;
class QPushButton;
class QGroupBox;
class QLabel;

namespace quantavo {

class dfrmConvType : public ConverterDialog {
    Q_OBJECT
public:
    dfrmConvType(const Catalogue& catalogue, WindowCoordination& coordination, platform::IHelp& help,
                 QWidget* parent = nullptr);

    [[nodiscard]] QRadioButton* optConvType(int index) const {
        return optConvType_.at(static_cast<std::size_t>(index));
    }

protected:
    void changeEvent(QEvent* event) override;  // activation: ConvTypeDialogOpen, selection, captions
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // double-click on an option

    // The converter window loads the selected type.
    void Confirm() override;

private:
    void BuildControls();
    void OnActivated();

    const Catalogue& catalogue_;
    std::array<QRadioButton*, kConvTypeCount> optConvType_{};
    std::array<QPushButton*, 3> cmdOK_{};
    // The activation steps run at the first activation of each showing: returning from a window
    // of the dialog's own (help) must not undo the user's choice.
    bool showingStarted_ = false;
};

}  // namespace quantavo
