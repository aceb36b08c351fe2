#pragma once
// The converter window: input, From and To lists, result, buttons, menus, two layouts.
#include <QColor>
#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/results/ResultsService.h"
#include "converter/settings/Preferences.h"
#include "converter/shell/ConverterHost.h"
#include "converter/shell/MenuTree.h"
#include "converter/shell/NumericKeyFilter.h"
#include "converter/shell/WindowCoordination.h"
#include "platform/Clipboard.h"
#include "platform/DesktopCalculator.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QToolButton;

namespace quantavo {

class dfrmConvType;
class dfrmPrefs;

// Everything the window works with; all of it is created before the window and outlives it.
struct ConverterParts {
    Catalogue& catalogue;
    Conversion& conversion;
    WindowCoordination& coordination;
    CommittedPreferences& committed;
    dfrmConvType& convType;
    dfrmPrefs& prefs;
    platform::ISettings& settings;
    platform::IMessageBox& messages;
    platform::IHelp& help;
    platform::IClipboard& clipboard;
    platform::IDesktopCalculator& calculator;
    IResultsService& results;
};

class frmQuantavo : public QMainWindow,
                    public ICatalogueView,
                    public IConverterView,
                    public IConverterHost {
    Q_OBJECT
public:
    explicit frmQuantavo(const ConverterParts& parts);
    ~frmQuantavo() override;

    // The load steps: window flags cleared, the settings load, the first conversion type.
    void Load();
    // Writes every setting of the window in its fixed order; false when a write failed (the
    // settings file then stays as it was before that write).
    bool PrivINIWrite();

    void DoCalc();
    void Clear();
    void Swap();
    void cmdShrink_Click(int index);

    // One handler per menu array; separators do nothing.
    void mnuConvType_Click(int index);
    void mnuEdit_Click(int index);
    void mnuView_Click(int index);
    void mnuOption_Click(int index);
    void mnuTools_Click(int index);
    void mnuHelp_Click(int index);
    void mnuPopInput_Click(int index);
    void mnuPopResult_Click(int index);

    QAction* MenuItem(MenuArray menu, int index) const { return menus_->Item(menu, index); }
    bool SaveSettingsOnExit() const;
    bool AlwaysOnTop() const;
    std::string RawResultText() const { return rawResult_; }

    // ICatalogueView
    void ClearBoxes() override;
    void ClearUnitList(int list) override;
    void AppendUnitName(int list, const std::string& name) override;
    int UnitListCount(int list) const override;
    void SelectUnit(int list, int position) override;
    void SetCaption(const std::string& caption) override;

    // IConverterView
    std::string InputText() const override;
    std::string ResultText() const override;
    void SetResultText(const std::string& text) override;
    void SetRawResultText(const std::string& text) override { rawResult_ = text; }
    int SelectedUnit(int list) const override;
    std::string SelectedUnitName(int list) const override;
    void EnableAndEmptyBoxes() override;
    void FocusInput() override;
    bool IsCompactLayout() const override { return compact_; }
    void SetBoxesBold(bool bold) override;

    // IConverterHost
    void SetTopmost(bool on) override;
    QColor ReadoutForeColor() const override;
    QColor ReadoutBackColor() const override;
    void ApplyReadout(const QColor& fore, const QColor& back, bool bold) override;
    bool ResultIsEmpty() const override;
    void Convert() override { DoCalc(); }

signals:
    // The close is certain and the settings are saved: the program ends.
    void programEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void ConnectControls();
    void ApplyLayout(bool compact);

    void LoadSettings();
    void PlaceWindowFromSettings();
    void LoadReadoutSettings();
    void LoadPreferenceSettings();

    void UnitSelected(int list);
    void EmptyBoxes();
    void MoveFocus(QWidget* target);
    void EnableBoxes();
    void ToggleAlwaysOnTop();
    void CopyToClipboard(const QLineEdit& box);
    void PasteToInput();
    void ShowConvTypeDialog();
    void ShowPrefsDialog();
    void SaveResultsToLog();

    void Activated();
    void Deactivated();
    // False when the close is refused.
    bool QueryCloseFirstStage();
    void CloseSecondStage();

    bool HandleShortcutKey(QKeyEvent& key);
    bool FilterInputKey(QKeyEvent& key);
    bool HandleMousePress(QObject* watched, QMouseEvent& press);
    void ApplyAccuracyShortcut(int index);

    Catalogue& catalogue_;
    Conversion& conversion_;
    WindowCoordination& coordination_;
    CommittedPreferences& committed_;
    dfrmConvType& convType_;
    dfrmPrefs& prefs_;
    platform::ISettings& settings_;
    platform::IMessageBox& messages_;
    platform::IHelp& help_;
    platform::IClipboard& clipboard_;
    platform::IDesktopCalculator& calculator_;
    IResultsService& results_;

    QFrame* pnlMain_ = nullptr;
    QGroupBox* fraInput_ = nullptr;
    QGroupBox* fraResult_ = nullptr;
    QLineEdit* txtInput_ = nullptr;
    QLineEdit* txtResult_ = nullptr;
    std::array<QComboBox*, 2> cboUnit_{};
    std::array<QLabel*, 2> lblAbbr_{};
    QPushButton* cmdConvert_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdSwap_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    std::array<QToolButton*, 2> cmdShrink_{};
    QToolButton* cmdSaveResult_ = nullptr;
    QToolButton* cmdResultWindow_ = nullptr;
    std::unique_ptr<MenuTree> menus_;

    KeyFilterState keyFilter_;
    std::string rawResult_;
    bool compact_ = false;
    bool closing_ = false;
    bool awayForMessageBox_ = false;
};

}  // namespace quantavo
