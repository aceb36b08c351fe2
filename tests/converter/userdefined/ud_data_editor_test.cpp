// SPDX-License-Identifier: LicenseRef-Quantavo
// The user-defined data editor without its window: rows, fields, flags, questions and saves
// over an in-memory settings file.
#include "converter/userdefined/UDDataEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/engine/UnitTables.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "converter/system/testing/MemorySettings.h"
#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

using platform::MessageResult::No;
using platform::MessageResult::Yes;

// Drives UDDataEditor through the calls its window would make and checks the rows, fields, flags,
// questions and stored keys that result. The fixture puts editor, catalogue and storage over one
// in-memory settings object, so a saved edit travels down to the settings and can be read back
// there. A change passes through stages: typed text sits in the fields, becomes a row through
// Update, a Yes or a save, and reaches the settings only with a save. Tests preset the settings
// before Open(), and script an answer before the call that asks the question.
const std::string kFreshRow = "Unit0\t1\t#0";
// The row that Add and Insert create. Editor rows hold name, factor and abbreviation separated by
// tabs, while the settings hold the same fields separated by '|'.
const std::string kNewRow = "New Unit Type\t1.000\tNew Abbr.";

class UDEditor : public ::testing::Test {
protected:
    // Members are built in the order they are declared below: settings and messages first, then
    // the storage that uses them, the catalogue over the storage, and the editor over all of
    // these. Reordering the declarations would hand out references to objects that are not built
    // yet.
    UDEditor() : storage(settings, messages), catalogue(storage), editor({storage, catalogue, messages}) {}

    // The catalogue gets its type names from the settings before the editor opens, so presets have
    // to be in place by then to be seen.
    void Open() {
        catalogue.LoadUDTypeNames(settings);
        editor.Open();
    }
    // Records are in the form of the file, with '|' between fields. Preset leaves no entry in
    // settings.log, so a test can still take an empty log as proof that the editor wrote nothing.
    void PresetRows(int slot, const std::vector<std::string>& records) {
        const std::string section = "UserDefConv" + std::to_string(slot);
        settings.Preset(section, "UnitCount", std::to_string(records.size()));
        for (std::size_t row = 0; row < records.size(); ++row) {
            settings.Preset(section, "Unit" + std::to_string(row), records[row]);
        }
    }
    std::string Stored(int slot, const std::string& key) {
        return settings.ReadSetting("UserDefConv" + std::to_string(slot), key, "<none>");
    }
    // The position in the result is the button's RowButton value, which is what the two expected
    // lists below rely on.
    [[nodiscard]] std::vector<bool> RowButtons() const {
        std::vector<bool> enabled;
        for (int button = 0; button < kRowButtonCount; ++button) {
            enabled.push_back(editor.RowButtonEnabled(static_cast<RowButton>(button)));
        }
        return enabled;
    }
    void EditFactor(const std::string& text) { editor.FieldEdited(EditField::Factor, text); }

    testing::MemorySettings settings;
    quantavo::testing::ScriptedMessageBox messages;
    UserDefinedStorage storage;
    Catalogue catalogue;
    UDDataEditor editor;
};

// The two states are exact opposites: at rest the first button is off and the other five are on,
// and while a row is being edited only the first is on.
const std::vector<bool> kRowButtonsAtRest{false, true, true, true, true, true};
const std::vector<bool> kRowButtonsWhileEditing{true, false, false, false, false, false};

TEST_F(UDEditor, AFreshFileShowsTheFirstSlotWithItsDefaultRow) {
    Open();
    EXPECT_EQ(editor.CurrentSlot(), 0);
    // Slots count from 0 and the default names from 1, so slot 3 is "User-Defined #4".
    EXPECT_EQ(editor.Name(0), "User-Defined #1");
    EXPECT_EQ(editor.Name(3), "User-Defined #4");
    EXPECT_EQ(editor.Rows(), std::vector<std::string>{kFreshRow});
    EXPECT_EQ(editor.SelectedRow(), 0);
    EXPECT_EQ(editor.Field(EditField::Name), "Unit0");
    EXPECT_EQ(editor.Field(EditField::Factor), "1");
    EXPECT_EQ(editor.Field(EditField::Abbreviation), "#0");
    EXPECT_EQ(RowButtons(), kRowButtonsAtRest);
    EXPECT_FALSE(editor.NameChanged() || editor.RowChanged() || editor.ListChanged());
}

TEST_F(UDEditor, AddTwiceThenSaveStoresThreeRows) {
    Open();
    editor.cmdUpdate_Click(RowButton::Add);
    editor.cmdUpdate_Click(RowButton::Add);
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{kFreshRow, kNewRow, kNewRow}));
    EXPECT_EQ(editor.SelectedRow(), 2);
    EXPECT_TRUE(editor.ListChanged());
    ASSERT_TRUE(editor.SaveEditorChanges());
    EXPECT_EQ(Stored(0, "UnitCount"), "3");
    EXPECT_EQ(Stored(0, "Unit0"), "Unit0|1|#0");
    EXPECT_EQ(Stored(0, "Unit2"), "New Unit Type|1.000|New Abbr.");
    // Only rows of slot 0 were changed, yet the name of slot 3 is now in the settings: a save also
    // writes names that were not stored before.
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType3", "<none>"), "User-Defined #4");
    EXPECT_FALSE(editor.ListChanged());
}

// What the window saves is what was changed in it: a rename by another program since the
// window opened stays, and the window shows it after the save.
TEST_F(UDEditor, ASaveKeepsARenameByAnotherProgram) {
    settings.Preset("UserDefConvTypes", "UDConvType1", "Mine");
    Open();
    // A preset after Open() plays the other program: the editor and the catalogue still hold
    // "Mine".
    settings.Preset("UserDefConvTypes", "UDConvType1", "Theirs");
    // The factor is typed but Update is not clicked. The save itself takes the pending edit into
    // the row, which is why "Unit0|2|#0" is stored below.
    EditFactor("2");
    ASSERT_TRUE(editor.SaveEditorChanges());
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType1", ""), "Theirs");
    EXPECT_EQ(Stored(0, "Unit0"), "Unit0|2|#0");
    EXPECT_EQ(editor.Name(1), "Theirs");
    EXPECT_EQ(catalogue.UDTypeNames()[1], "Theirs");
}

TEST_F(UDEditor, AFullListTakesNoMoreRows) {
    // The list starts exactly at the limit, so one more row from either button would go over it.
    PresetRows(0, std::vector<std::string>(UserDefinedStorage::kMaxRows, "u|1|"));
    Open();
    for (const RowButton button : {RowButton::Add, RowButton::Insert}) {
        // Clears the earlier box, so that the count of one below holds for each button by itself.
        messages.Reset();
        editor.cmdUpdate_Click(button);
        EXPECT_EQ(editor.Rows().size(), std::size_t{UserDefinedStorage::kMaxRows});
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.Last().title, kRowLimitTitle);
        EXPECT_NE(messages.Last().text.find("32767"), std::string::npos);
    }
    EXPECT_FALSE(editor.ListChanged());
}

TEST_F(UDEditor, AFactorThatStartsWithZeroIsEmptied) {
    Open();
    // The field drops a text that begins with "0" as it is entered, so a factor below one is typed
    // with a leading point, as in ".5".
    EditFactor("0");
    EXPECT_EQ(editor.Field(EditField::Factor), "");
    EditFactor(".5");
    EXPECT_EQ(editor.Field(EditField::Factor), ".5");
    EXPECT_TRUE(editor.RowChanged());
    EXPECT_EQ(RowButtons(), kRowButtonsWhileEditing);
    // Typing the old text back leaves nothing to apply.
    EditFactor("1");
    EXPECT_FALSE(editor.RowChanged());
    EXPECT_EQ(RowButtons(), kRowButtonsAtRest);
}

// Stored factors below one start with "0"; editing their row must not wipe them.
TEST_F(UDEditor, AStoredFactorThatStartsWithZeroSurvivesEditsOfTheOtherFields) {
    PresetRows(0, {"inch|0.0254|in"});
    Open();
    editor.FieldEdited(EditField::Name, "thumb");
    editor.FieldEdited(EditField::Abbreviation, "th");
    EXPECT_EQ(editor.Field(EditField::Factor), "0.0254");
    // Update accepts "0.0254" as it stands. The rule about a leading zero belongs to edits of the
    // factor field, not to the check of the value.
    editor.cmdUpdate_Click(RowButton::Update);
    EXPECT_EQ(editor.Rows().front(), "thumb\t0.0254\tth");
}

TEST_F(UDEditor, LeadingBlanksAndFieldSeparatorsAreDropped) {
    Open();
    // Two leading blanks, one '|' and one tab go, which leaves "furlongxbar". Either separator
    // inside a name would split it into two fields, the '|' in the file and the tab in the
    // editor's rows.
    editor.FieldEdited(EditField::Name, "  furlong|x\tbar");
    editor.NameEdited(0, "   Lengths");
    EXPECT_EQ(editor.Field(EditField::Name), "furlongxbar");
    EXPECT_EQ(editor.Name(0), "Lengths");
    EXPECT_TRUE(editor.NameChanged());
}

// An edit in a field that is not the last one typed still counts as an edit.
TEST_F(UDEditor, ARowStaysChangedWhileAnyFieldDiffers) {
    Open();
    editor.FieldEdited(EditField::Name, "furlong");
    // "#0" is the stored abbreviation, so this last edit changes nothing by itself. Comparing only
    // the field typed last would clear the flag and lose the new name.
    editor.FieldEdited(EditField::Abbreviation, "#0");
    EXPECT_TRUE(editor.RowChanged());
}

// One factor text and whether Update takes it. The name becomes part of the test's name.
struct FactorCase {
    const char* name;
    const char* factor;
    bool applied;
};

class UDEditorFactor : public UDEditor, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(UDEditorFactor, UpdateTakesOnlyAPositiveNumber) {
    Open();
    // The name changes too, so a refused case also shows that Update takes a row whole or not at
    // all: "furlong" must not get in without its factor.
    editor.FieldEdited(EditField::Name, "furlong");
    EditFactor(GetParam().factor);
    editor.cmdUpdate_Click(RowButton::Update);
    if (GetParam().applied) {
        // The factor is kept as the text that was typed: "2.54e-2" is not rewritten as 0.0254.
        EXPECT_EQ(editor.Rows().front(), std::string("furlong\t") + GetParam().factor + "\t#0");
        EXPECT_TRUE(editor.ListChanged());
        EXPECT_EQ(RowButtons(), kRowButtonsAtRest);
    } else {
        EXPECT_EQ(editor.Rows().front(), kFreshRow);
        EXPECT_FALSE(editor.ListChanged());
        EXPECT_EQ(editor.Field(EditField::Factor), GetParam().factor);  // the user's text stays
    }
}

// Zero is written ".0" because the field would empty a plain "0", which is the first case again.
// "1e999" has the form of a number but lies beyond the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Factors, UDEditorFactor,
                         ::testing::Values(FactorCase{"empty", "", false}, FactorCase{"lone_point", ".", false},
                                           FactorCase{"lone_minus", "-", false}, FactorCase{"negative", "-2", false},
                                           FactorCase{"zero", ".0", false}, FactorCase{"pasted_words", "abc", false},
                                           FactorCase{"beyond_double_range", "1e999", false},
                                           FactorCase{"point_five", ".5", true},
                                           FactorCase{"exponent", "2.54e-2", true}),
                         testing::CaseName());

TEST_F(UDEditor, AnEmptyNameIsRefusedByUpdate) {
    Open();
    // Leading blanks are dropped, so three blanks leave an empty name.
    editor.FieldEdited(EditField::Name, "   ");
    editor.cmdUpdate_Click(RowButton::Update);
    EXPECT_EQ(editor.Rows().front(), kFreshRow);
}

TEST_F(UDEditor, MovingToAnotherRowAsksAboutTheChangeAndYesKeepsIt) {
    PresetRows(0, {"inch|0.0254|in", "foot|0.3048|ft"});
    Open();
    EditFactor("2.5");
    messages.Answer(platform::MessageResult::Yes);
    editor.MoveToRow(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Update the List?");
    EXPECT_EQ(messages.Last().text, kUpdateListText);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Question);
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::YesNo);
    // Yes puts the edit into row 0 before the selection moves to row 1. This changes the editor's
    // list only, and ListChanged() shows that a save is still due.
    EXPECT_EQ(editor.Rows()[0], "inch\t2.5\tin");
    EXPECT_EQ(editor.SelectedRow(), 1);
    EXPECT_EQ(editor.Field(EditField::Name), "foot");
    EXPECT_TRUE(editor.ListChanged());
    // The question on closing stores it.
    messages.Answer(platform::MessageResult::Yes);
    ASSERT_TRUE(editor.PrepareClose());
    EXPECT_EQ(Stored(0, "Unit0"), "inch|2.5|in");
}

TEST_F(UDEditor, NoToTheUpdateQuestionRestoresTheOldRow) {
    PresetRows(0, {"inch|0.0254|in", "foot|0.3048|ft"});
    Open();
    EditFactor("2.5");
    messages.Answer(platform::MessageResult::No);
    editor.MoveToRow(1);
    EXPECT_EQ(editor.Rows()[0], "inch\t0.0254\tin");
    // No gives up the edit, not the move: row 1 is selected and the buttons are back at rest.
    EXPECT_EQ(editor.SelectedRow(), 1);
    EXPECT_FALSE(editor.RowChanged());
    EXPECT_FALSE(editor.ListChanged());
    EXPECT_EQ(RowButtons(), kRowButtonsAtRest);
}

// The Part's rule for a row edit with an empty name or factor: it goes without a question.
TEST_F(UDEditor, ARowEditWithAnEmptyFieldIsDroppedWithoutAQuestion) {
    PresetRows(0, {"inch|0.0254|in", "foot|0.3048|ft"});
    Open();
    // The abbreviation is changed as well, so the test shows that the whole edit goes, including
    // the field that was usable.
    editor.FieldEdited(EditField::Abbreviation, "thumb");
    EditFactor("");
    editor.MoveToRow(1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(editor.Rows()[0], "inch\t0.0254\tin");
    EXPECT_EQ(editor.SelectedRow(), 1);
}

// Starts each case with an unusable factor typed into row 0 of slot 0, and with a second row and a
// second slot to move to. The texts are not empty, because an empty factor is dropped silently, as
// in the test above.
class UDEditorUnusableFactor : public UDEditor, public ::testing::WithParamInterface<testing::NamedText> {
protected:
    void SetUp() override {
        PresetRows(0, {"inch|0.0254|in", "foot|0.3048|ft"});
        PresetRows(1, {"a|1|a"});
        Open();
        EditFactor(std::string(GetParam().text));
    }
    // Checks that an attempt to leave was stopped: the error box came last, slot and row are the
    // same, the typed text is still in its field, and the row in the list is unchanged. It looks
    // at the last box only, so it also fits after a question that came first.
    void ExpectEditKept() {
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.events.back(), "box:Factor Error");
        EXPECT_EQ(messages.Last().text, "The factor must be a number greater than zero.");
        EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::OK);
        EXPECT_EQ(editor.CurrentSlot(), 0);
        EXPECT_EQ(editor.SelectedRow(), 0);
        EXPECT_EQ(editor.Field(EditField::Factor), GetParam().text);
        EXPECT_TRUE(editor.RowChanged());
        EXPECT_EQ(RowButtons(), kRowButtonsWhileEditing);
        EXPECT_EQ(editor.Rows()[0], "inch\t0.0254\tin");
    }
};

// Leaving the row would lose the edit without a word: the user is told why it cannot be kept.
TEST_P(UDEditorUnusableFactor, MovingToAnotherRowKeepsTheRowAndSaysWhy) {
    editor.MoveToRow(1);
    ExpectEditKept();
    // One box means that the factor is checked before "Update the List?" is asked; a Yes could not
    // be carried out anyway.
    EXPECT_EQ(messages.shown.size(), 1u);
    // Put right, the edit goes on as any other.
    EditFactor("2.5");
    messages.Answer(platform::MessageResult::Yes);
    editor.MoveToRow(1);
    EXPECT_EQ(messages.Last().title, "Update the List?");
    EXPECT_EQ(editor.Rows()[0], "inch\t2.5\tin");
    EXPECT_EQ(editor.SelectedRow(), 1);
}

TEST_P(UDEditorUnusableFactor, SavingSwitchingAndClosingKeepTheEditUnsaved) {
    // A direct save asks no question, so no answer is scripted. Switching and closing ask first,
    // and their Yes then runs into the same factor error.
    EXPECT_FALSE(editor.SaveEditorChanges());
    ExpectEditKept();
    messages.Answer(platform::MessageResult::Yes);
    editor.SelectSlot(1);
    ExpectEditKept();
    messages.Answer(platform::MessageResult::Yes);
    EXPECT_FALSE(editor.PrepareClose());
    ExpectEditKept();
    // None of the three attempts wrote anything, not even the names, so the row is checked before
    // the settings are touched.
    EXPECT_TRUE(settings.log.empty());
    // No to the question gives the edit up, as the user chose.
    messages.Answer(platform::MessageResult::No);
    EXPECT_TRUE(editor.PrepareClose());
    EXPECT_EQ(editor.Field(EditField::Factor), "0.0254");
}

INSTANTIATE_TEST_SUITE_P(Factors, UDEditorUnusableFactor,
                         ::testing::Values(testing::NamedText{"zero", ".0"}, testing::NamedText{"lone_point", "."},
                                           testing::NamedText{"lone_minus", "-"},
                                           testing::NamedText{"pasted_words", "abc"}),
                         testing::CaseName());

// A blank name would give Conversion Types an option button without a caption.
TEST_F(UDEditor, ABlankNameIsRefusedAndTheOldNameKept) {
    PresetRows(0, {"inch|0.0254|in"});
    Open();
    editor.NameEdited(0, "   ");
    // The added row gives the save something to store besides the refused name.
    editor.cmdUpdate_Click(RowButton::Add);
    // The field may be blank while the user types. The name is checked only when saving.
    EXPECT_EQ(editor.Name(0), "");
    // The save succeeds even though a box is shown: the old name comes back and the new row is
    // stored.
    ASSERT_TRUE(editor.SaveEditorChanges());
    ASSERT_EQ(messages.events, std::vector<std::string>{"box:Name Error"});
    EXPECT_EQ(messages.Last().text,
              "A user-defined conversion type must have a name. The name 'User-Defined #1' has been kept.");
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(editor.Name(0), "User-Defined #1");
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType0", "<none>"), "User-Defined #1");
    EXPECT_EQ(catalogue.UDTypeNames()[0], "User-Defined #1");
    EXPECT_EQ(Stored(0, "UnitCount"), "2");  // the rest of the change is saved
    EXPECT_FALSE(editor.NameChanged());
}

// A file whose name is blank already gets the default name back rather than a blank one.
TEST_F(UDEditor, ABlankStoredNameIsReplacedByTheDefaultOnSave) {
    // The key exists with an empty value. No old name is there to keep, so the default made from
    // the slot number returns: slot 2 gives "User-Defined #3".
    settings.Preset("UserDefConvTypes", "UDConvType2", "");
    Open();
    editor.SelectSlot(2);
    // Nothing was edited, yet the save still checks the name and repairs it.
    ASSERT_TRUE(editor.SaveEditorChanges());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().text,
              "A user-defined conversion type must have a name. The name 'User-Defined #3' has been kept.");
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType2", "<none>"), "User-Defined #3");
}

TEST_F(UDEditor, DeletingTheOnlyRowIsRefused) {
    PresetRows(0, {"a|1|a", "b|2|b", "c|3|c"});
    Open();
    editor.cmdUpdate_Click(RowButton::Delete);
    editor.cmdUpdate_Click(RowButton::Delete);
    EXPECT_EQ(editor.Rows(), std::vector<std::string>{"c\t3\tc"});
    // The first two deletions go through without a question. Only the one that would empty the
    // list is refused, with a beep before the box.
    EXPECT_TRUE(messages.shown.empty());
    editor.cmdUpdate_Click(RowButton::Delete);
    EXPECT_EQ(messages.events, (std::vector<std::string>{"beep", "box:Delete Error"}));
    EXPECT_EQ(messages.Last().text, kDeleteErrorText);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(editor.Rows(), std::vector<std::string>{"c\t3\tc"});
}

// Which of three rows is deleted, and the selection and rows expected afterwards.
struct DeleteCase {
    const char* name;
    int deleted;
    int selectedAfter;
    std::vector<std::string> rowsAfter;
};

class UDEditorDelete : public UDEditor, public ::testing::WithParamInterface<DeleteCase> {};

// The selection keeps its index, so the row that followed moves up into it. Deleting the last row,
// index 2 of 3, leaves no such row and the selection falls back to 1.
TEST_P(UDEditorDelete, TheSelectionStaysNearTheDeletedRow) {
    PresetRows(0, {"a|1|a", "b|2|b", "c|3|c"});
    Open();
    editor.MoveToRow(GetParam().deleted);
    editor.cmdUpdate_Click(RowButton::Delete);
    EXPECT_EQ(editor.Rows(), GetParam().rowsAfter);
    EXPECT_EQ(editor.SelectedRow(), GetParam().selectedAfter);
    // The names are single letters, so the first character of the selected row is its name. This
    // catches fields that still show the deleted row.
    EXPECT_EQ(editor.Field(EditField::Name),
              editor.Rows()[static_cast<std::size_t>(GetParam().selectedAfter)].substr(0, 1));
}

INSTANTIATE_TEST_SUITE_P(Positions, UDEditorDelete,
                         ::testing::Values(DeleteCase{"first", 0, 0, {"b\t2\tb", "c\t3\tc"}},
                                           DeleteCase{"middle", 1, 1, {"a\t1\ta", "c\t3\tc"}},
                                           DeleteCase{"last", 2, 1, {"a\t1\ta", "b\t2\tb"}}),
                         testing::CaseName());

TEST_F(UDEditor, InsertAndMovesKeepTheOrderTheUserAskedFor) {
    PresetRows(0, {"a|1|a", "b|2|b"});
    Open();
    editor.MoveToRow(1);
    // Insert puts the new row before the selected one and selects it: with b selected at 1, the
    // new row takes 1 and b goes to 2.
    editor.cmdUpdate_Click(RowButton::Insert);
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{"a\t1\ta", kNewRow, "b\t2\tb"}));
    EXPECT_EQ(editor.SelectedRow(), 1);
    // The selection travels with the moved row, so the second click acts on the same row and finds
    // it at the top.
    editor.cmdUpdate_Click(RowButton::MoveUp);
    editor.cmdUpdate_Click(RowButton::MoveUp);  // at the top already: ignored
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{kNewRow, "a\t1\ta", "b\t2\tb"}));
    EXPECT_EQ(editor.SelectedRow(), 0);
    // Row 2 is now b, the last one. MoveDown leaves it there and MoveUp swaps it with a.
    editor.MoveToRow(2);
    editor.cmdUpdate_Click(RowButton::MoveDown);  // at the bottom already: ignored
    editor.cmdUpdate_Click(RowButton::MoveUp);
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{kNewRow, "b\t2\tb", "a\t1\ta"}));
    EXPECT_EQ(editor.SelectedRow(), 1);
}

TEST_F(UDEditor, RenamingAndSwitchingSlotsAsksWithTheOldNameAndYesWritesAllNames) {
    Open();
    // Nothing has been changed yet, so switching asks nothing.
    editor.SelectSlot(1);
    EXPECT_TRUE(messages.shown.empty());
    editor.NameEdited(1, "Lengths");
    messages.Answer(platform::MessageResult::Yes);
    editor.SelectSlot(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Save Changes?");
    EXPECT_EQ(messages.Last().text,
              "There was a change made to the 'User-Defined #2' user-defined conversion type. Do you want to save "
              "the change?");
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(editor.CurrentSlot(), 2);
    // Only one name was edited, but all four keys exist afterwards.
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(settings.Has("UserDefConvTypes", "UDConvType" + std::to_string(slot))) << slot;
    }
    EXPECT_EQ(settings.ReadSetting("UserDefConvTypes", "UDConvType1", ""), "Lengths");
    EXPECT_EQ(catalogue.UDTypeNames()[1], "Lengths");
    // The save cleared the change flags, so going back and forth adds no second question.
    editor.SelectSlot(1);
    editor.SelectSlot(2);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(UDEditor, NoToSaveChangesRevertsTheSlot) {
    PresetRows(1, {"a|1|a"});
    Open();
    editor.SelectSlot(1);
    editor.NameEdited(1, "Lengths");
    editor.cmdUpdate_Click(RowButton::Add);
    messages.Answer(platform::MessageResult::No);
    editor.SelectSlot(0);
    EXPECT_EQ(editor.Name(1), "User-Defined #2");
    // The empty log shows that No writes nothing: the name and the added row are dropped in the
    // editor alone.
    EXPECT_TRUE(settings.log.empty());
    editor.SelectSlot(1);
    EXPECT_EQ(editor.Rows(), std::vector<std::string>{"a\t1\ta"});
}

TEST_F(UDEditor, NoOnCloseLeavesTheFileUntouched) {
    Open();
    editor.NameEdited(0, "Lengths");
    editor.cmdUpdate_Click(RowButton::Add);
    messages.Answer(platform::MessageResult::No);
    // No still lets the window close. PrepareClose() returns false when a wanted save fails, as in
    // the tests with unusable factors and failing writes.
    EXPECT_TRUE(editor.PrepareClose());
    EXPECT_EQ(messages.Last().title, "Save Changes?");
    EXPECT_TRUE(settings.log.empty());
}

TEST_F(UDEditor, CloseWithoutChangesAsksNothing) {
    Open();
    EXPECT_TRUE(editor.PrepareClose());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(UDEditor, CancelBringsBackTheStoredSlot) {
    PresetRows(0, {"a|1|a"});
    Open();
    editor.NameEdited(0, "Lengths");
    editor.cmdUpdate_Click(RowButton::Add);
    editor.RevertEditorChanges();
    EXPECT_EQ(editor.Name(0), "User-Defined #1");
    EXPECT_EQ(editor.Rows(), std::vector<std::string>{"a\t1\ta"});
    EXPECT_FALSE(editor.NameChanged() || editor.RowChanged() || editor.ListChanged());
    // After the revert nothing counts as changed, so closing asks no question.
    EXPECT_TRUE(editor.PrepareClose());
    EXPECT_TRUE(messages.shown.empty());
}

// The converter warns only about the type it shows; saving from the editor tells it which one.
TEST_F(UDEditor, SavingMarksTheEditedSlotForTheConverter) {
    // The order of these steps sets up an old mark. The save of slot 3 raises the changed flag
    // while slot 2 is current; loading the type again clears the flag but leaves UDTypeEdited() at
    // 3, which Open() then has to reset to 0.
    static_cast<void>(catalogue.LoadConversionType(kFirstUserDefinedType + 2));
    catalogue.UserDefinedTypeSaved(3, catalogue.UDTypeNames());                  // an earlier opening saved slot 3
    static_cast<void>(catalogue.LoadConversionType(kFirstUserDefinedType + 2));  // the converter showed it
    ASSERT_FALSE(catalogue.UDDataChanged());
    ASSERT_EQ(catalogue.UDTypeEdited(), 3);
    Open();
    EXPECT_EQ(catalogue.UDTypeEdited(), 0);
    editor.SelectSlot(2);
    // Slot 2 is the type the converter shows, so saving it raises the flag again, now with 2 as
    // the edited slot.
    editor.cmdUpdate_Click(RowButton::Add);
    ASSERT_TRUE(editor.SaveEditorChanges());
    EXPECT_TRUE(catalogue.UDDataChanged());
    EXPECT_EQ(catalogue.UDTypeEdited(), 2);
}

TEST_F(UDEditor, AFailedSaveIsToldAndKeepsTheEdits) {
    Open();
    editor.NameEdited(0, "Lengths");
    editor.cmdUpdate_Click(RowButton::Add);
    settings.failWrites = true;
    EXPECT_FALSE(editor.SaveEditorChanges());
    EXPECT_EQ(messages.Last().title, "Save Error");
    // The box passes on the reason given by the settings, so the user learns why the save failed.
    EXPECT_NE(messages.Last().text.find("Read-only file system"), std::string::npos);
    EXPECT_EQ(editor.Rows().size(), 2u);
    EXPECT_TRUE(editor.ListChanged());
    // Switching slots would drop the edits: the editor stays on the slot.
    messages.Answer(platform::MessageResult::Yes);
    editor.SelectSlot(1);
    EXPECT_EQ(editor.CurrentSlot(), 0);
    EXPECT_EQ(editor.Name(0), "Lengths");
    messages.Answer(platform::MessageResult::Yes);
    EXPECT_FALSE(editor.PrepareClose());
    // The edits outlived three failed attempts. Once writes work again the same Yes stores them,
    // and the count of 2 is the default row plus the added one.
    settings.failWrites = false;
    messages.Answer(platform::MessageResult::Yes);
    EXPECT_TRUE(editor.PrepareClose());
    EXPECT_EQ(Stored(0, "UnitCount"), "2");
}

}  // namespace
}  // namespace quantavo
