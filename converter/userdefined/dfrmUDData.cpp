// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/userdefined/dfrmUDData.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "converter/engine/ConvType.h"
#include "converter/engine/SettingsSchema.h"
#include "converter/system/qt/AccessKeys.h"
#include "converter/system/qt/Cp1252Text.h"
#include "converter/system/qt/DecimalComma.h"

namespace quantavo {

namespace {

// Builds the dialog window for the user-defined conversion types and connects it to UDDataEditor,
// which holds all the edited data. User actions follow one path: a handler calls the editor, then
// Sync copies the editor's whole state back into the widgets, so a refused or corrected action
// shows at once. While Sync runs, syncing_ keeps the option buttons and the list from reporting
// its own changes as user actions. The event filter takes mouse presses on the list and keys in
// the row fields before the widgets see them.
constexpr DialogFrame kFrame{"dfrmUDData", "User-Defined Conversion Data", 9090, 5565, kUDDataHelpTopic};

// Positions are in twips and indexed by slot, so both arrays need an entry for every user-defined
// type.
constexpr int kSlotOptionTops[] = {345, 765, 1185, 1575};
constexpr int kSlotNameTops[] = {315, 735, 1155, 1575};
// This array and the two after it are indexed by EditField: name, factor, abbreviation.
constexpr int kRowFieldLefts[] = {105, 2625, 5145};
constexpr const char* kRowFieldLabels[] = {"Edit Unit &Type:", "Edit Unit &Factor:", "Edit Unit A&bbreviation:"};
constexpr const char* kRowFieldNames[] = {"Unit name", "Unit factor", "Unit abbreviation"};
constexpr int kListTabStops[] = {27, 54, 81};
constexpr const char* kHelpLabel =
    "For help setting up your own user-defined conversion types, press the F1 key or click on the Help button "
    "for full details.";

constexpr int kButtonLeft = 7770;
constexpr int kButtonWidth = 1170;
constexpr int kButtonHeight = 330;
// The button's index is cast to SaveButton, so the entries must keep the order of that enum;
// kRowButtons depends on RowButton in the same way.
constexpr platform::ButtonRow kSaveButtons[] = {{"&Save", 210}, {"&Cancel", 630}, {"C&lose", 1050}, {"&Help", 1470}};
constexpr platform::ButtonRow kRowButtons[] = {{"&Update", 2625}, {"&Add", 3045},     {"&Insert", 3465},
                                               {"&Delete", 3885}, {"Move U&p", 4515}, {"Move Do&wn", 4935}};

// The system font's average character width, 1/12 inch: what the platform calls the
// horizontal dialog base unit.
int DialogBaseUnit() { return platform::TwipsToPixels(120); }

// Reads the text as UTF-8, which is also what the toStdString calls produce when typed text goes
// to the editor.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The fields of an entry as a screen reader should say them.
QString SpokenEntry(const QString& entry) {
    return entry.split(QLatin1Char(kEditorFieldSeparator)).join(QStringLiteral(", "));
}

// Draws an entry's tab-separated fields at the list's tab stops; a field too long for its
// column ends in an ellipsis (the whole entry is the item's tool tip).
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(const std::array<int, 3>& stops, QObject* parent) : QStyledItemDelegate(parent), stops_(stops) {}

    // Works in two passes: the style draws the item without its text, which keeps the usual
    // selection and focus look, and the fields are then drawn one by one on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        const QStringList fields = background.text.split(QLatin1Char(kEditorFieldSeparator));
        // Emptied so that the style does not draw the whole entry underneath the separate fields.
        background.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &background, widget);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int gap = option.fontMetrics.averageCharWidth();
        // Field 0 starts at the left edge and field n at stop n - 1. Each ends one average
        // character before the next stop, except the last, which runs to the right edge. With
        // three fields the third stop is not used.
        for (int field = 0; field < fields.size(); ++field) {
            const int left = text.left() + (field == 0 ? 0 : stops_.at(static_cast<std::size_t>(field - 1)));
            // A fourth field also counts as last because no stop is left to end it; the break
            // below then keeps stops_.at() within its three entries.
            const bool last = field == fields.size() - 1 || field >= static_cast<int>(stops_.size());
            const int right = last ? text.right() : text.left() + stops_.at(static_cast<std::size_t>(field)) - gap;
            // A narrow list can put the right edge left of the field's start; the width then
            // becomes 0 instead of negative.
            const QRect cell(left, text.top(), std::max(0, right - left), text.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(fields[field], Qt::ElideRight, cell.width()));
            if (last) {
                break;
            }
        }
        painter->restore();
    }

private:
    // A reference because SetTabStops fills the dialog's array only after the delegate has been
    // made.
    const std::array<int, 3>& stops_;
};

// What reaches the factor field other than by its keys: in a decimal-comma locale a pasted
// "12,5" is 12.5.
class FactorValidator : public platform::Cp1252Validator {
public:
    using Cp1252Validator::Cp1252Validator;
    State validate(QString& input, int& position) const override {
        // Changed in place before the base class checks it, so the field receives the text with
        // the point. Keys typed one at a time are converted in FilterFieldKey.
        input = platform::WithDecimalPoint(input);
        return Cp1252Validator::validate(input, position);
    }
};

void Name(QWidget& widget, const QString& objectName, const QString& accessibleName) {
    widget.setObjectName(objectName);
    widget.setAccessibleName(accessibleName);
}

}  // namespace

dfrmUDData::dfrmUDData(const UDDataServices& services, WindowCoordination& coordination, platform::IHelp& help,
                       QWidget* parent)
    : ConverterDialog(kFrame, coordination, help, parent),
      editor_(services),
      catalogue_(services.catalogue),
      messages_(services.messages) {
    // The widgets must exist before Sync, which goes through all of them, and the editor must be
    // open before Sync has a slot and rows to show.
    BuildControls();
    editor_.Open();
    Sync();
}

// BuildButtons comes after the first two because its tab order links their widgets, and
// SetTabStops needs the font of the finished list.
void dfrmUDData::BuildControls() {
    BuildSlotFrame();
    BuildRowFields();
    BuildButtons();
    SetTabStops();
}

void dfrmUDData::BuildSlotFrame() {
    auto* frame = new QGroupBox(QStringLiteral("User-Defined Conversion Types"), this);
    Name(*frame, QStringLiteral("fraConvType"), frame->title());
    platform::PlaceInTwips(*frame, 105, 105, 7470, 2115);
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        auto* option = new QRadioButton(frame);
        Name(*option, QStringLiteral("optConvType%1").arg(slot), QStringLiteral("User-defined type %1").arg(slot + 1));
        platform::PlaceInTwips(*option, 210, kSlotOptionTops[at], 330, 255);
        connect(option, &QRadioButton::toggled, this, [this, slot](bool on) {
            // toggled also fires for the button that goes off, so only the one going on counts. If
            // a failed save keeps the old slot, the Sync that follows checks the old button again.
            if (on && !syncing_) {
                editor_.SelectSlot(slot);
                Sync();
            }
        });
        optConvType_[at] = option;

        auto* name = new platform::Cp1252LineEdit(messages_, frame);
        Name(*name, QStringLiteral("txtConvType%1").arg(slot),
             QStringLiteral("Name of user-defined type %1").arg(slot + 1));
        name->setMaxLength(kUDFieldLength);
        platform::PlaceInTwips(*name, 630, kSlotNameTops[at], 2415, 285);
        // textEdited reports typing but not setText, so Sync can write the editor's version back
        // without a loop: " Mile" is shown as "Mile".
        connect(name, &QLineEdit::textEdited, this, [this, slot](const QString& text) {
            editor_.NameEdited(slot, text.toStdString());
            Sync();
        });
        txtConvType_[at] = name;
    }
    auto* label = new QLabel(QString::fromLatin1(kHelpLabel), frame);
    Name(*label, QStringLiteral("Label1"), label->text());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::PlaceInTwips(*label, 3570, 735, 3375, 645);
    // The desktop's font can need more lines than the box was drawn for: it grows downwards,
    // as far as the frame allows.
    const int room = frame->contentsRect().bottom() - label->y();
    // std::clamp needs the drawn height to fit into room. It does here: the label starts at 735
    // twips and is 645 high, ending at 1380 in a frame of 2115.
    label->resize(label->width(), std::clamp(label->heightForWidth(label->width()), label->height(), room));
}

void dfrmUDData::BuildRowFields() {
    for (int field = 0; field < kEditFieldCount; ++field) {
        const auto at = static_cast<std::size_t>(field);
        auto* label = new QLabel(QString::fromLatin1(kRowFieldLabels[at]), this);
        Name(*label, QStringLiteral("lblEdit%1").arg(field), platform::WithoutAccessKeys(label->text()));
        platform::PlaceInTwips(*label, kRowFieldLefts[at], 2385, 2415, 225);
        auto* edit = new platform::Cp1252LineEdit(messages_, this);
        Name(*edit, QStringLiteral("txtEdit%1").arg(field), QString::fromLatin1(kRowFieldNames[at]));
        // Only the factor is a number; in the other two fields a comma must stay a comma.
        if (field == static_cast<int>(EditField::Factor)) {
            edit->setValidator(new FactorValidator(edit));
        }
        edit->setMaxLength(kUDFieldLength);
        platform::PlaceInTwips(*edit, kRowFieldLefts[at], 2625, 2415, 285);
        // The access key marked by & in the label moves the focus to this field only through the
        // buddy.
        label->setBuddy(edit);
        edit->installEventFilter(this);
        // The editor may store something other than what was typed, such as an empty factor for
        // "05"; Sync then shows the stored text.
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            editor_.FieldEdited(static_cast<EditField>(field), text.toStdString());
            Sync();
        });
        txtEdit_[at] = edit;
    }
    lstUnitData_ = new QListWidget(this);
    Name(*lstUnitData_, QStringLiteral("lstUnitData"), QStringLiteral("Units"));
    lstUnitData_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstUnitData_->setUniformItemSizes(true);
    // The view does not take ownership of a delegate, so the list is made its parent. tabStops_ is
    // filled later by SetTabStops.
    lstUnitData_->setItemDelegate(new TabStopDelegate(tabStops_, lstUnitData_));
    platform::PlaceInTwips(*lstUnitData_, 105, 3045, 7470, 2400);
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss the presses.
    lstUnitData_->viewport()->installEventFilter(this);
    connect(lstUnitData_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item, which is no move by the user. If the
        // editor refuses the move, Sync sets the list back to the old row.
        if (!syncing_ && row >= 0) {
            editor_.MoveToRow(row);  // the keyboard; presses of the mouse are taken before
            Sync();
        }
    });
}

void dfrmUDData::BuildButtons() {
    const auto row = platform::AddButtonColumn(
        *this, {kButtonLeft, kButtonWidth, kButtonHeight, QStringLiteral("cmdUpdate")}, kRowButtons,
        [this](int index) { cmdUpdate_Click(static_cast<RowButton>(index)); });
    std::copy(row.begin(), row.end(), cmdUpdate_.begin());
    const auto save = platform::AddButtonColumn(
        *this, {kButtonLeft, kButtonWidth, kButtonHeight, QStringLiteral("cmdSave")}, kSaveButtons,
        [this](int index) { cmdSave_Click(static_cast<SaveButton>(index)); });
    std::copy(save.begin(), save.end(), cmdSave_.begin());
    // Enter belongs to the row fields (Update) and to the focused button; nothing saves by default.
    platform::PressOnlyTheFocusedButtonOnEnter(*this);
    // The tab order follows the dialog from top to bottom: names, row fields, list, buttons.
    QWidget* previous = nullptr;
    // setTabOrder links two widgets at a time, so each call joins the new widget to the one
    // before; the first call only remembers its widget.
    const auto chain = [&previous](QWidget* next) {
        if (previous != nullptr) {
            setTabOrder(previous, next);
        }
        previous = next;
    };
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        chain(optConvType_[static_cast<std::size_t>(slot)]);
        chain(txtConvType_[static_cast<std::size_t>(slot)]);
    }
    for (QLineEdit* edit : txtEdit_) {
        chain(edit);
    }
    chain(lstUnitData_);
    for (QPushButton* button : cmdUpdate_) {
        chain(button);
    }
    for (QPushButton* button : cmdSave_) {
        chain(button);
    }
}

// Each stop is handed over as value x 2 x a quarter of the dialog base unit, and the list
// counts it in quarters of its own font's average character width.
void dfrmUDData::SetTabStops() {
    // A worked case: if the dialog base unit is 8 pixels and the list's average character 7, the
    // stop 27 is handed over as 27 * 2 * 2 = 108 and becomes 108 * 7 / 4 = 189 pixels. The stops
    // 54 and 81 become 378 and 567.
    const int listUnit = lstUnitData_->fontMetrics().averageCharWidth();
    for (std::size_t stop = 0; stop < tabStops_.size(); ++stop) {
        const int handed = static_cast<int>(kListTabStops[stop] * 2 * (DialogBaseUnit() / 4.0));
        tabStops_[stop] = handed * listUnit / 4;
    }
}

// ---- commands ----

void dfrmUDData::cmdSave_Click(SaveButton button) {
    // Cancel only puts the stored data back and leaves the dialog open. Close and Help return
    // early: CloseDialog calls Sync itself, and Help changes nothing in the editor.
    switch (button) {
    // The result is not needed: after a failure the editor has told the user and still holds the
    // edits, which Sync then shows.
    case SaveButton::Save: editor_.SaveEditorChanges(); break;
    case SaveButton::Cancel: editor_.RevertEditorChanges(); break;
    case SaveButton::Close: CloseDialog(); return;
    case SaveButton::Help: cmdOK_Click(DialogButton::Help); return;
    }
    Sync();
}

void dfrmUDData::cmdUpdate_Click(RowButton button) {
    editor_.cmdUpdate_Click(button);
    Sync();
    // The focus selects the name's text through the event filter, so the user can type straight
    // over "New Unit Type".
    if (button == RowButton::Insert) {
        txtEdit_[0]->setFocus();
    }
}

void dfrmUDData::CloseDialog() {
    const bool closes = editor_.PrepareClose();
    // Needed whether or not the dialog closes, since the question may have saved, reverted or
    // corrected names and rows.
    Sync();
    if (closes) {
        HideAndReturnBand(QDialog::Accepted);
    }
}

// ---- showing the editor's state ----

void dfrmUDData::Sync() {
    // Stays set until the end because setChecked and setCurrentRow below emit signals whose
    // handlers would call the editor again.
    syncing_ = true;
    const int slot = editor_.CurrentSlot();
    for (int s = 0; s < kUserDefinedTypeCount; ++s) {
        const auto at = static_cast<std::size_t>(s);
        // In an exclusive group the checked button cannot be switched off directly; checking the
        // current slot's button is what clears the old one, in whatever order the loop meets them.
        optConvType_[at]->setChecked(s == slot);
        QLineEdit* name = txtConvType_[at];
        // setText moves the caret to the end, so it is called only for a real difference;
        // otherwise typing in the middle of a name would lose its place.
        if (name->text() != Text(editor_.Name(s))) {
            name->setText(Text(editor_.Name(s)));
        }
        // Only the current slot's name can be typed, which fits the editor's name flag, as that
        // covers just this slot.
        name->setEnabled(s == slot);
    }
    SyncList();
    for (int field = 0; field < kEditFieldCount; ++field) {
        QLineEdit* edit = txtEdit_[static_cast<std::size_t>(field)];
        const QString text = Text(editor_.Field(static_cast<EditField>(field)));
        if (edit->text() != text) {
            edit->setText(text);
        }
    }
    for (int button = 0; button < kRowButtonCount; ++button) {
        cmdUpdate_[static_cast<std::size_t>(button)]->setEnabled(
            editor_.RowButtonEnabled(static_cast<RowButton>(button)));
    }
    syncing_ = false;
}

// Call this only from Sync: setCurrentRow at the end emits currentRowChanged, and syncing_ is what
// keeps that from reaching MoveToRow.
void dfrmUDData::SyncList() {
    // The count alone is not enough, because Update and the two Move buttons change rows without
    // changing their number.
    if (shownRevision_ != editor_.RowsRevision() || lstUnitData_->count() != static_cast<int>(editor_.Rows().size())) {
        shownRevision_ = editor_.RowsRevision();
        const QSignalBlocker blocker(lstUnitData_);
        lstUnitData_->clear();
        for (const std::string& row : editor_.Rows()) {
            auto* item = new QListWidgetItem(Text(row), lstUnitData_);
            const QString spoken = SpokenEntry(item->text());
            item->setToolTip(spoken);
            // Without this a screen reader would get the raw entry with its separators.
            item->setData(Qt::AccessibleTextRole, spoken);
        }
    }
    // A rebuilt list has no current row, so the selection is set again here; a selected row of -1
    // leaves none.
    if (lstUnitData_->currentRow() != editor_.SelectedRow()) {
        lstUnitData_->setCurrentRow(editor_.SelectedRow());
    }
}

// ---- keys and presses ----

bool dfrmUDData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstUnitData_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const auto& press = static_cast<QMouseEvent&>(*event);
            // A press below the last row gives row -1, for which MoveToRow keeps the selection.
            editor_.MoveToRow(lstUnitData_->indexAt(press.position().toPoint()).row());
            Sync();
            txtEdit_[0]->setFocus();
            // The press ends here, so the list does not select a row by itself before the editor
            // has agreed to the move.
            return true;
        }
        return false;
    }
    for (int field = 0; field < kEditFieldCount; ++field) {
        QLineEdit* edit = txtEdit_[static_cast<std::size_t>(field)];
        if (watched != edit) {
            continue;
        }
        if (event->type() == QEvent::FocusIn) {
            // After the press that gave the focus, which would place the caret.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            return FilterFieldKey(field, static_cast<QKeyEvent&>(*event));
        }
        return false;
    }
    return ConverterDialog::eventFilter(watched, event);
}

// Returns true when the key is used up and the field must not see it. Enter acts as Update in all
// three fields; the rest of the filter is for the factor alone.
bool dfrmUDData::FilterFieldKey(int field, QKeyEvent& key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        cmdUpdate_Click(RowButton::Update);
        return true;
    }
    // Keys without text, such as the arrows, and Tab and Ctrl shortcuts go to the field as usual;
    // a paste by Ctrl+V is left to FactorValidator.
    if (field != static_cast<int>(EditField::Factor) || key.text().isEmpty() || key.key() == Qt::Key_Tab ||
        key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ControlModifier)) {
        return false;
    }
    const QString typedText = platform::WithDecimalPoint(key.text());
    const QChar typed = typedText.front();
    const bool editingKey = typed.unicode() < 0x20 || typed.unicode() == 0x7F;  // Esc, Delete and the like
    // Backspace goes on to NumericKeyFilter, while the other control characters pass straight to
    // the field.
    if (editingKey && typed != QLatin1Char(kBackspaceKey)) {
        return false;
    }
    // Also protects the cast to char below, which needs exactly one character in the 7-bit range.
    if (typedText.size() != 1 || typed.unicode() > 0x7F) {
        messages_.Beep();
        return true;
    }
    // The same filter as the converter's input box, over the field's whole text; a "0" that
    // replaces a selection gets in and the field then empties.
    QLineEdit& edit = *txtEdit_[static_cast<std::size_t>(field)];
    // Taken from the type currently chosen in the converter, not from the slot being edited here.
    const bool temperature = catalogue_.State().CurrentConvType() == ConvType::Temperature;
    // The filter gets the text as it was before this key. Only Accept goes on; both discard
    // verdicts use the key up, one of them without a sound.
    switch (NumericKeyFilter(static_cast<char>(typed.unicode()), edit.text().toStdString(), temperature, factorKeys_)) {
    case KeyVerdict::Accept: break;
    case KeyVerdict::Discard: return true;
    case KeyVerdict::DiscardWithBeep: messages_.Beep(); return true;
    }
    // An unchanged key is left to the field, which inserts it in the normal way.
    if (typedText == key.text()) {
        return false;
    }
    // insert replaces a selection just as typing does. With "12" in the field and the caret at its
    // end, a typed comma gives "12."; the original key is then used up so that no comma follows.
    edit.insert(typedText);  // the locale's decimal comma types the point
    return true;
}

}  // namespace quantavo
