// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/frmResults.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTextCursor>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "converter/engine/Product.h"
#include "converter/results/ResultsKeys.h"
#include "converter/results/ResultsTextArea.h"
#include "converter/results/ResultsTexts.h"
#include "platform/Profile.h"
#include "converter/system/qt/Cp1252Text.h"
#include "converter/system/qt/DesktopFont.h"
#include "converter/system/qt/MenuItems.h"
#include "platform/qt/ScreenPlacement.h"
#include "converter/system/qt/Twips.h"

namespace quantavo {

namespace {

namespace keys = results_keys;

// Builds the results window from tables of menu items and buttons and connects both to the same
// click methods. File commands such as New and Save go to commands_, which works back on the
// window through its view methods; editing, options and help are handled here. After construction,
// Load must run to place the window, apply the settings and fill the text area from the log.
// Closing reverses this: closeEvent asks about unsaved text, Unload stores text and settings, and
// the unloaded signal tells the owner. Discard closes without the question or the storing.
constexpr int kToolBarHeightTwips = 360;
constexpr double kInitialFontPoints = 8.25;
// The property in which CreateMenus stores a menu's help topic for eventFilter to read.
constexpr const char* kHelpContextProperty = "helpContext";
// In the order of the Font Size items: an item's index is used directly as the index here, so the
// two lists must change together.
constexpr std::array<double, 4> kFontPoints = {8, 10, 12, 14};

// The index is cast to the menu's item enum when the item is clicked, so it must equal the enum's
// value. An empty shortcut means none.
struct ItemEntry {
    int index;
    const char* caption;  // "-" is a separator
    const char* shortcut;
    bool checkable;
};

struct MenuEntry {
    ResultsMenu menu;
    const char* itemName;  // object names are itemName + index
    const char* title;
    int helpContext;  // 0: a submenu
    std::vector<ItemEntry> items;
};

const std::vector<MenuEntry>& MenuTable() {
    static const std::vector<MenuEntry> table = {
        {ResultsMenu::File,
         "mnuFile",
         "&File",
         5270,
         {{0, "&New", "", false},
          {1, "&Open...", "Ctrl+O", false},
          {2, "&Save", "Ctrl+S", false},
          {3, "Save &As...", "Ctrl+A", false},
          {4, "&Print...", "", false},
          {5, "P&rint Setup...", "", false},
          {6, "-", "", false},
          {7, "E&xit", "", false}}},
        {ResultsMenu::Edit,
         "mnuEdit",
         "&Edit",
         5280,
         {{0, "&Undo", "Ctrl+Z", false},
          {1, "-", "", false},
          {2, "Cu&t", "Ctrl+X", false},
          {3, "&Copy", "Ctrl+C", false},
          {4, "&Paste", "Ctrl+V", false},
          {5, "De&lete", "Del", false}}},
        // The submenu first: the Options menu holds it.
        {ResultsMenu::FontSize,
         "mnuFontSize",
         "&Font Size",
         0,
         {{0, "&8", "", true}, {1, "1&0", "", true}, {2, "1&2", "", true}, {3, "1&4", "", true}}},
        {ResultsMenu::Options,
         "mnuOptions",
         "&Options",
         5290,
         {{0, "&Font Size", "", false}, {1, "&Toolbar", "", true}}},
        {ResultsMenu::Help,
         "mnuHelp",
         "&Help",
         5300,
         {{0, "Help on &Results Window", "", false},
          {1, "&Search For Help On...", "", false},
          {2, "&How To Use Help", "", false}}},
    };
    return table;
}

// The stored size as the font size item it selects; other values select none. A size less
// than a screen pixel (0.75 point) from an item's is that item as the screen font rounds it
// ("8.25", "9.75", "13.5", "14.25"), so that every size written reads back as its item.
std::optional<FontSizeItem> FontSizeItemOf(std::string_view stored) {
    constexpr double kScreenPixelPoints = 0.75;
    double points = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), points);
    // The whole text must be a number: "10pt" stops before its end and selects nothing, as does an
    // empty text.
    if (error != std::errc() || end != stored.data() + stored.size()) {
        return std::nullopt;
    }
    for (std::size_t item = 0; item < kFontPoints.size(); ++item) {
        // The items are 2 points apart, so no size can match two of them: 8.75 still counts as 8,
        // 9.25 as 10, and 9 as neither.
        if (std::abs(points - kFontPoints[item]) <= kScreenPixelPoints) {
            return static_cast<FontSizeItem>(item);
        }
    }
    return std::nullopt;
}

// A number of twips, or the key's default when the text is none.
int TwipsOf(std::string_view text, std::string_view fallback) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number with anything after it, such as "120x", counts as no number; so does one too large
    // for an int. The fallback then overwrites whatever was read.
    if (error != std::errc() || end != text.data() + text.size()) {
        std::from_chars(fallback.data(), fallback.data() + fallback.size(), value);
    }
    return value;
}

// Both event types are tested because Qt offers a key as a shortcut override before it sends the
// press.
bool IsHelpKey(const QEvent& event) {
    return (event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride) &&
           static_cast<const QKeyEvent&>(event).key() == Qt::Key_F1;
}

// Always with a point as the decimal sign, whatever the locale, so that from_chars can read it
// back: 8.25 gives "8.25" and 12 gives "12".
std::string SizeText(double points) { return QString::number(points, 'g', 6).toStdString(); }

struct ButtonEntry {
    ToolbarPicture picture;
    const char* name;
    const char* accessible;
    int leftTwips;
};

// Steps of 330 twips set the buttons of a group side by side; the wider steps of 435 before Print
// and 420 before Cut set the groups apart.
constexpr ButtonEntry kButtons[] = {
    {ToolbarPicture::New, "imgBtnNew", "New", 0},          {ToolbarPicture::Open, "imgBtnOpen", "Open", 330},
    {ToolbarPicture::Save, "imgBtnSave", "Save", 660},     {ToolbarPicture::Print, "imgBtnPrint", "Print", 1095},
    {ToolbarPicture::Cut, "imgBtnCut", "Cut", 1515},       {ToolbarPicture::Copy, "imgBtnCopy", "Copy", 1845},
    {ToolbarPicture::Paste, "imgBtnPaste", "Paste", 2175},
};

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

frmResults::frmResults(const ResultsParts& parts)
    : commands_(parts.commands),
      log_(parts.commands.Log()),
      settings_(parts.settings),
      messages_(parts.messages),
      help_(parts.help),
      clipboard_(parts.clipboard),
      printDialog_(parts.printDialog),
      printing_(parts.printing) {
    setObjectName(QStringLiteral("frmResults"));
    // Qt deletes the window some time after an accepted close, so whoever holds it must not count
    // on the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls come first because CreateMenus connects to the text area. The view is attached
    // last, when what its methods use exists.
    CreateControls();
    CreateMenus();
    commands_.AttachView(this);
}

frmResults::~frmResults() {
    // The text area outlives this part of the window while the base class deletes it, and its
    // last focus change must not reach members already gone.
    disconnect(txtResults_, nullptr, this, nullptr);
    // closeEvent detaches too; this call is for a window that is deleted without having been
    // closed.
    commands_.DetachView(this);
}

void frmResults::CreateControls() {
    client_ = new QWidget(this);
    setCentralWidget(client_);
    // There is no layout object: eventFilter watches this widget's size and calls LayoutControls.
    client_->installEventFilter(this);

    picToolBar_ = new QWidget(client_);
    picToolBar_->setObjectName(QStringLiteral("picToolBar"));
    picToolBar_->setAccessibleName(QStringLiteral("Toolbar"));
    picToolBar_->setAutoFillBackground(true);
    QPalette palette = picToolBar_->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    picToolBar_->setPalette(palette);
    picToolBar_->installEventFilter(this);
    // Hidden until the Options item is triggered, by Load or by the user.
    picToolBar_->hide();

    txtResults_ = new ResultsTextArea(messages_, client_);
    txtResults_->setObjectName(QStringLiteral("txtResults"));
    txtResults_->setAccessibleName(QStringLiteral("Results"));
    txtResults_->setFont(platform::DesktopFont(kInitialFontPoints));
    txtResults_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The text area then leaves these keys to the menu, so that one press does not act twice.
    txtResults_->SetMenuKeyTest([this](const QKeyEvent& key) { return IsMenuKey(key); });
    connect(txtResults_, &ResultsTextArea::edited, this, &frmResults::MarkChanged);
    // Brings the log up to date when the user turns to something else; until then edits are only
    // in the text area.
    connect(txtResults_, &ResultsTextArea::focusLeft, this, [this] { log_.gsResultsText = txtResults_->LogText(); });
    // Focus given to the window goes to the text area.
    setFocusProxy(txtResults_);
    txtResults_->installEventFilter(this);

    static const std::map<ToolbarPicture, std::pair<ResultsMenu, int>> commandOf = {
        {ToolbarPicture::New, {ResultsMenu::File, static_cast<int>(ResultsFileItem::New)}},
        {ToolbarPicture::Open, {ResultsMenu::File, static_cast<int>(ResultsFileItem::Open)}},
        {ToolbarPicture::Save, {ResultsMenu::File, static_cast<int>(ResultsFileItem::Save)}},
        {ToolbarPicture::Print, {ResultsMenu::File, static_cast<int>(ResultsFileItem::Print)}},
        {ToolbarPicture::Cut, {ResultsMenu::Edit, static_cast<int>(ResultsEditItem::Cut)}},
        {ToolbarPicture::Copy, {ResultsMenu::Edit, static_cast<int>(ResultsEditItem::Copy)}},
        {ToolbarPicture::Paste, {ResultsMenu::Edit, static_cast<int>(ResultsEditItem::Paste)}},
    };
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new ToolbarButton(entry.picture, picToolBar_);
        button->setObjectName(QLatin1String(entry.name));
        button->setAccessibleName(QLatin1String(entry.accessible));
        button->setToolTip(QLatin1String(entry.accessible));
        button->move(platform::TwipsToPixels(entry.leftTwips), 0);
        buttons_[entry.picture] = button;
        // The command runs whether or not its menu item is enabled.
        const auto command = commandOf.at(entry.picture);  // a pair: clang 14 captures no bindings
        // Menu and index are captured by value, since the loop's variables are gone by the time of
        // a click.
        connect(button, &ToolbarButton::clicked, this, [this, button, menu = command.first, index = command.second] {
            // Paints the released picture at once, before a command that may open a dialog or take
            // a while.
            button->repaint();
            if (menu == ResultsMenu::File) {
                mnuFile_Click(static_cast<ResultsFileItem>(index));
            } else {
                mnuEdit_Click(static_cast<ResultsEditItem>(index));
            }
        });
    }
}

void frmResults::CreateMenus() {
    for (const MenuEntry& entry : MenuTable()) {
        QMenu* menu = nullptr;
        if (entry.menu == ResultsMenu::FontSize) {
            // Not put on the menu bar: the Options menu takes up its action further down. It has
            // no help topic, so it gets no event filter either.
            menu = new QMenu(Text(entry.title), this);
        } else {
            menu = menuBar()->addMenu(Text(entry.title));
            menu->setProperty(kHelpContextProperty, entry.helpContext);
            menu->installEventFilter(this);
        }
        menu->setObjectName(QLatin1String(entry.itemName));
        menus_[entry.menu] = menu;
        for (const ItemEntry& item : entry.items) {
            // Menu name plus index, so the first File item is "mnuFile0".
            const QString name = QStringLiteral("%1%2").arg(QLatin1String(entry.itemName)).arg(item.index);
            QAction* action = nullptr;
            if (entry.menu == ResultsMenu::Options && item.index == static_cast<int>(ResultsOptionsItem::FontSize)) {
                // The submenu's own action serves as the Options item. at() throws if the table
                // does not list the submenu before Options.
                action = menus_.at(ResultsMenu::FontSize)->menuAction();
                menu->addAction(action);
                action->setObjectName(name);
            } else {
                action = platform::AddMenuTableItem(*menu, item.caption, item.shortcut, item.checkable, name);
            }
            items_[{entry.menu, item.index}] = action;
            const int index = item.index;
            const ResultsMenu which = entry.menu;
            // Also runs when code calls trigger() on the action, which Load uses to apply stored
            // settings by the same path as a click.
            connect(action, &QAction::triggered, this, [this, which, index] {
                switch (which) {
                case ResultsMenu::File: mnuFile_Click(static_cast<ResultsFileItem>(index)); break;
                case ResultsMenu::Edit: mnuEdit_Click(static_cast<ResultsEditItem>(index)); break;
                case ResultsMenu::Options: mnuOptions_Click(static_cast<ResultsOptionsItem>(index)); break;
                case ResultsMenu::FontSize: mnuFontSize_Click(static_cast<FontSizeItem>(index)); break;
                case ResultsMenu::Help: mnuHelp_Click(static_cast<ResultsHelpItem>(index)); break;
                }
            });
        }
    }
    // The item states are worked out just before the menu shows, so nothing has to follow
    // selection or clipboard meanwhile.
    connect(menus_.at(ResultsMenu::Edit), &QMenu::aboutToShow, this, &frmResults::RefreshEditMenu);
    // F1 on the window, as everywhere else, gives its topic; an open menu takes F1 for its own.
    auto* windowHelp = new QAction(this);
    windowHelp->setObjectName(QStringLiteral("windowHelp"));
    windowHelp->setShortcut(Qt::Key_F1);
    windowHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(windowHelp);
    connect(windowHelp, &QAction::triggered, this, [this] { mnuHelp_Click(ResultsHelpItem::HelpOnResults); });
    // A right click opens the Edit menu itself, so its items are refreshed in the same way.
    connect(txtResults_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menus_.at(ResultsMenu::Edit)->popup(txtResults_->mapToGlobal(at)); });
}

// Gives nullptr for a pair that is not in the table. Callers here use the result unchecked, so
// they must ask for items that the table has.
QAction* frmResults::MenuItem(ResultsMenu menu, int index) const {
    const auto it = items_.find({menu, index});
    return it == items_.end() ? nullptr : it->second;
}

ToolbarButton& frmResults::Button(ToolbarPicture picture) const { return *buttons_.at(picture); }

// Without `only`, the shortcuts of all menus are searched. Disabled items count as well: their
// keys must not fall through to the editor and act there.
bool frmResults::IsMenuKey(const QKeyEvent& key, std::optional<ResultsMenu> only) const {
    const QKeySequence pressed(key.keyCombination());
    for (const auto& [at, action] : items_) {
        if ((!only || at.first == *only) && !action->shortcut().isEmpty() &&
            action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            return true;
        }
    }
    return false;
}

// ---- load and unload ----

std::string frmResults::Read(std::string_view key, std::string_view fallback) const {
    return settings_.ReadSetting(keys::kSection, key, fallback);
}

void frmResults::Load() {
    // The answer belonged to an earlier closing; left set, it would let this window close without
    // its question.
    log_.gbMainWindowAsked = false;
    PlaceFromSettings();
    if (const auto size = FontSizeItemOf(Read(keys::kFontSize.name, keys::kFontSize.fallback))) {
        // Triggering the item sets the font and the check marks together. A stored size that
        // matches no item leaves the initial font and no mark.
        MenuItem(ResultsMenu::FontSize, static_cast<int>(*size))->trigger();
    }
    if (Read(keys::kToolbar.name, keys::kToolbar.fallback) == keys::kTrue) {
        // The item starts unchecked, so one trigger checks it and shows the toolbar.
        MenuItem(ResultsMenu::Options, static_cast<int>(ResultsOptionsItem::Toolbar))->trigger();
    }
    if (log_.Untitled()) {
        log_.gsResultsFileName = std::string(kUntitled);
    }
    SetTitle(ResultsWindowTitle(log_));
    // The log keeps its text between windows, so a window opened again shows what the last one
    // stored.
    SetAreaText(log_.gsResultsText);
}

void frmResults::PlaceFromSettings() {
    const auto twips = [this](const keys::Key& key) { return TwipsOf(Read(key.name, key.fallback), key.fallback); };
    const int top = twips(keys::kTop);
    const int left = twips(keys::kLeft);
    // A size of no pixels would leave a window that is never shown.
    const auto size = [&twips](const keys::Key& key) {
        // Zero and negative sizes give the default, as unreadable ones do. Top and left are not
        // tested this way, since they may well be negative on a desktop with several screens.
        const int value = twips(key);
        return value > 0 ? value : TwipsOf(key.fallback, key.fallback);
    };
    const int height = size(keys::kHeight);
    const int width = size(keys::kWidth);
    // Kept as read, before the window is fitted to a screen, so that OuterGeometry can compare
    // with the file's own numbers.
    stored_ = {top, left, height, width};
    // Position and size are the frame's, as they are written; wholly on a screen, which may
    // be gone or smaller than when they were written.
    platform::PlaceFrame(*this, platform::TwipsRect(left, top, width, height));
}

NormalGeometry frmResults::OuterGeometry() const {
    // A length within a pixel of what its stored value gives is written back as stored: twips
    // are finer than pixels, a frame's border rounds by a pixel at scales such as 1.5, and
    // opening and closing must not change the file.
    const auto twips = [](int pixels, int stored) {
        // At 96 dots per inch a stored 4007 shows as 267 pixels, which would convert back to 4005;
        // as the pixels agree, 4007 is returned. A real change of two pixels or more is converted.
        return std::abs(platform::TwipsToPixels(stored) - pixels) <= 1 ? stored : platform::PixelsToTwips(pixels);
    };
    const QRect outer = frameGeometry();
    return {twips(outer.top(), stored_.Top), twips(outer.left(), stored_.Left), twips(outer.height(), stored_.Height),
            twips(outer.width(), stored_.Width)};
}

void frmResults::Unload() {
    // A minimized, maximized or full-screen window has no useful geometry of its own, so the last
    // normal one recorded in the log is written.
    const NormalGeometry at = IsNormalState() ? OuterGeometry() : log_.normal;
    // Must happen while the text area exists: the next window is filled from the log.
    log_.gsResultsText = txtResults_->LogText();
    const bool toolbar = MenuItem(ResultsMenu::Options, static_cast<int>(ResultsOptionsItem::Toolbar))->isChecked();
    platform::ProfileEdits edits;
    // The edits are gathered and written by a single call, so a failure is told once, not once per
    // key.
    edits.Set(keys::kSection, keys::kTop.name, std::to_string(at.Top))
        .Set(keys::kSection, keys::kLeft.name, std::to_string(at.Left))
        .Set(keys::kSection, keys::kHeight.name, std::to_string(at.Height))
        .Set(keys::kSection, keys::kWidth.name, std::to_string(at.Width))
        .Set(keys::kSection, keys::kFontSize.name, SizeText(EffectiveFontSize()))
        .Set(keys::kSection, keys::kToolbar.name, toolbar ? keys::kTrue : keys::kFalse);
    // A failure is told but does not stop the closing.
    if (const auto written = settings_.WriteSettings(edits); !written) {
        messages_.Show({std::string(kProductTitle),
                        std::string(kResultsSettingsNotSavedText) + "\"" + settings_.SettingsPath().string() + "\":\n" +
                            written.error().code.message(),
                        platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
    }
}

void frmResults::Discard() {
    // Must be set before close(), which runs closeEvent: the flag makes it skip both the question
    // and Unload.
    discarding_ = true;
    close();
}

bool frmResults::IsNormalState() const {
    return (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
}

void frmResults::closeEvent(QCloseEvent* event) {
    if (!discarding_) {
        // The order matters: when the main window has already asked, MayDiscard is not called and
        // no second question appears. If the user holds back, the ignored event keeps the window
        // open with its text.
        if (!log_.gbMainWindowAsked && !commands_.MayDiscard()) {
            event->ignore();
            return;
        }
        Unload();
    }
    event->accept();
    // Detached here and not left to the destructor, because deletion comes later and a command run
    // in between must not reach a closed window.
    commands_.DetachView(this);
    // Last, since the owner then forgets this window and may make another.
    emit unloaded();
}

// ---- layout ----

void frmResults::RecordNormalGeometry() {
    // Keeps the last normal geometry in the log for Unload to write when the window is closed
    // while maximized, for example.
    if (!IsNormalState()) {
        return;
    }
    log_.normal = OuterGeometry();
}

void frmResults::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    RecordNormalGeometry();
}

void frmResults::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RecordNormalGeometry();
}

void frmResults::LayoutControls() {
    const int width = client_->width();
    const int height = client_->height();
    // isHidden, not isVisible: a window that is loaded but not shown yet has no visible children,
    // and its toolbar would be left out of the layout.
    const int bar = picToolBar_->isHidden() ? 0 : platform::TwipsToPixels(kToolBarHeightTwips);
    picToolBar_->setGeometry(0, 0, width, platform::TwipsToPixels(kToolBarHeightTwips));
    // A client area lower than the toolbar leaves the text area empty rather than negative.
    txtResults_->setGeometry(0, bar, width, std::max(0, height - bar));
}

bool frmResults::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the key before the shortcut is looked up. An item still disabled from the
    // last refresh would otherwise not react. The event then goes on as usual.
    if (watched == txtResults_ && event->type() == QEvent::ShortcutOverride &&
        IsMenuKey(static_cast<const QKeyEvent&>(*event), ResultsMenu::Edit)) {
        // An Edit item's key acts on the state of this moment, as the opened menu shows it.
        RefreshEditMenu();
    } else if (watched == client_ && event->type() == QEvent::Resize) {
        LayoutControls();
    } else if (watched == picToolBar_ && event->type() == QEvent::MouseButtonPress) {
        // A press on the bare part of the toolbar leaves the caret in the text area.
        txtResults_->setFocus();
    } else if (auto* menu = qobject_cast<QMenu*>(watched); menu != nullptr && IsHelpKey(*event)) {
        // The menu takes F1 as a key press before the window's F1 could.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver F1 as a key press, which comes through here
            // again and opens the topic.
            event->accept();
        } else {
            help_.HelpContext(menu->property(kHelpContextProperty).toInt());
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- IResultsView ----

std::string frmResults::AreaText() const { return txtResults_->LogText(); }
void frmResults::SetAreaText(const std::string& text) { txtResults_->SetLogText(text); }
void frmResults::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }
// Not negative: even an empty document has one block and counts one character, so the length is 1
// + 1 - 2 = 0.
std::size_t frmResults::AreaLength() const { return static_cast<std::size_t>(txtResults_->LogLength()); }
void frmResults::AppendAreaText(const std::string& text) { txtResults_->AppendLogText(text); }
bool frmResults::AreaUnchangedSinceAppend() const { return txtResults_->UnchangedSinceAppend(); }

// ---- menus ----

void frmResults::mnuFile_Click(ResultsFileItem item) {
    switch (item) {
    case ResultsFileItem::New: commands_.New(); break;
    case ResultsFileItem::Open: commands_.Open(); break;
    case ResultsFileItem::Save: commands_.SaveResults(); break;
    case ResultsFileItem::SaveAs: commands_.SaveResultsAs(); break;
    case ResultsFileItem::Print: Print(); break;
    case ResultsFileItem::PrintSetup: PrintSetup(); break;
    // Takes the same way as the window's close button, so the question about unsaved text is asked
    // in closeEvent.
    case ResultsFileItem::Exit: close(); break;
    case ResultsFileItem::Separator: break;
    }
}

// Toolbar buttons come here without a look at the menu item's state, so each command tests for
// itself whether it has anything to do.
void frmResults::mnuEdit_Click(ResultsEditItem item) {
    switch (item) {
    case ResultsEditItem::Undo: UndoTextEdit(*txtResults_); break;
    case ResultsEditItem::Cut: Cut(); break;
    case ResultsEditItem::Copy: Copy(); break;
    case ResultsEditItem::Paste: Paste(); break;
    case ResultsEditItem::Delete: Delete(); break;
    case ResultsEditItem::Separator: break;
    }
}

void frmResults::mnuOptions_Click(ResultsOptionsItem item) {
    // The Font Size item just opens its submenu and needs no action.
    if (item == ResultsOptionsItem::Toolbar) {
        ApplyToolbar();  // the item has toggled its check mark already
    }
}

void frmResults::mnuFontSize_Click(FontSizeItem item) {
    const auto chosen = static_cast<std::size_t>(item);
    txtResults_->setFont(platform::DesktopFont(kFontPoints.at(chosen)));
    for (std::size_t index = 0; index < kFontPoints.size(); ++index) {
        // The marks are exclusive by this loop alone. The chosen item is set as well, because
        // clicking an item that was already checked has just taken its mark off.
        MenuItem(ResultsMenu::FontSize, static_cast<int>(index))->setChecked(index == chosen);
    }
}

void frmResults::mnuHelp_Click(ResultsHelpItem item) {
    switch (item) {
    case ResultsHelpItem::HelpOnResults: help_.HelpContext(kResultsHelpTopic); break;
    case ResultsHelpItem::Search: help_.HelpSearch(); break;
    case ResultsHelpItem::HowToUse: help_.HelpOnHelp(); break;
    }
}

// The size of the font really used, which can differ from the one asked for, such as 8.25 for 8.
// FontSizeItemOf allows for that when the setting is read back.
double frmResults::EffectiveFontSize() const { return QFontInfo(txtResults_->font()).pointSizeF(); }

void frmResults::ApplyToolbar() {
    // Comes before LayoutControls, which reads whether the toolbar is hidden.
    picToolBar_->setVisible(MenuItem(ResultsMenu::Options, static_cast<int>(ResultsOptionsItem::Toolbar))->isChecked());
    LayoutControls();
}

void frmResults::RefreshEditMenu() {
    for (const ResultsEditItem item : {ResultsEditItem::Undo, ResultsEditItem::Cut, ResultsEditItem::Copy,
                                       ResultsEditItem::Paste, ResultsEditItem::Delete}) {
        MenuItem(ResultsMenu::Edit, static_cast<int>(item))->setEnabled(false);
    }
    const bool selected = txtResults_->textCursor().hasSelection();
    for (const ResultsEditItem item : {ResultsEditItem::Cut, ResultsEditItem::Copy, ResultsEditItem::Delete}) {
        MenuItem(ResultsMenu::Edit, static_cast<int>(item))->setEnabled(selected);
    }
    MenuItem(ResultsMenu::Edit, static_cast<int>(ResultsEditItem::Paste))->setEnabled(!clipboard_.Text().empty());
    // Appending to the log clears the undo history, so the item is disabled after a conversion is
    // added until the user edits again.
    MenuItem(ResultsMenu::Edit, static_cast<int>(ResultsEditItem::Undo))
        ->setEnabled(txtResults_->document()->isUndoAvailable());
}

// ---- Edit commands ----

void frmResults::UndoTextEdit(QPlainTextEdit& control) {
    if (control.document()->isUndoAvailable()) {
        control.undo();
        return;
    }
    messages_.Show({std::string(kProductName), std::string(kCannotUndoText), platform::MessageIcon::None,
                    platform::MessageButtons::OK});
}

// Cut and Copy with nothing selected leave the clipboard as it is.
void frmResults::Cut() {
    if (!txtResults_->textCursor().hasSelection()) {
        return;
    }
    // Copied first, as the removal leaves no selection to copy.
    Copy();
    txtResults_->textCursor().removeSelectedText();
    // A change made through a cursor emits no edited signal, so the commands here report it
    // themselves.
    MarkChanged();
}

void frmResults::Copy() {
    if (txtResults_->textCursor().hasSelection()) {
        clipboard_.SetText(txtResults_->SelectedPlainText().toStdString());
    }
}

void frmResults::Paste() {
    // Breaks are made "\n" before measuring, because LogLengthOf adds the CR itself.
    const QString text = WithNewlines(QString::fromStdString(clipboard_.Text()));
    // The whole text counts: a selection the paste would replace is not taken off.
    if (txtResults_->LogLength() + LogLengthOf(text) > static_cast<qsizetype>(kResultsCapacity)) {
        messages_.Show({std::string(kResultWindowErrorTitle), std::string(kPasteFullText),
                        platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
        return;
    }
    // Inserting through the cursor replaces a selection but passes by the text area's own checks,
    // so capacity and characters are dealt with here.
    txtResults_->textCursor().insertText(platform::Cp1252Only(text));
    MarkChanged();
}

void frmResults::Delete() {
    // This is a copy: moving it leaves the visible caret alone until setTextCursor.
    QTextCursor cursor = txtResults_->textCursor();
    if (!cursor.hasSelection()) {
        // At the end of the text there is nothing to remove, and the log must not be marked as
        // changed.
        if (cursor.atEnd()) {
            return;
        }
        // A line break is one step here and goes as one: CR and LF together.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    txtResults_->setTextCursor(cursor);
    MarkChanged();
}

// ---- printing ----

void frmResults::Print() {
    IResultsPrinter* printing = printing_();
    if (printing == nullptr) {
        return;
    }
    const bool selection = txtResults_->textCursor().hasSelection();
    // The dialog is told whether there is a selection and works on the printer kept for the run,
    // so its settings last. An empty answer prints nothing.
    const auto choice = printDialog_.Print(printing->Printer(), selection);
    if (!choice) {
        return;
    }
    // A selection is printed only if one exists as well as being chosen; otherwise the whole text
    // is.
    PrintResults(choice->copies, choice->selection && selection ? PrintRange::Selection : PrintRange::AllPages);
}

void frmResults::PrintSetup() {
    if (IResultsPrinter* printing = printing_()) {
        printDialog_.PageSetup(printing->Printer());
    }
}

void frmResults::PrintResults(int copies, PrintRange range) {
    // Fetched again, so that this method also works without the dialog before it. Once made, the
    // printing object stays the same.
    IResultsPrinter* printing = printing_();
    if (printing == nullptr) {
        return;
    }
    // Both texts have "\n" between lines, the form that the printer's Print expects.
    const QString body = range == PrintRange::Selection ? txtResults_->SelectedPlainText() : txtResults_->PlainText();
    printing->Print(body, QString::fromStdString(ResultsWindowTitle(log_)), copies);
}

}  // namespace quantavo
