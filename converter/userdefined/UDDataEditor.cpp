// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/userdefined/UDDataEditor.h"

#include <algorithm>
#include <cmath>

#include "converter/engine/SettingsSchema.h"
#include "converter/engine/Fields.h"
#include "converter/engine/NumberText.h"

namespace quantavo {

namespace {

// Keeps a working copy of the user-defined conversion types while they are edited, and decides
// when it replaces the stored data. Open and SelectSlot load a slot's rows; Select copies one row
// into the fields together with a committed copy, and a difference between the two means a row
// edit is pending. Such an edit enters rows_ through cmdUpdate_Click or AskUpdateList, and rows_
// reaches storage only through SaveEditorChanges. Separate flags for name, field and list changes
// decide whether the user must be asked before the slot changes or the dialog closes.
std::string WithoutLeadingBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// A tab or "|" inside a field would split its unit record differently when it is read back.
std::string WithoutSeparators(std::string text) {
    // Both separators go, whichever field is typed: "ft|lb" becomes "ftlb", and the joined entry
    // still splits into three fields.
    std::erase_if(text, [](char c) { return c == kUnitFieldSeparator || c == kEditorFieldSeparator; });
    return text;
}

// The parts follow the order of EditField, because ShowSelectedRow splits an entry back into the
// fields by position.
std::string NewRowEntry() {
    std::string entry(kNewRowName);
    entry += kEditorFieldSeparator;
    entry += kNewRowFactor;
    entry += kEditorFieldSeparator;
    entry += kNewRowAbbreviation;
    return entry;
}

// Only for indexes known to be non-negative: -1, which selected_ and editedRow_ use for no row,
// would become the largest std::size_t.
std::size_t At(int index) { return static_cast<std::size_t>(index); }

}  // namespace

std::string SaveChangesText(std::string_view committedName) {
    std::string text = "There was a change made to the '";
    text += committedName;
    text += "' user-defined conversion type. Do you want to save the change?";
    return text;
}

std::string SaveErrorText(std::string_view reason) {
    std::string text = "The user-defined data could not be saved";
    if (!reason.empty()) {
        text += " (";
        text += reason;
        text += ')';
    }
    text += ". Your changes are still in the editor; please try again.";
    return text;
}

std::string BlankNameText(std::string_view keptName) {
    std::string text = "A user-defined conversion type must have a name. The name '";
    text += keptName;
    text += "' has been kept.";
    return text;
}

std::string RowLimitText() {
    return "A user-defined conversion type holds at most " + std::to_string(UserDefinedStorage::kMaxRows) +
           " units. Delete one before you add another.";
}

// The finite test is needed because infinity is also greater than zero. "0" and "-2" are refused,
// "0.0254" passes.
bool IsUsableFactor(std::string_view factor) {
    const auto value = NumberOfText(factor);
    return value && std::isfinite(*value) && *value > 0.0;
}

// Only references are kept, so the storage, catalogue and message box must outlive the editor; the
// services struct itself need not.
UDDataEditor::UDDataEditor(const UDDataServices& services)
    : storage_(services.storage), catalogue_(services.catalogue), messages_(services.messages) {}

// slot_ is set directly because SelectSlot returns early for the slot that is already current and
// would then load no rows.
void UDDataEditor::Open() {
    ClearFlags();
    names_ = catalogue_.UDTypeNames();
    committedNames_ = names_;
    ResetRowButtons();
    slot_ = 0;
    LoadSlot(0);
    // Once per opening: the message boxes of the editor itself re-activate it, and a reset
    // then would point the converter's warning at the wrong type.
    catalogue_.UDEditorOpened();
}

// ---- slots and names ----

void UDDataEditor::SelectSlot(int slot) {
    // Choosing the current slot again must not reload it, as that would throw away pending edits.
    if (slot == slot_ || slot < 0 || slot >= kUserDefinedTypeCount) {
        return;
    }
    DropEmptyRowEdit();
    nameChanged_ = names_[At(slot_)] != committedNames_[At(slot_)];
    // slot_ must still be the slot being left here: the question, the save and the revert all work
    // on it.
    if (AnyFlag() && !AskSaveChanges()) {
        return;  // the save failed: the user keeps the edits of this slot
    }
    slot_ = slot;
    LoadSlot(slot);
}

// The flag is worked out for the current slot whatever slot was passed, and typing the committed
// name back clears it.
void UDDataEditor::NameEdited(int slot, std::string_view text) {
    names_.at(At(slot)) = WithoutLeadingBlanks(text);
    nameChanged_ = names_[At(slot_)] != committedNames_[At(slot_)];
}

// ---- rows ----

void UDDataEditor::LoadSlot(int slot) {
    // Replaces the rows without asking, so callers settle pending changes first.
    rows_ = storage_.ReadUserDefinedRows(slot);
    RowsChanged();
    Select(0);
}

void UDDataEditor::ShowSelectedRow() {
    if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) {
        return;
    }
    std::vector<std::string> parts;
    SplitFields(rows_[At(selected_)], kEditorFieldSeparator, parts);
    // An entry with fewer than three fields gets empty strings for the rest and extra fields are
    // cut, so the copy fits fields_.
    parts.resize(kEditFieldCount);
    std::copy(parts.begin(), parts.end(), fields_.begin());
    committedFields_ = fields_;
    editedRow_ = selected_;
}

// Showing a row makes the fields equal to their committed copies: no edit is pending.
void UDDataEditor::Select(int row) {
    // std::clamp needs a non-empty list, hence the separate -1. With four rows, a request for row
    // 7 selects row 3.
    selected_ = rows_.empty() ? -1 : std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
    ShowSelectedRow();
    rowChanged_ = false;
    ResetRowButtons();
}

// The pending edit is settled while editedRow_ still points at its row; an unusable factor stops
// the move so that the user can correct it.
void UDDataEditor::MoveToRow(int row) {
    DropEmptyRowEdit();
    if (RefuseUnusableFactor()) {
        return;
    }
    if (rowChanged_) {
        AskUpdateList();
    }
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        row = selected_;  // a press below the last row keeps the selection
    }
    if (row < 0) {
        return;
    }
    // Runs even when the row stays the same, which puts the listed values back over an edit that
    // was dropped or declined.
    Select(row);
}

// A factor typed with a leading "0" is emptied (the key filter keeps a leading zero out of an
// empty field, not out of one whose text was selected). Only an edit of the factor itself
// does that: a stored factor such as "0.0254" survives an edit of its unit's name.
void UDDataEditor::FieldEdited(EditField field, std::string_view text) {
    std::string& edited = fields_.at(At(static_cast<int>(field)));
    // The blanks go before the zero test, so " 05" also counts as a factor with a leading "0".
    edited = WithoutSeparators(WithoutLeadingBlanks(text));
    if (field == EditField::Factor && edited.starts_with('0')) {
        edited.clear();
    }
    UpdateRowChanged();
}

void UDDataEditor::UpdateRowChanged() {
    // Compared with the committed copy instead of set on each keystroke: "1.000" changed to
    // "1.0005" and back leaves no pending edit and enables the other buttons again.
    rowChanged_ = fields_ != committedFields_;
    if (rowChanged_) {
        SetRowEditButtons();
    } else {
        ResetRowButtons();
    }
}

void UDDataEditor::ResetRowButtons() {
    // Buttons whose action would be refused, such as Delete on a single row, stay enabled too;
    // cmdUpdate_Click makes those checks itself.
    rowButtons_.fill(true);
    rowButtons_[At(static_cast<int>(RowButton::Update))] = false;
}

// While a row edit is pending, Update is the only way on.
void UDDataEditor::SetRowEditButtons() {
    rowButtons_.fill(false);
    rowButtons_[At(static_cast<int>(RowButton::Update))] = true;
}

bool UDDataEditor::FieldsApplicable() const {
    return !Field(EditField::Name).empty() && IsUsableFactor(Field(EditField::Factor));
}

// Clears only the flag; the fields keep their text until a row is shown again. Callers run this
// before RefuseUnusableFactor, so an emptied factor is dropped without a message.
void UDDataEditor::DropEmptyRowEdit() {
    if (Field(EditField::Name).empty() || Field(EditField::Factor).empty()) {
        rowChanged_ = false;
    }
}

bool UDDataEditor::RefuseUnusableFactor() {
    if (!rowChanged_ || IsUsableFactor(Field(EditField::Factor))) {
        return false;
    }
    messages_.Beep();
    messages_.Show({std::string(kFactorErrorTitle), std::string(kFactorErrorText), platform::MessageIcon::Exclamation,
                    platform::MessageButtons::OK});
    return true;
}

bool UDDataEditor::RefuseRowPastLimit() {
    if (rows_.size() < static_cast<std::size_t>(UserDefinedStorage::kMaxRows)) {
        return false;
    }
    messages_.Beep();
    messages_.Show({std::string(kRowLimitTitle), RowLimitText(), platform::MessageIcon::Exclamation,
                    platform::MessageButtons::OK});
    return true;
}

// A blank name would show as an option button without a caption.
void UDDataEditor::KeepNamesThatAreNotBlank() {
    // All names are checked, not just the current one, because the save hands over the whole
    // array.
    for (int slot = 0; slot < kUserDefinedTypeCount; ++slot) {
        std::string& name = names_[At(slot)];
        if (!name.empty()) {
            continue;
        }
        // If the committed name is blank as well, the default gets the slot's number counted from
        // 1, so slot 0 becomes number 1.
        name = committedNames_[At(slot)].empty() ? NumberedKey(DefaultOf(Setting::UDConvType), slot + 1)
                                                 : committedNames_[At(slot)];
        messages_.Show({std::string(kNameErrorTitle), BlankNameText(name), platform::MessageIcon::Exclamation,
                        platform::MessageButtons::OK});
    }
}

std::string UDDataEditor::EntryOfFields(const std::array<std::string, kEditFieldCount>& fields) const {
    std::string entry = fields[0];
    entry += kEditorFieldSeparator;
    entry += fields[1];
    entry += kEditorFieldSeparator;
    entry += fields[2];
    return entry;
}

void UDDataEditor::ReplaceEditedRow(const std::array<std::string, kEditFieldCount>& fields) {
    // Covers an editedRow_ of -1, when no row has been shown yet, and one past the end of a list
    // that is now shorter.
    if (editedRow_ < 0 || editedRow_ >= static_cast<int>(rows_.size())) {
        return;
    }
    rows_[At(editedRow_)] = EntryOfFields(fields);
    RowsChanged();
}

// Select comes after the change to rows_ because it limits the index to the new size and reads the
// fields from the new list. A refused action returns before rows_ is touched.
void UDDataEditor::cmdUpdate_Click(RowButton button) {
    DropEmptyRowEdit();
    const int p = selected_;
    const int count = static_cast<int>(rows_.size());
    switch (button) {
    case RowButton::Update:
        if (!FieldsApplicable() || p < 0) {
            return;
        }
        // SaveEditorChanges also comes here with no edit pending; the row is then rebuilt from its
        // own fields.
        rows_[At(p)] = EntryOfFields(fields_);
        RowsChanged();
        Select(p);
        listChanged_ = true;
        break;
    case RowButton::Add:
        if (RefuseRowPastLimit()) {
            return;
        }
        rows_.push_back(NewRowEntry());
        RowsChanged();
        // count was taken before the push, so it is the index of the new last row: with 3 rows
        // before, row 3.
        Select(count);
        listChanged_ = true;
        break;
    case RowButton::Insert:
        if (RefuseRowPastLimit()) {
            return;
        }
        // The new row takes the index of the selected one and pushes it down; with no selection it
        // goes to the front.
        rows_.insert(rows_.begin() + std::max(p, 0), NewRowEntry());
        RowsChanged();
        Select(std::max(p, 0));
        listChanged_ = true;
        break;
    case RowButton::Delete:
        if (count == 1) {
            messages_.Beep();
            messages_.Show({std::string(kDeleteErrorTitle), std::string(kDeleteErrorText),
                            platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
            return;
        }
        if (p < 0) {
            return;
        }
        rows_.erase(rows_.begin() + p);
        RowsChanged();
        // After the erase, index p holds the row that followed. With 4 rows, deleting row 1 keeps
        // 1 selected, while deleting row 3 selects 2.
        Select(p == count - 1 ? p - 1 : p);
        listChanged_ = true;
        break;
    case RowButton::MoveUp:
    case RowButton::MoveDown: {
        // The first row has no target above it (-1) and the last none below it (count), so both
        // moves end without a change.
        const int target = button == RowButton::MoveUp ? p - 1 : p + 1;
        if (p < 0 || target < 0 || target >= count) {
            return;
        }
        std::swap(rows_[At(p)], rows_[At(target)]);
        RowsChanged();
        Select(target);
        listChanged_ = true;
        break;
    }
    }
}

// ---- questions and commands ----

void UDDataEditor::AskUpdateList() {
    // MoveToRow has already refused an unusable factor, so a Yes puts the fields into the list
    // unchecked. After a No the fields still show the edit until MoveToRow selects a row.
    const platform::MessageResult answer = messages_.Show({std::string(kUpdateListTitle), std::string(kUpdateListText),
                                                           platform::MessageIcon::Question,
                                                           platform::MessageButtons::YesNo});
    if (answer == platform::MessageResult::Yes) {
        ReplaceEditedRow(fields_);
        committedFields_ = fields_;
        listChanged_ = true;
    } else {
        ReplaceEditedRow(committedFields_);
    }
    rowChanged_ = false;
    ResetRowButtons();
}

bool UDDataEditor::AskSaveChanges() {
    const platform::MessageResult answer = messages_.Show(
        {std::string(kSaveChangesTitle), SaveChangesText(committedNames_[At(slot_)]), platform::MessageIcon::Question,
         platform::MessageButtons::YesNo});
    if (answer == platform::MessageResult::Yes) {
        return SaveEditorChanges();
    }
    // A No also counts as settled: the stored data is back, so the caller may go on.
    RevertEditorChanges();
    return true;
}

// The row edit is checked before the names are repaired, so a refusal leaves the names as typed.
// The Update step then moves the fields into rows_, which is what gets stored.
bool UDDataEditor::SaveEditorChanges() {
    DropEmptyRowEdit();
    if (RefuseUnusableFactor()) {
        return false;
    }
    KeepNamesThatAreNotBlank();
    cmdUpdate_Click(RowButton::Update);
    if (const auto saved = storage_.SaveUserDefinedType(slot_, names_, rows_, catalogue_); !saved) {
        messages_.Show({std::string(kSaveErrorTitle), SaveErrorText(saved.error().code.message()),
                        platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
        // The Update step has cleared rowChanged_, so this flag is what makes a later close or
        // slot change ask again.
        listChanged_ = true;  // nothing is stored yet
        return false;
    }
    // The names as stored now: another program's renames of the others come in.
    names_ = catalogue_.UDTypeNames();
    committedNames_ = names_;
    ClearFlags();
    return true;
}

void UDDataEditor::RevertEditorChanges() {
    // Only the current slot's name is read back; the other entries of names_ stay as they are.
    names_[At(slot_)] = catalogue_.UDTypeNames()[At(slot_)];
    committedNames_[At(slot_)] = names_[At(slot_)];
    LoadSlot(slot_);
    ClearFlags();
    ResetRowButtons();
}

bool UDDataEditor::PrepareClose() { return !AnyFlag() || AskSaveChanges(); }

void UDDataEditor::ClearFlags() {
    nameChanged_ = false;
    rowChanged_ = false;
    listChanged_ = false;
}

}  // namespace quantavo
