// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The results window: the log as editable text, a toolbar, the File, Edit, Options and Help menus.
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "converter/results/ResultsCommands.h"
#include "converter/results/ResultsPrinter.h"
#include "converter/results/ToolbarButton.h"
#include "converter/system/Clipboard.h"
#include "converter/system/Help.h"
#include "platform/MessageBox.h"
#include "converter/system/Settings.h"
#include "converter/system/qt/PrintDialog.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPrinter;

namespace quantavo {

class ResultsTextArea;

// Item indexes count separators, as the menus show them.
enum class ResultsFileItem {
    New = 0,
    Open = 1,
    Save = 2,
    SaveAs = 3,
    Print = 4,
    PrintSetup = 5,
    Separator = 6,
    Exit = 7
};
enum class ResultsEditItem { Undo = 0, Separator = 1, Cut = 2, Copy = 3, Paste = 4, Delete = 5 };
enum class ResultsOptionsItem { FontSize = 0, Toolbar = 1 };
enum class FontSizeItem { Points8 = 0, Points10 = 1, Points12 = 2, Points14 = 3 };
enum class ResultsHelpItem { HelpOnResults = 0, Search = 1, HowToUse = 2 };
enum class ResultsMenu { File, Edit, Options, FontSize, Help };

struct ResultsParts {
    ResultsCommands& commands;
    platform::ISettings& settings;
    platform::IMessageBox& messages;
    platform::IHelp& help;
    platform::IClipboard& clipboard;
    platform::IPrintDialog& printDialog;
    // The printer, made at the first print; null when it cannot be had (the user has been told).
    std::function<IResultsPrinter*()> printing;
};

class frmResults : public QMainWindow, public IResultsView {
    Q_OBJECT
public:
    explicit frmResults(const ResultsParts& parts);
    ~frmResults() override;

    // Placement, font size and toolbar from the settings; title and text from the log.
    void Load();
    // Writes the [Results] keys as one change of the settings file and keeps the text in the log.
    void Unload();
    // The program ends: closes without the question and without Unload.
    void Discard();

    void mnuFile_Click(ResultsFileItem item);
    void mnuEdit_Click(ResultsEditItem item);
    void mnuOptions_Click(ResultsOptionsItem item);
    void mnuFontSize_Click(FontSizeItem item);
    void mnuHelp_Click(ResultsHelpItem item);
    void PrintResults(int copies, PrintRange range);
    // Undoes the control's last change, or says that it cannot.
    void UndoTextEdit(QPlainTextEdit& control);

    [[nodiscard]] QAction* MenuItem(ResultsMenu menu, int index) const;
    [[nodiscard]] QMenu* Menu(ResultsMenu menu) const { return menus_.at(menu); }
    [[nodiscard]] ResultsTextArea& TextArea() const { return *txtResults_; }
    [[nodiscard]] QWidget& ToolBar() const { return *picToolBar_; }
    [[nodiscard]] ToolbarButton& Button(ToolbarPicture picture) const;
    // The text area's font size in points as it reports it.
    [[nodiscard]] double EffectiveFontSize() const;

    // IResultsView
    [[nodiscard]] std::string AreaText() const override;
    void SetAreaText(const std::string& text) override;
    void SetTitle(const std::string& title) override;
    [[nodiscard]] std::size_t AreaLength() const override;
    void AppendAreaText(const std::string& text) override;
    [[nodiscard]] bool AreaUnchangedSinceAppend() const override;

signals:
    // The window has closed and deletes itself.
    void unloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void LayoutControls();
    void RecordNormalGeometry();
    [[nodiscard]] bool IsNormalState() const;
    void PlaceFromSettings();
    // Top, left, height and width of the frame in twips.
    [[nodiscard]] NormalGeometry OuterGeometry() const;
    void RefreshEditMenu();
    void ApplyToolbar();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Print();
    void PrintSetup();
    // A shortcut of a menu item, of the menu `only` when given.
    [[nodiscard]] bool IsMenuKey(const QKeyEvent& key, std::optional<ResultsMenu> only = std::nullopt) const;
    void MarkChanged() { log_.gbResultsChanged = true; }
    [[nodiscard]] std::string Read(std::string_view key, std::string_view fallback) const;

    ResultsCommands& commands_;
    ResultsLog& log_;
    platform::ISettings& settings_;
    platform::IMessageBox& messages_;
    platform::IHelp& help_;
    platform::IClipboard& clipboard_;
    platform::IPrintDialog& printDialog_;
    std::function<IResultsPrinter*()> printing_;

    QWidget* client_ = nullptr;
    QWidget* picToolBar_ = nullptr;
    std::map<ToolbarPicture, ToolbarButton*> buttons_;
    ResultsTextArea* txtResults_ = nullptr;
    std::map<ResultsMenu, QMenu*> menus_;
    std::map<std::pair<ResultsMenu, int>, QAction*> items_;
    NormalGeometry stored_;  // as read from the settings
    bool discarding_ = false;
};

}  // namespace quantavo
