// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/frmQuantavo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "converter/about/frmAbout.h"
#include "converter/calculator/frmCalc.h"
#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"
#include "converter/engine/Product.h"
#include "converter/settings/dfrmPrefs.h"
#include "converter/shell/Application.h"
#include "converter/shell/ReadoutFit.h"
#include "converter/shell/ShellTexts.h"
#include "converter/shell/UnitList.h"
#include "converter/shell/dfrmConvType.h"
#include "converter/userdefined/dfrmUDData.h"
#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/DecimalComma.h"
#include "converter/system/qt/DesktopFont.h"
#include "platform/qt/ScreenPlacement.h"
#include "converter/system/qt/Twips.h"
#include "converter/system/qt/WindowBand.h"

namespace quantavo {

namespace {

// Builds the converter's main window, switches it between two fixed layouts and passes menu,
// button and key commands on to the engine and the dialogs. The constructor makes controls and
// menus; Load must follow to lay them out and read the settings. A settled unit choice arrives in
// UnitSelected, which converts or empties the boxes, and the conversion works on the window
// through its view functions. Leaving the window stores the input; coming back reloads the current
// type and restores it. Closing runs in two stages, the question about the results first, then the
// shutdown.
struct Twips {
    int left, top, width, height;
};

// One layout: every placed control in twips, relative to its container.
struct Layout {
    QSize window;  // client area (pnlMain); the menu bar comes on top in the normal layout
    // Both frames of a layout have the same size, so one rectangle serves the input box and the
    // result box.
    Twips fraInput, fraResult, box;
    Twips lblAbbr0, lblAbbr1, cboUnit0, cboUnit1;
    Twips cmdConvert, cmdClear, cmdSwap, cmdExit, cmdShrink, cmdSaveResult, cmdResultWindow;
    double fontPoints;
};

// For the labels and lists the compact layout does not show: ApplyLayout places them in both
// layouts, so they need a rectangle, but setVisible(false) is what takes them off the window.
constexpr Twips kHidden{0, 0, 0, 0};

// Values follow the order of Layout's fields, so a field added there needs its value at the same
// place here and in kCompactLayout. At 96 dots an inch a pixel is 15 twips, which makes this
// client area 519 by 162 pixels.
const Layout kNormalLayout{
    {7785, 2430},           {210, 210, 3585, 750},   {3990, 210, 3585, 750},  {105, 315, 3375, 330},
    {210, 1155, 3375, 225}, {4200, 1155, 3375, 225}, {210, 1365, 3375, 300},  {4200, 1365, 3375, 300},
    {210, 1890, 1170, 330}, {1575, 1890, 1170, 330}, {3360, 1890, 1065, 330}, {6405, 1890, 1170, 330},
    {4725, 1890, 330, 330}, {5355, 1890, 330, 330},  {5775, 1890, 330, 330},  8.0,
};

const Layout kCompactLayout{
    {5810, 1020},
    {100, 80, 2750, 540},
    {2960, 80, 2750, 540},
    {105, 190, 2540, 270},
    kHidden,
    kHidden,
    kHidden,
    kHidden,
    {100, 680, 800, 240},
    {1000, 680, 800, 240},
    {2480, 680, 800, 240},
    {4900, 680, 800, 240},
    {3540, 680, 240, 240},
    {4100, 680, 240, 240},
    {4400, 680, 240, 240},
    6.0,
};

void Place(QWidget& widget, const Twips& at) { platform::PlaceInTwips(widget, at.left, at.top, at.width, at.height); }

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont UiFont(double points, bool bold = false) {
    QFont font = platform::DesktopFont(points);
    font.setBold(bold);
    return font;
}

// The disabled group keeps its own colours, so a box that is not enabled still looks it.
// ReadoutForeColor and ReadoutBackColor read the active group back, which is why that one must be
// set.
void SetReadoutColors(QLineEdit& box, const QColor& fore, const QColor& back) {
    QPalette palette = box.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, fore);
        palette.setColor(group, QPalette::Base, back);
    }
    box.setPalette(palette);
}

// The theme's icon, or the style's picture when the theme has none; the picture is only made
// then (QIcon::fromTheme with a fallback makes it for nothing).
QIcon ThemeIconOr(const QString& name, const QStyle& style, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(name);
    // A theme can hand back an icon that is not null and yet has no sizes to draw, so both are
    // tested before the theme's icon is used.
    return icon.isNull() || icon.availableSizes().isEmpty() ? style.standardIcon(fallback) : icon;
}

// Stored colours are RGB numbers with red in the low byte.
QColor ColorOfNumber(int number) { return {number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF}; }
// The reverse of ColorOfNumber, used when the settings are saved: red 255, green 128 and blue 0
// give 255 + 128 * 256 = 33023. Opacity is not kept.
int ColorNumber(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

// The picture buttons at the right end of the menu bar.
constexpr std::string_view kCalculatorButtonName = "Quantavo Calculator";
constexpr std::string_view kAboutButtonName = "About Quantavo";

}  // namespace

// The order of the calls matters: the connections need the controls, and the input filter takes
// references to the panel, boxes, menu bar and menu tree, so it is made last. The window has no
// layout until Load runs.
frmQuantavo::frmQuantavo(const ConverterParts& parts)
    : catalogue_(parts.catalogue),
      conversion_(parts.conversion),
      coordination_(parts.coordination),
      committed_(parts.committed),
      settings_(parts.settings),
      messages_(parts.messages),
      help_(parts.help),
      clipboard_(parts.clipboard),
      calculator_(parts.calculator),
      systemFacts_(parts.systemFacts),
      results_(parts.results) {
    setObjectName(QStringLiteral("frmQuantavo"));
    CreateControls();
    CreateMenus();
    ConnectControls();
    conversion_.AttachView(*this);
    input_ = std::make_unique<ConverterInputFilter>(
        ConverterInputControls{*this, *pnlMain_, *txtInput_, *txtResult_, *menuBar(), *menus_},
        static_cast<IConverterInputHost&>(*this));
}

// The filter goes first: nothing of the window may be asked once its controls are going.
frmQuantavo::~frmQuantavo() {
    input_.reset();
    delete calc_;  // while the window it reports to is still whole
}

void frmQuantavo::CreateControls() {
    pnlMain_ = new QFrame(this);
    pnlMain_->setObjectName(QStringLiteral("pnlMain"));
    pnlMain_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The start's layout font, before the controls exist: they are made in it, not told of a
    // change one by one. The controls inherit the panel's font; only the boxes have their own.
    pnlMain_->setFont(UiFont(kNormalLayout.fontPoints));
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
        cboUnit_[at] = new UnitList(pnlMain_);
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

    const auto makePictureButton = [this](const QString& name, std::string_view accessible,
                                          std::optional<QStyle::StandardPixmap> picture) {
        auto* button = new QToolButton(pnlMain_);
        button->setObjectName(name);
        button->setAccessibleName(Text(accessible));
        button->setToolTip(Text(accessible));
        if (picture) {
            button->setIcon(style()->standardIcon(*picture));
        }
        button->setAutoRaise(false);
        return button;
    };
    cmdShrink_[0] = makePictureButton(QStringLiteral("cmdShrink0"), kCompactLayoutName, QStyle::SP_TitleBarShadeButton);
    // Hidden until the compact layout first shows it, which gives it its picture.
    cmdShrink_[1] = makePictureButton(QStringLiteral("cmdShrink1"), kNormalLayoutName, std::nullopt);
    cmdSaveResult_ = makePictureButton(QStringLiteral("cmdSaveResult"), kSaveResultName, QStyle::SP_DialogSaveButton);
    cmdResultWindow_ = makePictureButton(QStringLiteral("cmdResultWindow"), kResultWindowName,
                                         QStyle::SP_FileDialogDetailedView);

    // The boxes and lists first, then the buttons from left to right.
    const std::initializer_list<QWidget*> tabOrder{txtInput_,     cboUnit_[0],    cboUnit_[1],      txtResult_,
                                                   cmdConvert_,   cmdClear_,      cmdSwap_,         cmdShrink_[0],
                                                   cmdShrink_[1], cmdSaveResult_, cmdResultWindow_, cmdExit_};
    // Links each control to the next, stopping before the last, which has no successor: twelve
    // controls take eleven calls. setTabOrder works on pairs, so the pairs must be set in this
    // order.
    for (auto at = tabOrder.begin(); std::next(at) != tabOrder.end(); ++at) {
        setTabOrder(*at, *std::next(at));
    }
}

void frmQuantavo::CreateMenus() {
    // One callback serves all menus: the menu tree reports which menu and the item's index in it,
    // and the index is cast to that menu's enumeration. The enumerators must therefore keep the
    // numbers the tree reports.
    menus_ = std::make_unique<MenuTree>(*menuBar(), *this, [this](MenuArray menu, int index) {
        switch (menu) {
        case MenuArray::ConvType: mnuConvType_Click(static_cast<ConvTypeItem>(index)); break;
        case MenuArray::Edit: mnuEdit_Click(static_cast<EditItem>(index)); break;
        case MenuArray::View: mnuView_Click(static_cast<ViewItem>(index)); break;
        case MenuArray::Option: mnuOption_Click(static_cast<OptionItem>(index)); break;
        case MenuArray::Tools: mnuTools_Click(static_cast<ToolsItem>(index)); break;
        case MenuArray::Help: mnuHelp_Click(static_cast<HelpItem>(index)); break;
        case MenuArray::PopInput: mnuPopInput_Click(static_cast<PopInputItem>(index)); break;
        case MenuArray::PopResult: mnuPopResult_Click(static_cast<PopResultItem>(index)); break;
        }
    });
    CreateCornerButtons();
}

// The calculator and about box picture buttons sit in the menu bar's corner, which leaves the
// two layouts of the window's own controls as they are; they go with the menus in the compact one.
void frmQuantavo::CreateCornerButtons() {
    const int side = menuBar()->sizeHint().height() - 2;  // the bar keeps its height
    auto* corner = new QWidget(menuBar());
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, platform::TwipsToPixels(45), 0);
    row->setSpacing(platform::TwipsToPixels(30));
    const auto add = [this, corner, row, side](const char* name, std::string_view accessible, const char* theme,
                                               QStyle::StandardPixmap fallback, const std::function<void()>& click) {
        auto* button = new QToolButton(corner);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(Text(accessible));
        button->setToolTip(Text(accessible));
        button->setIcon(ThemeIconOr(QLatin1String(theme), *style(), fallback));
        button->setAutoRaise(true);
        button->setFixedSize(side, side);
        button->setIconSize(QSize(side, side) * 2 / 3);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, click);
        row->addWidget(button);
    };
    // Triggering the menu item, rather than calling its handler, toggles the item's check mark
    // just as a choice from the menu does.
    add("cmdCalculator", kCalculatorButtonName, "accessories-calculator", QStyle::SP_ComputerIcon,
        [this] { MenuItem(ToolsItem::QuantavoCalculator)->trigger(); });
    add("cmdAbout", kAboutButtonName, "help-about", QStyle::SP_MessageBoxInformation,
        [this] { mnuHelp_Click(HelpItem::AboutQuantavo); });
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
}

void frmQuantavo::ConnectControls() {
    for (int list = 0; list < 2; ++list) {
        // Listens for the settled selection, not for each index change: searching the list by
        // typing would otherwise convert at every letter that moves it.
        connect(cboUnit_[static_cast<std::size_t>(list)], &UnitList::selectionSettled, this,
                [this, list] { UnitSelected(list); });
    }
    connect(cmdConvert_, &QPushButton::clicked, this, &frmQuantavo::ConvertFromInput);
    for (QLineEdit* box : {txtInput_, txtResult_}) {
        // Every change of text is fitted afresh from readoutPoints_, the layout's full size, so
        // the font also grows back when a long number is replaced by a short one.
        connect(box, &QLineEdit::textChanged, this, [this, box] { FitFontToText(*box, readoutPoints_); });
    }
    connect(cmdClear_, &QPushButton::clicked, this, &frmQuantavo::Clear);
    connect(cmdSwap_, &QPushButton::clicked, this, &frmQuantavo::Swap);
    connect(cmdExit_, &QPushButton::clicked, this, &frmQuantavo::close);
    connect(cmdSaveResult_, &QToolButton::clicked, this, [this] { mnuEdit_Click(EditItem::SaveResults); });
    connect(cmdResultWindow_, &QToolButton::clicked, this, [this] { mnuView_Click(ViewItem::ResultsWindow); });
    // The pressed button is hidden by the switch and its counterpart shown, so the focus is given
    // a definite place in the input box.
    for (const ShrinkButton button : {ShrinkButton::Compact, ShrinkButton::Normal}) {
        connect(cmdShrink_[static_cast<std::size_t>(button)], &QToolButton::clicked, this, [this, button] {
            cmdShrink_Click(button);
            txtInput_->setFocus();
        });
    }
}

// Painting is held off until the end so that the half-placed window is not seen. Fonts go in
// before the boxes are fitted, and the window's size is fixed late because the menu bar's size
// hint takes part in it. Runs again on a change of the desktop font, with compact_ unchanged.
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
    // The pictures take three quarters of the button's height in whole pixels: at 15 twips a
    // pixel, 330 twips are 22 pixels and give 16, and the compact layout's 240 are 16 and give 12.
    const int picture = platform::TwipsToPixels(layout.cmdSaveResult.height) * 3 / 4;
    cmdSaveResult_->setIconSize({picture, picture});
    cmdResultWindow_->setIconSize({picture, picture});
    cmdShrink_[0]->setIconSize({picture, picture});
    cmdShrink_[1]->setIconSize({picture, picture});
    menus_->SetBarMenusVisible(!compact);
    menuBar()->setVisible(!compact);

    const QFont font = UiFont(layout.fontPoints);
    // Set on the panel and not on the window: changeEvent answers a font change of the window with
    // another ApplyLayout, which would call itself again from here.
    pnlMain_->setFont(font);
    Place(*fraInput_, layout.fraInput);
    Place(*fraResult_, layout.fraResult);
    for (QLineEdit* box : {txtInput_, txtResult_}) {
        Place(*box, layout.box);
        box->setFont(UiFont(layout.fontPoints, !compact && committed_.Bold()));
    }
    // Must be known before the fitting, which starts from this size; the boxes' textChanged
    // handlers use it too.
    readoutPoints_ = layout.fontPoints;
    FitReadouts();
    Place(*cmdConvert_, layout.cmdConvert);
    Place(*cmdClear_, layout.cmdClear);
    Place(*cmdSwap_, layout.cmdSwap);
    Place(*cmdExit_, layout.cmdExit);
    // The two buttons share one place. Index 0 leads to the compact layout and index 1 back to the
    // normal one, so the button placed is the one for the layout not in use.
    Place(*cmdShrink_[compact ? 1 : 0], layout.cmdShrink);
    if (compact && cmdShrink_[1]->icon().isNull()) {
        cmdShrink_[1]->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    }
    cmdShrink_[0]->setVisible(!compact);
    cmdShrink_[1]->setVisible(compact);

    const QSize client = platform::TwipsSize(layout.window.width(), layout.window.height());
    pnlMain_->setFixedSize(client);
    const int menuHeight = compact ? 0 : menuBar()->sizeHint().height();
    // A larger desktop font widens the menu bar: the window widens with it rather than hide
    // menus behind the bar's extension button.
    const int width = compact ? client.width() : std::max(client.width(), menuBar()->sizeHint().width());
    setFixedSize(width, client.height() + menuHeight);
    // Until a To unit is selected, as when Load lays out the window before any type is loaded, the
    // frames have no unit names to show.
    if (SelectedUnit(kToList) >= 0) {
        ShowFrameCaptions();  // the frames' widths and fonts changed
    }
    setUpdatesEnabled(true);
}

// ---- start-up ----

void frmQuantavo::Load() {
    coordination_.ConverterWindowLoads();
    catalogue_.State().EndSwap();
    // The layout comes before the settings: making the boxes bold refits them from readoutPoints_,
    // and the stored place is applied to a window that already has its size.
    ApplyLayout(false);
    LoadSettings();
}

void frmQuantavo::LoadSettings() {
    // The start-up load is one logical read: another program's save never mixes into it.
    const platform::HeldReads oneReading(settings_);
    // The qualified name picks the free function that reads the store; without it the member of
    // the same name would be found.
    const ConverterSettings loaded = quantavo::LoadSettings(settings_);
    PlaceWindow(loaded.top, loaded.left);
    const QColor fore = ColorOfNumber(loaded.foreColor);
    const QColor back = ColorOfNumber(loaded.backColor);
    SetReadoutColors(*txtInput_, fore, back);
    SetReadoutColors(*txtResult_, fore, back);
    committed_ = loaded.committed;
    SetBoxesBold(committed_.Bold());
    conversion_.SelectAccuracyFormat(committed_.AccuracyIndex());
    MenuItem(OptionItem::SaveSettingsOnExit)->setChecked(loaded.saveSettingsOnExit);
    // trigger() toggles the mark and runs ToggleAlwaysOnTop, so the window really goes on top;
    // setChecked would change the mark alone. That suffices for the item above, whose mark is
    // simply read when settings are saved.
    if (loaded.alwaysOnTop) {
        MenuItem(OptionItem::AlwaysOnTop)->trigger();
    }
    catalogue_.LoadRememberedUnits(settings_);
    catalogue_.LoadUDTypeNames(settings_);
    // Last, because filling the lists selects units and so runs UnitSelected, which reads
    // committed_, while the remembered units and the user-defined names must be in the catalogue
    // by then.
    LoadConversionType(loaded.lastConvType);
}

void frmQuantavo::PlaceWindow(std::optional<int> top, int left) {
    if (!top) {
        platform::CenterOnScreen(*this);
        return;
    }
    // Wholly on a screen: the stored place can be on a screen that is gone, or partly off one
    // that is smaller now (another resolution or scale).
    platform::PlaceFrame(*this, QRect(QPoint(platform::TwipsToPixels(left), platform::TwipsToPixels(*top)), QSize()));
}

platform::Result<> frmQuantavo::WriteSettings() {
    return quantavo::PrivINIWrite(settings_, QCoreApplication::applicationDirPath().toStdString(), CurrentSettings(),
                                  catalogue_.State().RememberedUnits());
}

// A failed write passes without a message here, unlike in PrivINIWrite, which would show a box
// while the program is being ended.
void frmQuantavo::SaveSettingsAtSignal() {
    if (SaveSettingsOnExit()) {
        [[maybe_unused]] const auto written = WriteSettings();
    }
}

bool frmQuantavo::PrivINIWrite() {
    const auto written = WriteSettings();
    if (written) {
        return true;
    }
    // Not every failure carries a system code. Without one the text ends with a full stop after
    // the path; with one the reason follows on its own line.
    const std::string reason = written.error().code ? written.error().code.message() : std::string();
    std::string text(kSettingsNotSavedText);
    text += "\"" + settings_.SettingsPath().string() + "\"" + (reason.empty() ? "." : ":\n" + reason);
    messages_.Show(
        {std::string(kProductTitle), text, platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
    return false;
}

ConverterSettings frmQuantavo::CurrentSettings() const {
    ConverterSettings current;
    // pos() is the corner of the window with its frame, not of the client area, and is stored in
    // twips; PlaceWindow turns it back into pixels.
    current.top = platform::PixelsToTwips(pos().y());
    current.left = platform::PixelsToTwips(pos().x());
    current.foreColor = ColorNumber(ReadoutForeColor());
    current.backColor = ColorNumber(ReadoutBackColor());
    current.committed = committed_;
    current.saveSettingsOnExit = SaveSettingsOnExit();
    current.alwaysOnTop = AlwaysOnTop();
    current.lastConvType = catalogue_.State().CurrentConvType();
    return current;
}

bool frmQuantavo::SaveSettingsOnExit() const { return MenuItem(OptionItem::SaveSettingsOnExit)->isChecked(); }
bool frmQuantavo::AlwaysOnTop() const { return MenuItem(OptionItem::AlwaysOnTop)->isChecked(); }

// ---- conversion ----

void frmQuantavo::DoCalc() { conversion_.DoCalc(catalogue_.State().CurrentConvType()); }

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
    SwapStep(kFromList, to);
    txtInput_->setText(Text(FormatResult(conversion_.ConvResult(), conversion_.ResultFormat())));
    SwapStep(kToList, from);
}

// The selection converts the previous result, which the result box holds in full for it.
void frmQuantavo::SwapStep(int list, int position) {
    catalogue_.State().BeginSwapStep();
    SetResultText(rawResult_);
    // The selection runs UnitSelected before it returns, since changes made by the program settle
    // at once. The swap mark and the full result must therefore be in place before this call.
    SelectUnit(list, position);
}

void frmQuantavo::UnitSelected(int list) {
    const int position = SelectedUnit(list);
    if (position < 0) {
        return;  // the list was emptied
    }
    EnableBoxes();
    ShowFrameCaptions();
    catalogue_.State().RememberSelection(list, position);
    const int to = SelectedUnit(kToList);
    // When the lists are filled, From is selected while To is still without a selection. Its
    // choice is remembered above, and the rest waits for To, so nothing is converted with one
    // unit.
    if (to < 0) {
        return;
    }
    const auto abbreviation = [this](int row) {
        const auto& table = catalogue_.UnitTable();
        // A position the unit table does not cover, such as -1 for no selection, gives an empty
        // abbreviation instead of a read outside the table.
        const bool known = row >= 0 && row < static_cast<int>(table.size());
        return known ? Text(table[static_cast<std::size_t>(row)].abbreviation) : QString();
    };
    lblAbbr_[0]->setText(Text(kFromLabelPrefix) + abbreviation(SelectedUnit(kFromList)));
    lblAbbr_[1]->setText(Text(kToLabelPrefix) + abbreviation(to));

    // Decided before the conversion, which may raise a message box. While the conversion type
    // dialog is open its Confirm loads a type through here, and the focus must not be pulled out
    // of it.
    const bool focusMoves = coordination_.WindowActivated() && !coordination_.ConvTypeDialogOpen();
    QWidget* focus = nullptr;
    if (catalogue_.State().ConvertsAfterUnitChange(committed_.ClearOnUnitChange(), committed_.ClearOnUnitSwap())) {
        DoCalc();
        focus = cmdClear_;
    } else {
        EmptyBoxes();
        focus = txtInput_;
    }
    if (focusMoves) {
        focus->setFocus();
    }
}

void frmQuantavo::ShowFrameCaptions() {
    SetFrameCaption(*fraInput_, Text(kInputFramePrefix) + cboUnit_[0]->currentText());
    SetFrameCaption(*fraResult_, Text(kResultFramePrefix) + cboUnit_[1]->currentText());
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
    if (coordination_.WindowActivated()) {
        target->setFocus();
    }
}

// ---- the catalogue's loads shown ----

void frmQuantavo::LoadConversionType(int type) {
    const TypeLoaded loaded = catalogue_.LoadConversionType(type);
    // The boxes are emptied before the lists are filled, because selecting the units can convert
    // at once and would take the number typed for the previous type.
    EmptyBoxes();
    FillUnitLists(loaded.lists);
}

void frmQuantavo::FillUnitLists(const UnitListsShown& shown) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(shown.names.size()));
    for (const std::string& name : shown.names) {
        names.push_back(QString::fromStdString(name));
    }
    for (UnitList* combo : cboUnit_) {
        // A combo box emits index changes while it is cleared, and again when the first item added
        // becomes current. Blocked, these do not reach UnitList::IndexChanged, so UnitSelected is
        // not run on half-filled lists.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(names);
        combo->setCurrentIndex(-1);  // a filled list has no selection until one is made
    }
    setWindowTitle(QString::fromStdString(shown.caption));
    // Without selections both lists stay unselected and UnitSelected is not run. With them, From
    // goes first, so that the one run that passes the To check has both units.
    if (shown.selections) {
        SelectUnit(kFromList, (*shown.selections)[kFromList]);
        SelectUnit(kToList, (*shown.selections)[kToList]);
    }
    if (shown.notice) {
        messages_.Show(*shown.notice);
    }
}

void frmQuantavo::SelectUnit(int list, int position) {
    QComboBox* combo = cboUnit_.at(static_cast<std::size_t>(list));
    if (combo->currentIndex() == position) {
        UnitSelected(list);  // selecting the selected position emits nothing, yet must run the handling
        return;
    }
    combo->setCurrentIndex(position);
}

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
    // Bold text is wider, so the size is worked out again from the full layout size.
    FitReadouts();
}

void frmQuantavo::FitReadouts() {
    for (QLineEdit* box : {txtInput_, txtResult_}) {
        FitFontToText(*box, readoutPoints_);
    }
}

void frmQuantavo::SetTopmost(bool on) { platform::SetWindowTopmost(*this, on); }

QColor frmQuantavo::ReadoutForeColor() const { return txtInput_->palette().color(QPalette::Active, QPalette::Text); }
QColor frmQuantavo::ReadoutBackColor() const { return txtInput_->palette().color(QPalette::Active, QPalette::Base); }

void frmQuantavo::ApplyReadout(const QColor& fore, const QColor& back, bool bold) {
    SetReadoutColors(*txtInput_, fore, back);
    SetReadoutColors(*txtResult_, fore, back);
    // The compact layout shows the boxes without bold whatever is preferred; cmdShrink_Click
    // brings the preference back.
    SetBoxesBold(bold && !compact_);
    if (calc_) {
        calc_->SetDisplayColors(fore, back);
    }
}

bool frmQuantavo::ResultIsEmpty() const { return txtResult_->text().isEmpty(); }

// ---- layouts ----

void frmQuantavo::cmdShrink_Click(ShrinkButton button) {
    ApplyLayout(button == ShrinkButton::Compact);
    // Coming back, the boxes take the bold preference again.
    SetBoxesBold(!compact_ && committed_.Bold());
}

// ---- menus ----

void frmQuantavo::mnuConvType_Click(ConvTypeItem item) {
    switch (item) {
    case ConvTypeItem::ConversionType: ShowConvTypeDialog(); break;
    case ConvTypeItem::UserDefinedDataSetup: ShowUDDataDialog(); break;
    case ConvTypeItem::Exit: close(); break;
    default: break;
    }
}

void frmQuantavo::mnuEdit_Click(EditItem item) {
    switch (item) {
    case EditItem::CopyResult: CopyToClipboard(*txtResult_); break;
    case EditItem::CopyInput: CopyToClipboard(*txtInput_); break;
    case EditItem::PasteToInput: PasteToInput(); break;
    case EditItem::Delete: Clear(); break;
    case EditItem::SaveResults: SaveResultsToLog(); break;
    default: break;
    }
}

void frmQuantavo::mnuView_Click(ViewItem item) {
    switch (item) {
    case ViewItem::SwapUnitTypes: Swap(); break;
    case ViewItem::Shrink: cmdShrink_Click(ShrinkButton::Compact); break;
    case ViewItem::ResultsWindow: results_.ShowResultsWindow(); break;
    default: break;
    }
}

// Check items have toggled their mark before their handler runs.
void frmQuantavo::mnuOption_Click(OptionItem item) {
    switch (item) {
    case OptionItem::SaveSettingsNow: PrivINIWrite(); break;
    case OptionItem::Preferences: ShowPrefsDialog(); break;
    case OptionItem::AlwaysOnTop: ToggleAlwaysOnTop(); break;
    // SaveSettingsOnExit has nothing to run: its mark is the setting itself and is read when the
    // program ends.
    default: break;
    }
}

void frmQuantavo::mnuTools_Click(ToolsItem item) {
    switch (item) {
    case ToolsItem::QuantavoCalculator: ToggleCalculator(); break;
    case ToolsItem::WindowsCalculator: StartWindowsCalculator(calculator_, messages_); break;
    }
}

void frmQuantavo::mnuHelp_Click(HelpItem item) {
    switch (item) {
    case HelpItem::Contents: help_.HelpContext(kHelpContents); break;
    case HelpItem::SearchForHelpOn: help_.HelpSearch(); break;
    case HelpItem::HowToUseHelp: help_.HelpOnHelp(); break;
    case HelpItem::AboutQuantavo: ShowAboutBox(); break;
    default: break;
    }
}

void frmQuantavo::mnuPopInput_Click(PopInputItem item) {
    switch (item) {
    case PopInputItem::CopyInput: mnuEdit_Click(EditItem::CopyInput); break;
    case PopInputItem::Paste: mnuEdit_Click(EditItem::PasteToInput); break;
    // click() goes through the button, so the command does nothing while the button is disabled.
    case PopInputItem::Convert: cmdConvert_->click(); break;
    case PopInputItem::ClearConverter: cmdClear_->click(); break;
    case PopInputItem::SwapUnitTypes: SwapFromPopUp(); break;
    case PopInputItem::Calculator: MenuItem(ToolsItem::QuantavoCalculator)->trigger(); break;
    default: break;
    }
}

void frmQuantavo::mnuPopResult_Click(PopResultItem item) {
    switch (item) {
    case PopResultItem::CopyResult: mnuEdit_Click(EditItem::CopyResult); break;
    case PopResultItem::Convert: cmdConvert_->click(); break;
    case PopResultItem::ClearConverter: cmdClear_->click(); break;
    case PopResultItem::SwapUnitTypes: SwapFromPopUp(); break;
    case PopResultItem::Calculator: MenuItem(ToolsItem::QuantavoCalculator)->trigger(); break;
    default: break;
    }
}

void frmQuantavo::SwapFromPopUp() {
    txtResult_->setEnabled(true);
    cmdSwap_->click();
}

void frmQuantavo::ToggleAlwaysOnTop() {
    const bool on = AlwaysOnTop();
    SetTopmost(on);
    coordination_.AlwaysOnTopChanged(on);
}

void frmQuantavo::CopyToClipboard(const QLineEdit& box) { clipboard_.SetText(box.text().toStdString()); }

void frmQuantavo::PasteToInput() {
    // The decimal mark is brought to a point before the number test, and the box gets this same
    // text. A number just fills the box; no conversion is started. Anything else beeps, shows the
    // message and leaves the box empty, so the former input goes too.
    const std::string text = platform::WithDecimalPoint(QString::fromStdString(clipboard_.Text())).toStdString();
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
    const AppendOutcome outcome = results_.AppendConversionToResults(
        {InputText(), SelectedUnitName(kFromList), ResultText(), SelectedUnitName(kToList)});
    // An empty box sends the user back to the input, a saved result on to Clear; for other
    // outcomes the focus stays.
    if (outcome == AppendOutcome::BoxEmpty) {
        MoveFocus(txtInput_);
    } else if (outcome == AppendOutcome::Appended) {
        MoveFocus(cmdClear_);
    }
}

dfrmConvType& frmQuantavo::ConvTypeDialog() {
    if (!convType_) {
        // Made at the first opening and kept. Without the host attached, Confirm would close the
        // dialog and load nothing.
        convType_ = std::make_unique<dfrmConvType>(catalogue_, coordination_, help_);
        convType_->AttachHost(*this);
    }
    return *convType_;
}

// While hidden the dialog holds what it would show: the committed state, the read-out colours.
dfrmPrefs& frmQuantavo::PrefsDialog() {
    if (!prefs_) {
        prefs_ = std::make_unique<dfrmPrefs>(conversion_, committed_, coordination_, help_);
        prefs_->AttachHost(*this);
        prefs_->SetSampleColors(ReadoutForeColor(), ReadoutBackColor());
        prefs_->SetSampleBold(committed_.Bold());
        prefs_->SetClearChecks(committed_.ClearOnUnitChange() ? 1 : 0, committed_.ClearOnUnitSwap() ? 1 : 0);
        prefs_->SelectFormat(committed_.AccuracyIndex());
    }
    return *prefs_;
}

void frmQuantavo::ShowConvTypeDialog() { ConvTypeDialog().ShowModal(); }
void frmQuantavo::ShowPrefsDialog() { PrefsDialog().ShowModal(); }

// Made for each opening (it starts from the stored state every time), so start-up never pays
// for it.
void frmQuantavo::ShowUDDataDialog() {
    UserDefinedStorage storage(settings_, messages_);
    dfrmUDData dialog({storage, catalogue_, messages_}, coordination_, help_);
    dialog.AttachHost(*this);
    dialog.ShowModal();
}

// Created on first use and discarded when closed, so start-up builds nothing of it.
void frmQuantavo::ToggleCalculator() {
    QAction* item = MenuItem(ToolsItem::QuantavoCalculator);
    // An open calculator is closed, not hidden. Its unloaded signal, handled below, forgets the
    // pointer and clears the mark, so nothing is reset here.
    if (calc_) {
        calc_->close();
        return;
    }
    calc_ = new frmCalc(*this, *this, messages_, help_, clipboard_, this);
    connect(calc_, &frmCalc::unloaded, this, [this, item] {
        calc_ = nullptr;  // on its way out; a new opening starts afresh
        item->setChecked(false);
    });
    calc_->PlaceUnder(*this);
    calc_->show();
    item->setChecked(true);
}

frmCalc* frmQuantavo::Calculator() const { return calc_.data(); }

void frmQuantavo::ShowAboutBox() {
    frmAbout about(systemFacts_, coordination_, help_, this);
    about.AttachHost(*this);
    about.ShowModal();
}

void frmQuantavo::ReceiveCalculatorValue(const std::string& text) {
    txtInput_->setText(QString::fromStdString(text));
    DoCalc();
    // Saved here as well because the converter may not be the active window: Activated empties the
    // boxes and restores the saved input, and would otherwise bring back the number from before
    // the calculator was used.
    catalogue_.State().SaveInput(InputText(), catalogue_.State().CurrentConvType());
}

void frmQuantavo::ClearForCalculator() {
    coordination_.CalculatorClearedConverter();
    EmptyBoxes();
}

// Works through the preferences dialog without showing it: choosing the format and pressing OK
// commits it as the user's own OK would. PrefsDialog fills a new dialog with the committed state
// first, so the other preferences are confirmed as they stand.
void frmQuantavo::ApplyAccuracyShortcut(int index) {
    dfrmPrefs& prefs = PrefsDialog();
    prefs.SelectFormat(index);
    prefs.cmdOK_Click(DialogButton::OK);
}

// ---- events ----

void frmQuantavo::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // menus_ is null while the constructor is still making controls, and ApplyLayout needs it.
    if (event->type() == QEvent::FontChange && menus_ != nullptr) {
        ApplyLayout(compact_);  // the desktop font changed under the running window
        return;
    }
    // Once closing has begun, losing or gaining activation must neither store input nor reload
    // lists.
    if (event->type() != QEvent::ActivationChange || closing_) {
        return;
    }
    // A message box is no window of the program's own: leaving for one and coming back from it
    // is not a switch of windows. (Its caller often changes the boxes after it; bringing the
    // saved input back would undo that, or repeat the conversion that raised the box, forever.)
    if (isActiveWindow()) {
        // Clears the mark while reading it, so just the one return from the message box is skipped
        // and the next activation counts again.
        if (!std::exchange(awayForMessageBox_, false)) {
            Activated();
        }
    } else if (qobject_cast<QMessageBox*>(QApplication::activeWindow()) != nullptr) {
        // activeWindow() is null when the user has gone to another program, so that departure
        // takes the branch below and stores the input.
        awayForMessageBox_ = true;
    } else {
        Deactivated();
    }
}

void frmQuantavo::Deactivated() { catalogue_.State().SaveInput(InputText(), catalogue_.State().CurrentConvType()); }

void frmQuantavo::Activated() {
    coordination_.ConverterWindowActivated();
    // Changed user-defined data reloads the lists and stops there: the saved input is not put back
    // into the boxes, and a pending clear stays pending.
    if (catalogue_.UDDataChanged()) {
        LoadConversionType(catalogue_.State().CurrentConvType());
        return;
    }
    // Loading the type empties both boxes, which is why the input has to be put back afterwards.
    LoadConversionType(catalogue_.State().CurrentConvType());
    // A pending clear wins over the saved input, and is reported done after it has been carried
    // out.
    if (coordination_.ClearPending()) {
        txtInput_->clear();
        DoCalc();
        coordination_.PendingClearDone();
    } else if (const auto saved = catalogue_.State().SavedInputFor(catalogue_.State().CurrentConvType())) {
        txtInput_->setText(QString::fromStdString(*saved));
        DoCalc();
    }
}

void frmQuantavo::closeEvent(QCloseEvent* event) {
    // A close event that arrives after the shutdown has begun is accepted without asking about the
    // results or saving a second time.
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
    const auto answer = results_.QuerySaveResults();
    // Cancel keeps the window and No closes it. Yes closes it if SaveResults succeeds; the order
    // of the tests makes sure nothing is saved for any other answer.
    const bool closes = answer != platform::MessageResult::Cancel &&
                        (answer != platform::MessageResult::Yes || results_.SaveResults());
    results_.SetMainWindowAsked();
    return closes;
}

void frmQuantavo::CloseSecondStage() {
    // Set before anything else: hiding and discarding windows can change the activation, and
    // changeEvent would otherwise reload the lists during the shutdown.
    closing_ = true;
    results_.DiscardResultsWindow();
    help_.HelpQuit();
    if (SaveSettingsOnExit()) {
        PrivINIWrite();
    }
    // The kept dialogs were made without a parent, so they do not go away with this window and are
    // hidden here.
    if (prefs_) {
        prefs_->hide();
    }
    if (convType_) {
        convType_->hide();
    }
    emit programEnded();
}

void frmQuantavo::RunKeyCommand(const KeyShortcut& shortcut) {
    switch (shortcut.command) {
    case KeyCommand::Accuracy: ApplyAccuracyShortcut(shortcut.accuracyIndex); break;
    case KeyCommand::Clear: Clear(); break;
    case KeyCommand::Swap: mnuView_Click(ViewItem::SwapUnitTypes); break;
    case KeyCommand::CopyResult: mnuEdit_Click(EditItem::CopyResult); break;
    case KeyCommand::CopyInput: mnuEdit_Click(EditItem::CopyInput); break;
    case KeyCommand::Paste: mnuEdit_Click(EditItem::PasteToInput); break;
    }
}

// With the focus on Clear, Enter pressed next empties the converter.
void frmQuantavo::ConvertFromInput() {
    DoCalc();
    MoveFocus(cmdClear_);
}

bool frmQuantavo::TemperatureIsCurrent() const { return catalogue_.State().CurrentConvType() == ConvType::Temperature; }
void frmQuantavo::Beep() { messages_.Beep(); }
void frmQuantavo::ShowHelpContext(int context) { help_.HelpContext(context); }

}  // namespace quantavo
