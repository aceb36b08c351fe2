// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// "Preferences": accuracy format, read-out colours and boldness, clear-on-change options.
#include <QColor>
#include <QPalette>
#include <array>
#include <functional>
#include <optional>

#include "converter/dialogs/ConverterDialog.h"
#include "converter/engine/Conversion.h"
#include "converter/settings/Preferences.h"

class QComboBox;
class QLineEdit;
class QCheckBox;
class QRadioButton;
class QPushButton;

namespace quantavo {

// Picks a colour: starts from `initial`, nothing when the user cancels. The dialog offers help
// topic 5460.
using ColorChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

class dfrmPrefs : public ConverterDialog {
    Q_OBJECT
public:
    dfrmPrefs(Conversion& conversion, CommittedPreferences& committed, WindowCoordination& coordination,
              platform::IHelp& help, QWidget* parent = nullptr);

    // Tests replace the platform's colour dialog.
    void SetColorChooser(ColorChooser chooser) { chooseColor_ = std::move(chooser); }

    // Used by the settings load (the dialog is hidden then).
    void SetSampleColors(const QColor& fore, const QColor& back);
    void SetSampleBold(bool bold);
    void SetClearChecks(int clearUnitChange, int clearUnitSwap);
    // Selects an entry of cboFormat; runs cboFormat_Click.
    void SelectFormat(int index);

    // Sets ResultFormat to the selected pattern and shows the sample in it.
    void cboFormat_Click();

    [[nodiscard]] int SelectedFormat() const;

    [[nodiscard]] QColor SampleForeColor() const;
    [[nodiscard]] QColor SampleBackColor() const;
    [[nodiscard]] bool SampleBold() const;

protected:
    // The steps of each showing; not on activation, which also follows the colour dialog.
    void showEvent(QShowEvent* event) override;
    // Commits the working state, then converts a shown result again in the new format (also
    // while hidden: the accuracy shortcut keys).
    void Confirm() override;
    void RestoreWorkingState() override { ShowCommittedState(); }

private:
    void BuildControls();
    void BuildReadoutFrames();
    void BuildFormatAndOptionFrames();
    // The controls show the committed state again (each showing, and Cancel).
    void ShowCommittedState();
    void ChooseSampleColor(QPalette::ColorRole role);
    void KeepTabOnCheckedFontOption();
    void Commit();

    Conversion& conversion_;
    CommittedPreferences& committed_;
    ColorChooser chooseColor_;
    QLineEdit* txtReadout_ = nullptr;
    std::array<QPushButton*, 2> cmdColor_{};
    std::array<QRadioButton*, 2> optFontBold_{};
    QComboBox* cboFormat_ = nullptr;
    QCheckBox* chkClearUnitChg_ = nullptr;
    QCheckBox* chkClearSwapChg_ = nullptr;
};

}  // namespace quantavo
