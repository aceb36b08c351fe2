// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter window: input, From and To lists, result, buttons, menus, two layouts.
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "converter/calculator/CalcConverter.h"
#include "converter/dialogs/ConverterHost.h"
#include "converter/dialogs/WindowCoordination.h"
#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/results/ResultsService.h"
#include "converter/settings/ConverterSettings.h"
#include "converter/settings/Preferences.h"
#include "converter/shell/ConverterInput.h"
#include "converter/shell/MenuTree.h"
#include "converter/system/Clipboard.h"
#include "converter/system/DesktopCalculator.h"
#include "converter/system/Help.h"
#include "platform/MessageBox.h"
#include "converter/system/Settings.h"
#include "converter/system/SystemFacts.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quantavo {

class UnitList;
class dfrmConvType;
class dfrmPrefs;
class frmCalc;

// Everything the window works with; all of it is created before the window and outlives it.
struct ConverterParts {
    Catalogue& catalogue;
    Conversion& conversion;
    WindowCoordination& coordination;
    CommittedPreferences& committed;
    platform::ISettings& settings;
    platform::IMessageBox& messages;
    platform::IHelp& help;
    platform::IClipboard& clipboard;
    platform::IDesktopCalculator& calculator;
    platform::ISystemFacts& systemFacts;
    IResultsService& results;
};

// cmdShrink(0) switches to the compact layout, cmdShrink(1) back to the normal one.
enum class ShrinkButton { Compact = 0, Normal = 1 };

class frmQuantavo : public QMainWindow,
                    public IConverterView,
                    public IConverterHost,
                    public ICalcConverter,
                    private IConverterInputHost {
    Q_OBJECT
public:
    explicit frmQuantavo(const ConverterParts& parts);
    ~frmQuantavo() override;

    // The load steps: window flags cleared, the settings load, the first conversion type.
    void Load();
    // The conversion type dialog, made on first use and kept, hidden, for the run.
    dfrmConvType& ConvTypeDialog();
    // The preferences dialog, made on first use (showing the committed state) and kept, hidden.
    dfrmPrefs& PrefsDialog();
    // Writes every setting of the window in its fixed order as one replacement of the file. When
    // that fails the file stays as it was and the user is told why; the result is then false.
    bool PrivINIWrite();
    // The settings as the end of the program saves them (when Save Settings on Exit is on),
    // telling nothing: a signal ends the program without a word.
    void SaveSettingsAtSignal();

    void DoCalc();
    void Clear();
    void Swap();
    void cmdShrink_Click(ShrinkButton button);

    // One handler per menu array; separators do nothing.
    void mnuConvType_Click(ConvTypeItem item);
    void mnuEdit_Click(EditItem item);
    void mnuView_Click(ViewItem item);
    void mnuOption_Click(OptionItem item);
    void mnuTools_Click(ToolsItem item);
    void mnuHelp_Click(HelpItem item);
    void mnuPopInput_Click(PopInputItem item);
    void mnuPopResult_Click(PopResultItem item);

    template <MenuItemOfArray Item>
    [[nodiscard]] QAction* MenuItem(Item item) const {
        return menus_->Item(item);
    }
    [[nodiscard]] bool SaveSettingsOnExit() const;
    [[nodiscard]] bool AlwaysOnTop() const;
    [[nodiscard]] std::string RawResultText() const { return rawResult_; }
    // Selected position of the From (kFromList) or To (kToList) list, -1 when none.
    [[nodiscard]] int SelectedUnit(int list) const;

    // IConverterView
    [[nodiscard]] std::string InputText() const override;
    [[nodiscard]] std::string ResultText() const override;
    void SetResultText(const std::string& text) override;
    void SetRawResultText(const std::string& text) override { rawResult_ = text; }
    [[nodiscard]] std::string SelectedUnitName(int list) const override;
    void EnableAndEmptyBoxes() override;
    void FocusInput() override;
    [[nodiscard]] bool IsCompactLayout() const override { return compact_; }
    void SetBoxesBold(bool bold) override;

    // IConverterHost
    void SetTopmost(bool on) override;
    [[nodiscard]] QColor ReadoutForeColor() const override;
    [[nodiscard]] QColor ReadoutBackColor() const override;
    void ApplyReadout(const QColor& fore, const QColor& back, bool bold) override;
    [[nodiscard]] bool ResultIsEmpty() const override;
    void Convert() override { DoCalc(); }
    // The catalogue's type load shown: the boxes emptied, then FillUnitLists.
    void LoadConversionType(int type) override;

    // ICalcConverter
    void ReceiveCalculatorValue(const std::string& text) override;
    void ClearForCalculator() override;

    // The calculator window while it is open.
    [[nodiscard]] frmCalc* Calculator() const;

signals:
    // The close is certain and the settings are saved: the program ends.
    void programEnded();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateCornerButtons();
    void ConnectControls();
    void ApplyLayout(bool compact);

    void LoadSettings();
    [[nodiscard]] platform::Result<> WriteSettings();
    void PlaceWindow(std::optional<int> top, int left);
    // What the writer stores: the window's position, colours, marks and committed preferences.
    [[nodiscard]] ConverterSettings CurrentSettings() const;

    // Both lists refilled, the caption, the From and then the To selection (each running
    // UnitSelected), then the notice.
    void FillUnitLists(const UnitListsShown& shown);
    // As a user's selection: UnitSelected runs even when `position` is selected already.
    void SelectUnit(int list, int position);
    void UnitSelected(int list);
    // Swap's selections: each converts the previous result.
    void SwapStep(int list, int position);
    void EmptyBoxes();
    // "Input: " + the From unit, "Result: " + the To unit, cut to their frames.
    void ShowFrameCaptions();
    // Both boxes show their whole text in the layout's font, or a smaller one when it is too long.
    void FitReadouts();
    void MoveFocus(QWidget* target);
    void ToggleAlwaysOnTop();
    // The pop-up menus' Swap: the result box was disabled for the pop-up.
    void SwapFromPopUp();
    void CopyToClipboard(const QLineEdit& box);
    void PasteToInput();
    void ShowConvTypeDialog();
    void ShowPrefsDialog();
    void ShowUDDataDialog();
    void ToggleCalculator();
    void ShowAboutBox();
    void SaveResultsToLog();

    void Activated();
    void Deactivated();
    // False when the close is refused.
    bool QueryCloseFirstStage();
    void CloseSecondStage();

    // IConverterInputHost
    void RunKeyCommand(const KeyShortcut& shortcut) override;
    void ConvertFromInput() override;  // also the Convert button
    [[nodiscard]] bool TemperatureIsCurrent() const override;
    void EnableBoxes() override;
    void Beep() override;
    void ShowHelpContext(int context) override;
    void ApplyAccuracyShortcut(int index);

    Catalogue& catalogue_;
    Conversion& conversion_;
    WindowCoordination& coordination_;
    CommittedPreferences& committed_;
    std::unique_ptr<dfrmConvType> convType_;  // made when first shown: nothing of it is on the way to the first frame
    std::unique_ptr<dfrmPrefs> prefs_;        // the same
    platform::ISettings& settings_;
    platform::IMessageBox& messages_;
    platform::IHelp& help_;
    platform::IClipboard& clipboard_;
    platform::IDesktopCalculator& calculator_;
    platform::ISystemFacts& systemFacts_;
    IResultsService& results_;

    QFrame* pnlMain_ = nullptr;
    QGroupBox* fraInput_ = nullptr;
    QGroupBox* fraResult_ = nullptr;
    QLineEdit* txtInput_ = nullptr;
    QLineEdit* txtResult_ = nullptr;
    std::array<UnitList*, 2> cboUnit_{};
    std::array<QLabel*, 2> lblAbbr_{};
    QPushButton* cmdConvert_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdSwap_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    std::array<QToolButton*, 2> cmdShrink_{};
    QToolButton* cmdSaveResult_ = nullptr;
    QToolButton* cmdResultWindow_ = nullptr;
    std::unique_ptr<MenuTree> menus_;
    QPointer<frmCalc> calc_;  // created when opened, gone when closed

    std::unique_ptr<ConverterInputFilter> input_;
    std::string rawResult_;
    bool compact_ = false;
    double readoutPoints_ = 0;  // the boxes' font size in the current layout
    bool closing_ = false;
    bool awayForMessageBox_ = false;
};

}  // namespace quantavo
