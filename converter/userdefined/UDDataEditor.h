// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What the user-defined data editor does, without its window: the four names, the rows of the
// slot being edited, the row fields with their committed copies, the three change flags, the
// row buttons and the questions. The window shows this state and forwards the user's actions.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/engine/UserDefinedStorage.h"
#include "platform/MessageBox.h"
#include "converter/system/Settings.h"

namespace quantavo {

// The row buttons cmdUpdate(0..5).
enum class RowButton { Update, Add, Insert, Delete, MoveUp, MoveDown };
inline constexpr int kRowButtonCount = 6;

// The row fields txtEdit(0..2).
enum class EditField { Name, Factor, Abbreviation };
inline constexpr int kEditFieldCount = 3;

// Names and row fields hold at most this many characters when typed.
inline constexpr int kUDFieldLength = 25;

inline constexpr std::string_view kNewRowName = "New Unit Type";
inline constexpr std::string_view kNewRowFactor = "1.000";
inline constexpr std::string_view kNewRowAbbreviation = "New Abbr.";

inline constexpr std::string_view kDeleteErrorTitle = "Delete Error";
inline constexpr std::string_view kDeleteErrorText =
    "The Unit Type selected is the only entry in the Unit Type list and may not be deleted. However, it may be "
    "changed.\n\nSee the Help file for instructions on how to edit the user-defined data values.";
inline constexpr std::string_view kUpdateListTitle = "Update the List?";
inline constexpr std::string_view kUpdateListText =
    "There has been a change made to the data for the current Unit Type. Would you like to update the list with "
    "the change?";
inline constexpr std::string_view kSaveChangesTitle = "Save Changes?";
inline constexpr std::string_view kSaveErrorTitle = "Save Error";
// A row edit whose factor is zero or no number cannot go into the list.
inline constexpr std::string_view kFactorErrorTitle = "Factor Error";
inline constexpr std::string_view kFactorErrorText = "The factor must be a number greater than zero.";
inline constexpr std::string_view kNameErrorTitle = "Name Error";
// Add and Insert on a full list.
inline constexpr std::string_view kRowLimitTitle = "List Full";
std::string RowLimitText();

// "There was a change made to the '<name>' user-defined conversion type. ..."
std::string SaveChangesText(std::string_view committedName);
// Why a save failed, and that nothing of the editor was lost.
std::string SaveErrorText(std::string_view reason);
// "A user-defined conversion type must have a name. The name '<name>' has been kept."
std::string BlankNameText(std::string_view keptName);

// A factor that Update takes: a number greater than zero.
bool IsUsableFactor(std::string_view factor);

struct UDDataServices {
    UserDefinedStorage& storage;
    Catalogue& catalogue;
    platform::IMessageBox& messages;
};

class UDDataEditor {
public:
    explicit UDDataEditor(const UDDataServices& services);

    // The opening steps: flags cleared, names from UDTypeNames(), row buttons reset, slot 0.
    void Open();

    // ---- slots and names ----
    [[nodiscard]] int CurrentSlot() const { return slot_; }
    // The option buttons: asks about unsaved changes, then shows the rows of `slot`.
    // A failed save keeps the current slot.
    void SelectSlot(int slot);
    [[nodiscard]] const std::string& Name(int slot) const { return names_.at(static_cast<std::size_t>(slot)); }
    // A name typed by the user; leading blanks are dropped.
    void NameEdited(int slot, std::string_view text);

    // ---- rows ----
    [[nodiscard]] const std::vector<std::string>& Rows() const { return rows_; }
    // Grows with every change of the rows, so a view can tell when to show them again.
    [[nodiscard]] std::uint64_t RowsRevision() const { return rowsRevision_; }
    [[nodiscard]] int SelectedRow() const { return selected_; }
    // The user moves to `row` (mouse or keyboard): a pending row edit is asked about first.
    void MoveToRow(int row);
    [[nodiscard]] const std::string& Field(EditField field) const {
        return fields_.at(static_cast<std::size_t>(field));
    }
    // A row field typed by the user; leading blanks are dropped, a factor typed with a leading
    // "0" is emptied.
    void FieldEdited(EditField field, std::string_view text);
    [[nodiscard]] bool RowButtonEnabled(RowButton button) const {
        return rowButtons_.at(static_cast<std::size_t>(button));
    }
    void cmdUpdate_Click(RowButton button);

    // ---- commands ----
    // Applies a pending row edit, then stores the slot with all four names; a blank name gets
    // its old one back. False when a pending row edit has a factor that cannot be kept, or when
    // the settings file could not be written: the user is told and the edits stay pending.
    bool SaveEditorChanges();
    // The slot's name and rows as stored.
    void RevertEditorChanges();
    // Before the dialog closes: asks about unsaved changes. False when they could not be saved:
    // the dialog stays open.
    bool PrepareClose();

    [[nodiscard]] bool NameChanged() const { return nameChanged_; }
    [[nodiscard]] bool RowChanged() const { return rowChanged_; }
    [[nodiscard]] bool ListChanged() const { return listChanged_; }

private:
    void ShowSelectedRow();
    void ResetRowButtons();
    void LoadSlot(int slot);
    // False when the user chose Yes and the save failed.
    bool AskSaveChanges();
    void AskUpdateList();
    void Select(int row);
    // A row edit with an empty name or factor is dropped.
    void DropEmptyRowEdit();
    // A pending row edit whose factor is not a number greater than zero stays where it is, and
    // the user is told why; true then.
    bool RefuseUnusableFactor();
    void KeepNamesThatAreNotBlank();
    // A full list takes no more rows, and the user is told why; true then.
    bool RefuseRowPastLimit();
    [[nodiscard]] bool FieldsApplicable() const;
    [[nodiscard]] std::string EntryOfFields(const std::array<std::string, kEditFieldCount>& fields) const;
    void ReplaceEditedRow(const std::array<std::string, kEditFieldCount>& fields);
    void UpdateRowChanged();
    void SetRowEditButtons();
    void RowsChanged() { ++rowsRevision_; }
    [[nodiscard]] bool AnyFlag() const { return nameChanged_ || rowChanged_ || listChanged_; }
    void ClearFlags();

    UserDefinedStorage& storage_;
    Catalogue& catalogue_;
    platform::IMessageBox& messages_;

    int slot_ = 0;
    std::array<std::string, kUserDefinedTypeCount> names_;
    std::array<std::string, kUserDefinedTypeCount> committedNames_;
    std::vector<std::string> rows_;
    std::uint64_t rowsRevision_ = 0;
    int selected_ = -1;
    int editedRow_ = -1;  // the row last shown in the fields
    std::array<std::string, kEditFieldCount> fields_;
    std::array<std::string, kEditFieldCount> committedFields_;
    std::array<bool, kRowButtonCount> rowButtons_{};
    bool nameChanged_ = false;
    bool rowChanged_ = false;
    bool listChanged_ = false;
};

}  // namespace quantavo
