// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// "User-Defined Conversion Data": the user renames the four user-defined types and edits the
// unit rows of each. The dialog is made anew for every opening and shows a UDDataEditor.
#include <array>
#include <cstdint>

#include "converter/dialogs/ConverterDialog.h"
#include "converter/shell/NumericKeyFilter.h"
#include "converter/userdefined/UDDataEditor.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quantavo {

// The buttons cmdSave(0..3).
enum class SaveButton { Save, Cancel, Close, Help };
inline constexpr int kSaveButtonCount = 4;

inline constexpr int kUDDataHelpTopic = 5450;

class dfrmUDData : public ConverterDialog {
    Q_OBJECT
public:
    dfrmUDData(const UDDataServices& services, WindowCoordination& coordination, platform::IHelp& help,
               QWidget* parent = nullptr);

    // The opening steps run here; ShowModal then centres and shows the dialog.
    void cmdSave_Click(SaveButton button);
    void cmdUpdate_Click(RowButton button);

    [[nodiscard]] const UDDataEditor& Editor() const { return editor_; }
    // The list's tab stops in pixels, from the left of an entry.
    [[nodiscard]] const std::array<int, 3>& TabStops() const { return tabStops_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Confirm() override { CloseDialog(); }
    void reject() override { CloseDialog(); }  // Esc and the close box ask as Close does

private:
    void BuildControls();
    void BuildSlotFrame();
    void BuildRowFields();
    void BuildButtons();
    void SetTabStops();
    void CloseDialog();
    // Shows the editor's state in the controls.
    void Sync();
    void SyncList();
    bool FilterFieldKey(int field, QKeyEvent& key);

    UDDataEditor editor_;
    Catalogue& catalogue_;
    platform::IMessageBox& messages_;
    std::array<QRadioButton*, kUserDefinedTypeCount> optConvType_{};
    std::array<QLineEdit*, kUserDefinedTypeCount> txtConvType_{};
    std::array<QLineEdit*, kEditFieldCount> txtEdit_{};
    QListWidget* lstUnitData_ = nullptr;
    std::array<QPushButton*, kSaveButtonCount> cmdSave_{};
    std::array<QPushButton*, kRowButtonCount> cmdUpdate_{};
    std::array<int, 3> tabStops_{};
    std::uint64_t shownRevision_ = 0;
    bool syncing_ = false;
    KeyFilterState factorKeys_;
};

}  // namespace quantavo
