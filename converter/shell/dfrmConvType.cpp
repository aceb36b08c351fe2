// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/dfrmConvType.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "converter/system/qt/AccessKeys.h"

namespace quantavo {

namespace {

// Builds the dialog from a table of radio buttons and turns the user's choice into a call on the
// host window. A button's place in optConvType_ is its type number, whatever its place on the
// screen. showEvent marks a new showing; the first activation after it selects the current type
// and puts in the user-defined names. OK, or a double-click on an option, leads to Confirm, which
// loads the checked type through host_ and then hides the dialog. The options are placed in twips.
constexpr DialogFrame kFrame{"dfrmConvType", "Conversion Types", 6315, 4110, 5230};
constexpr int kLeftColumn = 210;
constexpr int kRightColumn = 2415;
constexpr int kOptionHeight = 255;

struct OptionPlace {
    int index;
    const char* caption;  // empty for the user-defined slots: their captions change
    int left;
    int top;
    int width;
};

// Two columns in alphabetical order of the built-in names; the user-defined slots at the bottom
// of the right column.
constexpr OptionPlace kOptions[] = {
    {5, "A&ngle", kLeftColumn, 315, 1800},
    {1, "&Area", kLeftColumn, 630, 1800},
    {8, "&Density", kLeftColumn, 945, 1800},
    {11, "&Energy", kLeftColumn, 1260, 1800},
    {13, "Flo&w (Mass/Time)", kLeftColumn, 1575, 2010},
    {14, "Flow (Volume/Time)", kLeftColumn, 1890, 2175},
    {7, "&Force", kLeftColumn, 2205, 1800},
    {0, "&Linear", kLeftColumn, 2520, 1800},
    {3, "Ma&ss", kLeftColumn, 2835, 1905},
    {19, "&Power", kLeftColumn, 3150, 1800},
    {12, "&Pressure", kLeftColumn, 3465, 1800},
    {4, "&Temperature", kRightColumn, 315, 1800},
    {9, "Ti&me", kRightColumn, 630, 1800},
    {10, "T&orque", kRightColumn, 945, 1800},
    {6, "Velo&city", kRightColumn, 1260, 1800},
    {2, "&Volume", kRightColumn, 1575, 2175},
    {15, "", kRightColumn, 2520, 2175},
    {16, "", kRightColumn, 2835, 2175},
    {17, "", kRightColumn, 3150, 2175},
    {18, "", kRightColumn, 3465, 2175},
};

// cmdOK_ takes the buttons over in this order and is indexed by DialogButton, so the rows must
// keep that order, and there is room for three.
constexpr platform::ButtonRow kButtons[] = {{"OK", 210}, {"Cancel", 630}, {"&Help", 1050}};

void SetCaption(QAbstractButton& button, const QString& caption) {
    button.setText(caption);
    button.setAccessibleName(platform::WithoutAccessKeys(caption));
}

// Slots count from 0 but captions from 1: slot 0 shows as UD #1.
QString PlaceholderCaption(int slot) { return QStringLiteral("UD #%1").arg(slot + 1); }

// A user-defined name may be longer than its button: the button grows up to the frame's edge,
// and a name that still does not fit ends in an ellipsis, whole in its tool tip and spoken name.
void ShowUserDefinedName(QRadioButton& option, const QString& name) {
    // The whole name goes in first, since sizeHint() measures the current text: a name cut at an
    // earlier showing would otherwise be taken for the wanted width.
    SetCaption(option, name);
    const int room = option.parentWidget()->contentsRect().right() + 1 - option.x();
    const int wanted = option.sizeHint().width();
    // The button may grow but not shrink, and std::max keeps the upper bound from falling below
    // the lower one, which std::clamp requires. With a width of 145, room for 160 and 200 wanted,
    // it becomes 160 wide and the name is cut below.
    option.resize(std::clamp(wanted, option.width(), std::max(room, option.width())), option.height());
    if (wanted <= option.width()) {
        option.setToolTip(QString());
        return;
    }
    const QFontMetrics metrics = option.fontMetrics();
    // What sizeHint() adds to the text is the round mark and its spacing: 200 wanted for a text of
    // 175 leaves 25, so a button 160 wide has 135 for the name.
    const int indicator = wanted - metrics.horizontalAdvance(name);
    option.setText(metrics.elidedText(name, Qt::ElideRight, option.width() - indicator));
    option.setToolTip(name);
}

}  // namespace

dfrmConvType::dfrmConvType(const Catalogue& catalogue, WindowCoordination& coordination, platform::IHelp& help,
                           QWidget* parent)
    : ConverterDialog(kFrame, coordination, help, parent), catalogue_(catalogue) {
    BuildControls();
}

void dfrmConvType::BuildControls() {
    auto* frame = new QGroupBox(QStringLiteral("Select Conversion Type "), this);
    frame->setObjectName(QStringLiteral("fraConvType"));
    frame->setAccessibleName(frame->title().trimmed());
    platform::PlaceInTwips(*frame, 105, 105, 4845, 3900);

    auto* label = new QLabel(QStringLiteral("User-Defined Types:"), frame);
    label->setObjectName(QStringLiteral("lblUDTypes"));
    label->setAccessibleName(label->text());
    QFont underlined = label->font();
    underlined.setUnderline(true);
    label->setFont(underlined);
    platform::PlaceInTwips(*label, 2415, 2205, 1935, 255);

    for (const OptionPlace& place : kOptions) {
        auto* option = new QRadioButton(frame);
        option->setObjectName(QStringLiteral("optConvType%1").arg(place.index));
        const bool userDefined = IsUserDefinedType(place.index);
        // The stored names are not read here; the placeholders stand until OnActivated replaces
        // them.
        SetCaption(*option, userDefined ? PlaceholderCaption(place.index - kFirstUserDefinedType)
                                        : QString::fromLatin1(place.caption));
        platform::PlaceInTwips(*option, place.left, place.top, place.width, kOptionHeight);
        option->installEventFilter(this);
        optConvType_.at(static_cast<std::size_t>(place.index)) = option;
    }
    const auto buttons = AddCommandButtons(5040, kButtons);
    std::copy(buttons.begin(), buttons.end(), cmdOK_.begin());
}

void dfrmConvType::Confirm() {
    // Radio buttons in one frame exclude each other, so the first checked one is the choice. With
    // none checked the dialog closes without loading anything.
    for (int type = 0; type < kConvTypeCount; ++type) {
        if (optConvType(type)->isChecked()) {
            if (host_ != nullptr) {
                host_->LoadConversionType(type);
            }
            break;
        }
    }
    HideAndReturnBand(QDialog::Accepted);
}

void dfrmConvType::OnActivated() {
    if (IsConvType(catalogue_.State().CurrentConvType())) {
        optConvType(catalogue_.State().CurrentConvType())->setChecked(true);
    }
    cmdOK_[static_cast<std::size_t>(DialogButton::OK)]->setFocus();
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        ShowUserDefinedName(*optConvType(kFirstUserDefinedType + slot),
                            QString::fromStdString(catalogue_.UDTypeNames().at(static_cast<std::size_t>(slot))));
    }
}

void dfrmConvType::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            coordination_.ConvTypeDialogOpened();
            if (showingStarted_) {
                showingStarted_ = false;
                OnActivated();
            }
        } else {
            coordination_.ConvTypeDialogLeft();
        }
    }
    QDialog::changeEvent(event);
}

void dfrmConvType::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimized window is restored; it
    // is no new showing, and the user's choice must stay.
    if (!event->spontaneous()) {
        showingStarted_ = true;
    }
    QDialog::showEvent(event);
}

bool dfrmConvType::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (option != nullptr && option->isEnabled()) {
            option->setChecked(true);
            cmdOK_Click(DialogButton::OK);
            // The event ends here, so the button does not go on to handle a double-click that has
            // already confirmed the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quantavo
