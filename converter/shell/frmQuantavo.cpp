#include "converter/shell/frmQuantavo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <optional>
#include <utility>
#include <vector>

#include "converter/engine/CatalogueKeys.h"
#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"
#include "converter/engine/Product.h"
#include "converter/settings/SettingsKeys.h"
#include "converter/settings/dfrmPrefs.h"
#include "converter/shell/Application.h"
#include "converter/shell/ShellTexts.h"
#include "converter/shell/dfrmConvType.h"
#include "platform/qt/AccessKeys.h"
#include "platform/qt/DesktopFont.h"
#include "platform/qt/ScreenPlacement.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowBand.h"

namespace quantavo {

namespace {

namespace keys = settings;

struct Twips {
    int left, top, width, height;
};

// One layout: every placed control in twips, relative to its container.
struct Layout {
    QSize window;  // client area (pnlMain); the menu bar comes on top in the normal layout
    Twips fraInput, fraResult, box;
    Twips lblAbbr0, lblAbbr1, cboUnit0, cboUnit1;
    Twips cmdConvert, cmdClear, cmdSwap, cmdExit, cmdShrink, cmdSaveResult, cmdResultWindow;
    double fontPoints;
};

constexpr Twips kHidden{0, 0, 0, 0};

const Layout kNormalLayout{
    {7785, 2430},
    {210, 210, 3585, 750}, {3990, 210, 3585, 750}, {105, 315, 3375, 330},
    {210, 1155, 3375, 225}, {4200, 1155, 3375, 225}, {210, 1365, 3375, 300}, {4200, 1365, 3375, 300},
    {210, 1890, 1170, 330}, {1575, 1890, 1170, 330}, {3360, 1890, 1065, 330}, {6405, 1890, 1170, 330},
    {4725, 1890, 330, 330}, {5355, 1890, 330, 330}, {5775, 1890, 330, 330},
    8.0,
};

const Layout kCompactLayout{
    {5810, 1020},
    {100, 80, 2750, 540}, {2960, 80, 2750, 540}, {105, 190, 2540, 270},
    kHidden, kHidden, kHidden, kHidden,
    {100, 680, 800, 240}, {1000, 680, 800, 240}, {2480, 680, 800, 240}, {4900, 680, 800, 240},
    {3540, 680, 240, 240}, {4100, 680, 240, 240}, {4400, 680, 240, 240},
    6.0,
};

void Place(QWidget& widget, const Twips& at) { platform::PlaceInTwips(widget, at.left, at.top, at.width, at.height); }

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont UiFont(double points, bool bold = false) {
    QFont font = platform::DesktopFont(points);
    font.setBold(bold);
    return font;
}

void SetReadoutColors(QLineEdit& box, const QColor& fore, const QColor& back) {
    QPalette palette = box.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, fore);
        palette.setColor(group, QPalette::Base, back);
    }
    box.setPalette(palette);
}

// Stored colours are RGB numbers with red in the low byte. A text that is no such number
// (a hand-edited file, a system colour of the old platform) gives the key's default.
QColor ColorFromSetting(std::string_view text, std::string_view fallback) {
    constexpr int kLargestColor = 0xFFFFFF;
    int value = ReadsAsInt(text, -1);
    if (value < 0 || value > kLargestColor) {
        value = ReadsAsInt(fallback, 0);
    }
    return {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF};
}

std::string ColorSettingText(const QColor& color) {
    return std::to_string(color.red() | (color.green() << 8) | (color.blue() << 16));
}

std::string_view BooleanText(bool value) { return value ? keys::kTrue : keys::kFalse; }

// The clear-on-change table: true converts, false empties the converter.
bool ConvertsAfterUnitChange(bool clearOnChange, bool clearOnSwap, bool swapping) {
    if (!clearOnChange) {
        return !clearOnSwap || !swapping;
    }
    return !clearOnSwap && swapping;
}

enum class KeyCommand { Accuracy, Clear, Swap, CopyResult, CopyInput, Paste };

struct KeyShortcut {
    KeyCommand command;
    int accuracyIndex = 0;
};

constexpr int kFirstCtrlAccuracy = 7;

// The keys the window takes before its controls see them.
std::optional<KeyShortcut> KeyShortcutOf(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const int code = key.key();
    if (code >= Qt::Key_F2 && code <= Qt::Key_F8 && (shift || ctrl)) {
        const int offset = code - Qt::Key_F2;
        return KeyShortcut{KeyCommand::Accuracy, shift ? offset : kFirstCtrlAccuracy + offset};
    }
    if (code == Qt::Key_F12 && shift) {
        return KeyShortcut{KeyCommand::Accuracy, kFloatingDecimalFormat};
    }
    if (code == Qt::Key_Delete) {
        return KeyShortcut{KeyCommand::Clear};
    }
    if (code == Qt::Key_F11) {
        return KeyShortcut{KeyCommand::Swap};
    }
    if (modifiers == Qt::ControlModifier) {
        switch (code) {
        case Qt::Key_C: return KeyShortcut{KeyCommand::CopyResult};
        case Qt::Key_I: return KeyShortcut{KeyCommand::CopyInput};
        case Qt::Key_V: return KeyShortcut{KeyCommand::Paste};
        default: break;
        }
    }
    return std::nullopt;
}

bool IsFocusKey(const QKeyEvent& key) { return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab; }

// Text that comes by mouse (a drop, the X11 middle-button paste) would pass by the key filter.
bool DeliversTextByMouse(const QEvent& event) {
    switch (event.type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    case QEvent::MouseButtonRelease: return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
    default: return false;
    }
}

// Items whose windows are not part of the program yet.
constexpr std::pair<MenuArray, int> kUnavailableItems[] = {
    {MenuArray::ConvType, 1},   // User-Defined Data Setup...
    {MenuArray::Tools, 0},      // Quantavo Calculator
    {MenuArray::Help, 103},     // About Quantavo...
    {MenuArray::PopInput, 8},   // Calculator
    {MenuArray::PopResult, 7},  // Calculator
};

}  // namespace

frmQuantavo::frmQuantavo(const ConverterParts& parts)
    : catalogue_(parts.catalogue),
      conversion_(parts.conversion),
      coordination_(parts.coordination),
      committed_(parts.committed),
      convType_(parts.convType),
      prefs_(parts.prefs),
      settings_(parts.settings),
      messages_(parts.messages),
      help_(parts.help),
      clipboard_(parts.clipboard),
      calculator_(parts.calculator),
      results_(parts.results) {
    setObjectName(QStringLiteral("frmQuantavo"));
    CreateControls();
    CreateMenus();
    ConnectControls();
    catalogue_.AttachView(*this);
    conversion_.AttachView(*this);
    convType_.AttachHost(*this);
    prefs_.AttachHost(*this);
    qApp->installEventFilter(this);
}

frmQuantavo::~frmQuantavo() { qApp->removeEventFilter(this); }

void frmQuantavo::CreateControls() {
    pnlMain_ = new QFrame(this);
    pnlMain_->setObjectName(QStringLiteral("pnlMain"));
    pnlMain_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setCentralWidget(pnlMain_);

    const auto makeFrame = [this](const char* name) {
        auto* frame = new QGroupBox(pnlMain_);
        frame->setObjectName(QLatin1String(name));
        return frame;
    };
    const auto makeBox = [](QGroupBox* frame, const char* name, std::string_view accessible) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(Text(accessible));
        box->setContextMenuPolicy(Qt::NoContextMenu);  // the window opens its own pop-up menus
        return box;
    };
    fraInput_ = makeFrame("fraInput");
    fraResult_ = makeFrame("fraResult");
    txtInput_ = makeBox(fraInput_, "txtInput", kInputName);
    txtResult_ = makeBox(fraResult_, "txtResult", kResultName);
    txtResult_->setReadOnly(true);

    const std::array<std::string_view, 2> listNames{kFromListName, kToListName};
    for (int list = 0; list < 2; ++list) {
        const auto at = static_cast<std::size_t>(list);
        lblAbbr_[at] = new QLabel(pnlMain_);
        lblAbbr_[at]->setObjectName(QStringLiteral("lblAbbr%1").arg(list));
        cboUnit_[at] = new QComboBox(pnlMain_);
        cboUnit_[at]->setObjectName(QStringLiteral("cboUnit%1").arg(list));
        cboUnit_[at]->setAccessibleName(Text(listNames[at]));
        lblAbbr_[at]->setBuddy(cboUnit_[at]);
    }

    const auto makeButton = [this](const char* name, std::string_view caption) {
        auto* button = new QPushButton(Text(caption), pnlMain_);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(platform::WithoutAccessKeys(Text(caption)));
        button->setAutoDefault(true);  // Enter presses the focused button, as on the old desktop
        return button;
    };
    cmdConvert_ = makeButton("cmdConvert", kConvertCaption);
    cmdClear_ = makeButton("cmdClear", kClearCaption);
    cmdSwap_ = makeButton("cmdSwap", kSwapCaption);
    cmdExit_ = makeButton("cmdExit", kExitCaption);

    const auto makePictureButton = [this](const QString& name, std::string_view accessible, QStyle::StandardPixmap picture) {
        auto* button = new QToolButton(pnlMain_);
        button->setObjectName(name);
        button->setAccessibleName(Text(accessible));
        button->setToolTip(Text(accessible));
        button->setIcon(style()->standardIcon(picture));
        button->setAutoRaise(false);
        return button;
    };
    cmdShrink_[0] = makePictureButton(QStringLiteral("cmdShrink0"), kCompactLayoutName, QStyle::SP_TitleBarShadeButton);
    cmdShrink_[1] = makePictureButton(QStringLiteral("cmdShrink1"), kNormalLayoutName, QStyle::SP_TitleBarUnshadeButton);
    cmdSaveResult_ = makePictureButton(QStringLiteral("cmdSaveResult"), kSaveResultName, QStyle::SP_DialogSaveButton);
    cmdResultWindow_ =
        makePictureButton(QStringLiteral("cmdResultWindow"), kResultWindowName, QStyle::SP_FileDialogDetailedView);

    setTabOrder(txtInput_, cboUnit_[0]);
    setTabOrder(cboUnit_[0], cboUnit_[1]);
    setTabOrder(cboUnit_[1], cmdConvert_);
    setTabOrder(cmdConvert_, cmdClear_);
    setTabOrder(cmdClear_, cmdSwap_);
    setTabOrder(cmdSwap_, cmdExit_);
    setTabOrder(cmdExit_, txtResult_);
}

void frmQuantavo::CreateMenus() {
    menus_ = std::make_unique<MenuTree>(*menuBar(), *this, [this](MenuArray menu, int index) {
        switch (menu) {
        case MenuArray::ConvType: mnuConvType_Click(index); break;
        case MenuArray::Edit: mnuEdit_Click(index); break;
        case MenuArray::View: mnuView_Click(index); break;
        case MenuArray::Option: mnuOption_Click(index); break;
        case MenuArray::Tools: mnuTools_Click(index); break;
        case MenuArray::Help: mnuHelp_Click(index); break;
        case MenuArray::PopInput: mnuPopInput_Click(index); break;
        case MenuArray::PopResult: mnuPopResult_Click(index); break;
        }
    });
    for (const auto& [menu, index] : kUnavailableItems) {
        menus_->Item(menu, index)->setEnabled(false);
    }
}

void frmQuantavo::ConnectControls() {
    for (int list = 0; list < 2; ++list) {
        connect(cboUnit_[static_cast<std::size_t>(list)], &QComboBox::currentIndexChanged, this,
                [this, list] { UnitSelected(list); });
    }
    connect(cmdConvert_, &QPushButton::clicked, this, [this] {
        DoCalc();
        MoveFocus(cmdClear_);
    });
    connect(cmdClear_, &QPushButton::clicked, this, &frmQuantavo::Clear);
    connect(cmdSwap_, &QPushButton::clicked, this, &frmQuantavo::Swap);
    connect(cmdExit_, &QPushButton::clicked, this, &frmQuantavo::close);
    connect(cmdSaveResult_, &QToolButton::clicked, this, [this] { mnuEdit_Click(5); });
    connect(cmdResultWindow_, &QToolButton::clicked, this, [this] { mnuView_Click(2); });
    for (int index = 0; index < 2; ++index) {
        connect(cmdShrink_[static_cast<std::size_t>(index)], &QToolButton::clicked, this, [this, index] {
            cmdShrink_Click(index);
            txtInput_->setFocus();
        });
    }
}

void frmQuantavo::ApplyLayout(bool compact) {
    setUpdatesEnabled(false);
    compact_ = compact;
    const Layout& layout = compact ? kCompactLayout : kNormalLayout;
    for (std::size_t list = 0; list < 2; ++list) {
        cboUnit_[list]->setVisible(!compact);
        lblAbbr_[list]->setVisible(!compact);
    }
    Place(*lblAbbr_[0], layout.lblAbbr0);
    Place(*lblAbbr_[1], layout.lblAbbr1);
    Place(*cboUnit_[0], layout.cboUnit0);
    Place(*cboUnit_[1], layout.cboUnit1);
    Place(*cmdSaveResult_, layout.cmdSaveResult);
    Place(*cmdResultWindow_, layout.cmdResultWindow);
    const int picture = platform::TwipsToPixels(layout.cmdSaveResult.height) * 3 / 4;
    cmdSaveResult_->setIconSize({picture, picture});
    cmdResultWindow_->setIconSize({picture, picture});
    cmdShrink_[0]->setIconSize({picture, picture});
    cmdShrink_[1]->setIconSize({picture, picture});
    menus_->SetBarMenusVisible(!compact);
    menuBar()->setVisible(!compact);

    const QFont font = UiFont(layout.fontPoints);
    pnlMain_->setFont(font);
    Place(*fraInput_, layout.fraInput);
    Place(*fraResult_, layout.fraResult);
    for (QLineEdit* box : {txtInput_, txtResult_}) {
        Place(*box, layout.box);
        box->setFont(UiFont(layout.fontPoints, !compact && committed_.Bold()));
    }
    for (QWidget* button : std::initializer_list<QWidget*>{fraInput_, fraResult_, cmdConvert_, cmdClear_, cmdSwap_, cmdExit_}) {
        button->setFont(font);
    }
    Place(*cmdConvert_, layout.cmdConvert);
    Place(*cmdClear_, layout.cmdClear);
    Place(*cmdSwap_, layout.cmdSwap);
    Place(*cmdExit_, layout.cmdExit);
    Place(*cmdShrink_[compact ? 1 : 0], layout.cmdShrink);
    cmdShrink_[0]->setVisible(!compact);
    cmdShrink_[1]->setVisible(compact);

    const QSize client = platform::TwipsSize(layout.window.width(), layout.window.height());
    pnlMain_->setFixedSize(client);
    const int menuHeight = compact ? 0 : menuBar()->sizeHint().height();
    setFixedSize(client.width(), client.height() + menuHeight);
    setUpdatesEnabled(true);
}

// ---- start-up ----

void frmQuantavo::Load() {
    coordination_.WindowActivated = false;
    conversion_.SwapInProgress = false;
    ApplyLayout(false);
    LoadSettings();
}

void frmQuantavo::LoadSettings() {
    PlaceWindowFromSettings();
    LoadReadoutSettings();
    LoadPreferenceSettings();
    const auto read = [this](std::string_view section, std::string_view key, std::string_view fallback) {
        return settings_.ReadSetting(section, key, fallback);
    };
    MenuItem(MenuArray::Option, 1)->setChecked(ReadsAsTrue(read(keys::kQuantavo, keys::kSaveSettings, keys::kSaveSettingsDefault)));
    if (ReadsAsTrue(read(keys::kQuantavo, keys::kAlwaysOnTop, keys::kAlwaysOnTopDefault))) {
        MenuItem(MenuArray::Option, 5)->trigger();
    }
    catalogue_.LoadRememberedUnits(settings_);
    catalogue_.LoadUDTypeNames(settings_);
    const int lastType = ReadsAsInt(read(keys::kConversions, keys::kLastConvType, keys::kLastConvTypeDefault), 0);
    catalogue_.LoadConversionType(IsConvType(lastType) ? lastType : 0);
}

void frmQuantavo::PlaceWindowFromSettings() {
    const std::string topText = settings_.ReadSetting(keys::kQuantavo, keys::kTop, keys::kTopDefault);
    // A "Top" that holds no number is treated like a missing one.
    constexpr int kNoNumber = std::numeric_limits<int>::min();
    const int top = ReadsAsInt(topText, kNoNumber);
    if (top == kNoNumber) {
        platform::CenterOnScreen(*this);
        return;
    }
    const int left = ReadsAsInt(settings_.ReadSetting(keys::kQuantavo, keys::kLeft, keys::kLeftDefault), 0);
    move(platform::TwipsToPixels(left), platform::TwipsToPixels(top));
    // A position on a screen that is no longer there would leave the window out of reach.
    const QRect frame(pos(), size());
    const auto screens = QGuiApplication::screens();
    const bool visible = std::any_of(screens.begin(), screens.end(),
                                     [&frame](const QScreen* screen) { return screen->geometry().intersects(frame); });
    if (!visible) {
        platform::CenterOnScreen(*this);
    }
}

void frmQuantavo::LoadReadoutSettings() {
    const QColor fore = ColorFromSetting(settings_.ReadSetting(keys::kPreferences, keys::kForeColor, keys::kForeColorDefault),
                                         keys::kForeColorDefault);
    const QColor back = ColorFromSetting(settings_.ReadSetting(keys::kPreferences, keys::kBackColor, keys::kBackColorDefault),
                                         keys::kBackColorDefault);
    SetReadoutColors(*txtInput_, fore, back);
    SetReadoutColors(*txtResult_, fore, back);
    prefs_.SetSampleColors(fore, back);
    committed_.FontBold = settings_.ReadSetting(keys::kPreferences, keys::kFontBold, keys::kFontBoldDefault);
    SetBoxesBold(committed_.Bold());
    prefs_.SetSampleBold(committed_.Bold());
}

void frmQuantavo::LoadPreferenceSettings() {
    committed_.ClrUnitChg = settings_.ReadSetting(keys::kPreferences, keys::kClrUnitChg, keys::kClrUnitChgDefault);
    committed_.ClrSwapChg = settings_.ReadSetting(keys::kPreferences, keys::kClrSwapChg, keys::kClrSwapChgDefault);
    prefs_.SetClearChecks(committed_.ClearOnUnitChange() ? 1 : 0, committed_.ClearOnUnitSwap() ? 1 : 0);
    committed_.AccFormat = settings_.ReadSetting(keys::kPreferences, keys::kAccFormat, keys::kAccFormatDefault);
    prefs_.SelectFormat(committed_.AccuracyIndex());
}

bool frmQuantavo::PrivINIWrite() {
    struct Entry {
        std::string_view section;
        std::string key;
        std::string value;
    };
    std::vector<Entry> entries = {
        {keys::kApplication, std::string(keys::kAppPath), QCoreApplication::applicationDirPath().toStdString()},
        {keys::kApplication, std::string(keys::kAppVerNo), std::string(kVersion)},
        {keys::kQuantavo, std::string(keys::kTop), std::to_string(platform::PixelsToTwips(pos().y()))},
        {keys::kQuantavo, std::string(keys::kLeft), std::to_string(platform::PixelsToTwips(pos().x()))},
        {keys::kQuantavo, std::string(keys::kSaveSettings), std::string(BooleanText(SaveSettingsOnExit()))},
        {keys::kQuantavo, std::string(keys::kAlwaysOnTop), std::string(BooleanText(AlwaysOnTop()))},
        {keys::kConversions, std::string(keys::kLastConvType), std::to_string(catalogue_.CurrentConvType)},
    };
    for (int type = 0; type < kConvTypeCount; ++type) {
        const auto& pair = catalogue_.RememberedUnits[static_cast<std::size_t>(type)];
        entries.push_back({kConversionsSection, NumberedKey(kRememberedUnitsKey, type),
                           std::to_string(pair[0]) + kRememberedUnitsSeparator + std::to_string(pair[1])});
    }
    entries.push_back({keys::kPreferences, std::string(keys::kForeColor), ColorSettingText(ReadoutForeColor())});
    entries.push_back({keys::kPreferences, std::string(keys::kBackColor), ColorSettingText(ReadoutBackColor())});
    entries.push_back({keys::kPreferences, std::string(keys::kFontBold), committed_.FontBold});
    entries.push_back({keys::kPreferences, std::string(keys::kClrUnitChg), committed_.ClrUnitChg});
    entries.push_back({keys::kPreferences, std::string(keys::kClrSwapChg), committed_.ClrSwapChg});
    entries.push_back({keys::kPreferences, std::string(keys::kAccFormat), committed_.AccFormat});

    // A write that fails leaves the file as it was; the rest would fail the same way.
    return std::all_of(entries.begin(), entries.end(),
                       [this](const Entry& entry) { return settings_.WriteSetting(entry.section, entry.key, entry.value); });
}

bool frmQuantavo::SaveSettingsOnExit() const { return MenuItem(MenuArray::Option, 1)->isChecked(); }
bool frmQuantavo::AlwaysOnTop() const { return MenuItem(MenuArray::Option, 5)->isChecked(); }

// ---- conversion ----

void frmQuantavo::DoCalc() { conversion_.DoCalc(catalogue_.CurrentConvType); }

void frmQuantavo::Clear() { conversion_.Clear(); }

void frmQuantavo::Swap() {
    const int from = SelectedUnit(kFromList);
    const int to = SelectedUnit(kToList);
    if (from < 0 || to < 0) {
        return;
    }
    if (txtInput_->text().isEmpty() || txtResult_->text().isEmpty()) {
        SelectUnit(kFromList, to);
        SelectUnit(kToList, from);
        EmptyBoxes();
        MoveFocus(txtInput_);
        return;
    }
    // Each step converts from the full-precision result, not from its rounded display, so that
    // 1 foot -> 0.30 meter swaps back to 1.00 foot rather than 0.98.
    conversion_.SwapInProgress = true;
    SetResultText(rawResult_);
    SelectUnit(kFromList, to);
    txtInput_->setText(Text(FormatResult(conversion_.ConvResult, conversion_.ResultFormat)));
    conversion_.SwapInProgress = true;
    SetResultText(rawResult_);
    SelectUnit(kToList, from);
}

void frmQuantavo::UnitSelected(int list) {
    const int position = SelectedUnit(list);
    if (position < 0) {
        return;  // the list was emptied
    }
    EnableBoxes();
    fraInput_->setTitle(Text(kInputFramePrefix) + cboUnit_[0]->currentText());
    fraResult_->setTitle(Text(kResultFramePrefix) + cboUnit_[1]->currentText());
    catalogue_.RememberedUnits[static_cast<std::size_t>(catalogue_.CurrentConvType)][static_cast<std::size_t>(list)] =
        position;
    const int to = SelectedUnit(kToList);
    if (to < 0) {
        return;
    }
    const auto abbreviation = [this](int row) {
        const bool known = row >= 0 && row < static_cast<int>(catalogue_.UnitTable.size());
        return known ? Text(catalogue_.UnitTable[static_cast<std::size_t>(row)].abbreviation) : QString();
    };
    lblAbbr_[0]->setText(Text(kFromLabelPrefix) + abbreviation(SelectedUnit(kFromList)));
    lblAbbr_[1]->setText(Text(kToLabelPrefix) + abbreviation(to));

    const bool focusMoves = coordination_.WindowActivated && !coordination_.ConvTypeDialogOpen;
    QWidget* focus = nullptr;
    if (ConvertsAfterUnitChange(committed_.ClearOnUnitChange(), committed_.ClearOnUnitSwap(), conversion_.SwapInProgress)) {
        DoCalc();
        focus = cmdClear_;
    } else {
        EmptyBoxes();
        conversion_.SwapInProgress = false;
        focus = txtInput_;
    }
    if (focusMoves) {
        focus->setFocus();
    }
}

void frmQuantavo::EmptyBoxes() {
    txtInput_->clear();
    txtResult_->clear();
}

void frmQuantavo::EnableBoxes() {
    txtInput_->setEnabled(true);
    txtResult_->setEnabled(true);
}

void frmQuantavo::MoveFocus(QWidget* target) {
    if (coordination_.WindowActivated) {
        target->setFocus();
    }
}

// ---- the views of the engine ----

void frmQuantavo::ClearBoxes() { EmptyBoxes(); }

void frmQuantavo::ClearUnitList(int list) {
    QComboBox* combo = cboUnit_.at(static_cast<std::size_t>(list));
    const QSignalBlocker blocker(combo);
    combo->clear();
}

void frmQuantavo::AppendUnitName(int list, const std::string& name) {
    QComboBox* combo = cboUnit_.at(static_cast<std::size_t>(list));
    const QSignalBlocker blocker(combo);
    combo->addItem(QString::fromStdString(name));
    combo->setCurrentIndex(-1);  // a filled list has no selection until one is made
}

int frmQuantavo::UnitListCount(int list) const { return cboUnit_.at(static_cast<std::size_t>(list))->count(); }

void frmQuantavo::SelectUnit(int list, int position) {
    QComboBox* combo = cboUnit_.at(static_cast<std::size_t>(list));
    if (combo->currentIndex() == position) {
        UnitSelected(list);  // selecting the selected position emits nothing, yet must run the handling
        return;
    }
    combo->setCurrentIndex(position);
}

void frmQuantavo::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string frmQuantavo::InputText() const { return txtInput_->text().toStdString(); }
std::string frmQuantavo::ResultText() const { return txtResult_->text().toStdString(); }
void frmQuantavo::SetResultText(const std::string& text) { txtResult_->setText(QString::fromStdString(text)); }
int frmQuantavo::SelectedUnit(int list) const { return cboUnit_.at(static_cast<std::size_t>(list))->currentIndex(); }
std::string frmQuantavo::SelectedUnitName(int list) const {
    return cboUnit_.at(static_cast<std::size_t>(list))->currentText().toStdString();
}

void frmQuantavo::EnableAndEmptyBoxes() {
    EnableBoxes();
    EmptyBoxes();
}

void frmQuantavo::FocusInput() { MoveFocus(txtInput_); }

void frmQuantavo::SetBoxesBold(bool bold) {
    for (QLineEdit* box : {txtInput_, txtResult_}) {
        QFont font = box->font();
        font.setBold(bold);
        box->setFont(font);
    }
}

void frmQuantavo::SetTopmost(bool on) { platform::SetWindowTopmost(*this, on); }

QColor frmQuantavo::ReadoutForeColor() const { return txtInput_->palette().color(QPalette::Active, QPalette::Text); }
QColor frmQuantavo::ReadoutBackColor() const { return txtInput_->palette().color(QPalette::Active, QPalette::Base); }

void frmQuantavo::ApplyReadout(const QColor& fore, const QColor& back, bool bold) {
    SetReadoutColors(*txtInput_, fore, back);
    SetReadoutColors(*txtResult_, fore, back);
    SetBoxesBold(bold && !compact_);
}

bool frmQuantavo::ResultIsEmpty() const { return txtResult_->text().isEmpty(); }

// ---- layouts ----

void frmQuantavo::cmdShrink_Click(int index) {
    ApplyLayout(index == 0);
    // Coming back, the boxes take the bold preference again.
    SetBoxesBold(!compact_ && committed_.Bold());
}

// ---- menus ----

void frmQuantavo::mnuConvType_Click(int index) {
    switch (index) {
    case 0: ShowConvTypeDialog(); break;
    case 3: close(); break;
    default: break;
    }
}

void frmQuantavo::mnuEdit_Click(int index) {
    switch (index) {
    case 0: CopyToClipboard(*txtResult_); break;
    case 1: CopyToClipboard(*txtInput_); break;
    case 2: PasteToInput(); break;
    case 3: Clear(); break;
    case 5: SaveResultsToLog(); break;
    default: break;
    }
}

void frmQuantavo::mnuView_Click(int index) {
    switch (index) {
    case 0: Swap(); break;
    case 1: cmdShrink_Click(0); break;
    case 2: results_.ShowResultsWindow(); break;
    default: break;
    }
}

// Check items have toggled their mark before their handler runs.
void frmQuantavo::mnuOption_Click(int index) {
    switch (index) {
    case 0: PrivINIWrite(); break;
    case 3: ShowPrefsDialog(); break;
    case 5: ToggleAlwaysOnTop(); break;
    default: break;
    }
}

void frmQuantavo::mnuTools_Click(int index) {
    if (index == 1) {
        StartWindowsCalculator(calculator_, messages_);
    }
}

void frmQuantavo::mnuHelp_Click(int index) {
    switch (index) {
    case 0: help_.HelpContext(kHelpContents); break;
    case 1: help_.HelpSearch(); break;
    case 2: help_.HelpOnHelp(); break;
    default: break;
    }
}

void frmQuantavo::mnuPopInput_Click(int index) {
    switch (index) {
    case 0: mnuEdit_Click(1); break;
    case 1: mnuEdit_Click(2); break;
    case 3: cmdConvert_->click(); break;
    case 4: cmdClear_->click(); break;
    case 6:
        txtResult_->setEnabled(true);
        cmdSwap_->click();
        break;
    default: break;
    }
}

void frmQuantavo::mnuPopResult_Click(int index) {
    switch (index) {
    case 0: mnuEdit_Click(0); break;
    case 2: cmdConvert_->click(); break;
    case 3: cmdClear_->click(); break;
    case 5:
        txtResult_->setEnabled(true);
        cmdSwap_->click();
        break;
    default: break;
    }
}

void frmQuantavo::ToggleAlwaysOnTop() {
    const bool on = AlwaysOnTop();
    SetTopmost(on);
    coordination_.OnTopActive = on;
}

void frmQuantavo::CopyToClipboard(const QLineEdit& box) { clipboard_.SetText(box.text().toStdString()); }

void frmQuantavo::PasteToInput() {
    const std::string text = clipboard_.Text();
    if (NumberOfText(text)) {
        txtInput_->setText(QString::fromStdString(text));
        txtInput_->setCursorPosition(static_cast<int>(txtInput_->text().size()));
        return;
    }
    messages_.Beep();
    messages_.Show({std::string(kPasteErrorTitle), std::string(kPasteErrorText), platform::MessageIcon::Exclamation,
                    platform::MessageButtons::OK});
    txtInput_->clear();
}

void frmQuantavo::SaveResultsToLog() {
    const AppendOutcome outcome =
        results_.AppendConversionToResults({InputText(), SelectedUnitName(kFromList), ResultText(), SelectedUnitName(kToList)});
    if (outcome == AppendOutcome::BoxEmpty) {
        MoveFocus(txtInput_);
    } else if (outcome == AppendOutcome::Appended) {
        MoveFocus(cmdClear_);
    }
}

void frmQuantavo::ShowConvTypeDialog() { convType_.ShowModal(); }
void frmQuantavo::ShowPrefsDialog() { prefs_.ShowModal(); }

void frmQuantavo::ApplyAccuracyShortcut(int index) {
    prefs_.SelectFormat(index);
    prefs_.cmdOK_Click(0);
}

// ---- events ----

void frmQuantavo::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || closing_) {
        return;
    }
    // A message box is no window of the program's own: leaving for one and coming back from it
    // is not a switch of windows. (Its caller often changes the boxes after it; bringing the
    // saved input back would undo that, or repeat the conversion that raised the box, forever.)
    if (isActiveWindow()) {
        if (!std::exchange(awayForMessageBox_, false)) {
            Activated();
        }
    } else if (qobject_cast<QMessageBox*>(QApplication::activeWindow()) != nullptr) {
        awayForMessageBox_ = true;
    } else {
        Deactivated();
    }
}

void frmQuantavo::Deactivated() {
    coordination_.SavedInput = InputText();
    coordination_.SavedInputType = catalogue_.CurrentConvType;
}

void frmQuantavo::Activated() {
    coordination_.WindowActivated = true;
    if (catalogue_.UDDataChanged) {
        catalogue_.LoadConversionType(catalogue_.CurrentConvType);
        return;
    }
    catalogue_.LoadConversionType(catalogue_.CurrentConvType);
    if (coordination_.ClearPending) {
        txtInput_->clear();
        DoCalc();
        coordination_.ClearPending = false;
    } else if (coordination_.SavedInputType == catalogue_.CurrentConvType) {
        txtInput_->setText(QString::fromStdString(coordination_.SavedInput));
        DoCalc();
    }
}

void frmQuantavo::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (!QueryCloseFirstStage()) {
        event->ignore();
        return;
    }
    CloseSecondStage();
    event->accept();
}

// A Yes whose save does not complete (cancelled, nothing to save, a failed write) keeps the
// program running: closing would lose the log.
bool frmQuantavo::QueryCloseFirstStage() {
    const int answer = results_.QuerySaveResults();
    const bool closes = answer != platform::IDCANCEL && (answer != platform::IDYES || results_.SaveResults());
    results_.SetMainWindowAsked();
    return closes;
}

void frmQuantavo::CloseSecondStage() {
    closing_ = true;
    results_.DiscardResultsWindow();
    help_.HelpQuit();
    if (SaveSettingsOnExit()) {
        PrivINIWrite();
    }
    prefs_.hide();
    convType_.hide();
    emit programEnded();
}

bool frmQuantavo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtInput_ && DeliversTextByMouse(*event)) {
        return true;
    }
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::MouseButtonPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        return widget->window() == this && HandleMousePress(watched, static_cast<QMouseEvent&>(*event));
    }
    auto& key = static_cast<QKeyEvent&>(*event);
    if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && type == QEvent::KeyPress && key.key() == Qt::Key_F1) {
        const QVariant context = menu->property(kHelpContextProperty);
        if (context.isValid() && (menu->parent() == menuBar())) {
            help_.HelpContext(context.toInt());
            return true;
        }
        return false;
    }
    if (widget->window() != this) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // The window's own keys reach it as key presses whichever control has the focus and
        // whether or not the menu bar is shown.
        if (KeyShortcutOf(key)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (HandleShortcutKey(key)) {
        return true;
    }
    if (watched == txtInput_) {
        return FilterInputKey(key);
    }
    // Nothing is typed into the result; the caret and selection keys still move through it.
    return watched == txtResult_ && !key.text().isEmpty() && !IsFocusKey(key);
}

bool frmQuantavo::HandleShortcutKey(QKeyEvent& key) {
    const auto shortcut = KeyShortcutOf(key);
    if (!shortcut) {
        return false;
    }
    switch (shortcut->command) {
    case KeyCommand::Accuracy: ApplyAccuracyShortcut(shortcut->accuracyIndex); break;
    case KeyCommand::Clear: Clear(); break;
    case KeyCommand::Swap: mnuView_Click(0); break;
    case KeyCommand::CopyResult: mnuEdit_Click(0); break;
    case KeyCommand::CopyInput: mnuEdit_Click(1); break;
    case KeyCommand::Paste: mnuEdit_Click(2); break;
    }
    return true;
}

bool frmQuantavo::FilterInputKey(QKeyEvent& key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        DoCalc();
        MoveFocus(cmdClear_);
        return true;
    }
    const QString text = key.text();
    if (text.isEmpty() || IsFocusKey(key)) {
        return false;  // caret movement and focus keys type nothing
    }
    const QChar typed = text.front();
    if (text.size() != 1 || typed.unicode() > 0x7F) {
        messages_.Beep();
        return true;
    }
    const char character = static_cast<char>(typed.unicode());
    switch (NumericKeyFilter(character, InputText(), catalogue_.CurrentConvType == kTemperatureType, keyFilter_)) {
    case KeyVerdict::Discard: return true;
    case KeyVerdict::DiscardWithBeep: messages_.Beep(); return true;
    case KeyVerdict::Accept: break;
    }
    const auto kept = txtInput_->text().size() - txtInput_->selectedText().size();
    if (character != kBackspaceKey && kept >= kMaxTypedInput) {
        messages_.Beep();
        return true;
    }
    return false;
}

bool frmQuantavo::HandleMousePress(QObject* watched, QMouseEvent& press) {
    const QPoint at = press.globalPosition().toPoint();
    if (watched == txtInput_) {
        if (press.button() != Qt::RightButton || !txtInput_->isEnabled()) {
            return false;
        }
        txtInput_->setEnabled(false);  // keeps the box's own edit menu away
        menus_->PopInput()->popup(at);
        return true;
    }
    if (watched == txtResult_) {
        EnableBoxes();
        if (press.button() == Qt::LeftButton) {
            txtInput_->setFocus();
            txtInput_->end(false);
        } else if (press.button() == Qt::RightButton) {
            txtResult_->setEnabled(false);
            menus_->PopResult()->popup(at);
        }
        return true;
    }
    if (watched == pnlMain_) {
        EnableBoxes();
    }
    return false;
}

}  // namespace quantavo
