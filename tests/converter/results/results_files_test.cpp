// SPDX-License-Identifier: LicenseRef-Quantavo
// The results log without a window: entries, capacity, the question, new, open, save, save as,
// and the files on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "converter/results/ResultsCommands.h"
#include "converter/results/ResultsFile.h"
#include "converter/results/ResultsTexts.h"
#include "converter/system/testing/ScriptedFileDialog.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Rendered by ResultsEntryText this entry takes 37 characters: 15 for the input line, 20 for the
// result line and 2 for the blank one, line ends included. It is pure ASCII, so its byte size
// equals its character count, and the capacity arithmetic below depends on that.
const ConversionEntry kFootToMeter{"1", "foot", "0.30", "meter"};

// A window stand-in: the area's text and the title.
class FakeView : public IResultsView {
public:
    [[nodiscard]] std::string AreaText() const override { return text; }
    void SetAreaText(const std::string& value) override { text = value; }
    void SetTitle(const std::string& value) override { title = value; }
    // Counted in characters like kResultsCapacity, not in bytes, so a degree sign counts once
    // although it takes two bytes in UTF-8.
    [[nodiscard]] std::size_t AreaLength() const override { return CharacterCount(text); }
    void AppendAreaText(const std::string& value) override { text += value; }
    [[nodiscard]] bool AreaUnchangedSinceAppend() const override { return false; }  // the test types freely
    std::string text;
    std::string title;
};

// Wires the real commands to a scripted message box, a scripted file dialog and the fake view. A
// test sets up log and view directly, queues the answers with Answer, runs one command and then
// checks the text, the title, the change flag, the recorded dialogs and the disk.
class ResultsCommandsTest : public ::testing::Test {
protected:
    ResultsCommandsTest() { commands.AttachView(&view); }

    [[nodiscard]] fs::path File(const std::string& name) const { return dir.path() / name; }
    // Mimics typing by replacing the text and raising the change flag together. A test that
    // assigns view.text alone leaves the flag down, so its log still counts as unchanged.
    void Type(const std::string& text) {
        view.text = text;
        log.gbResultsChanged = true;
    }

    testing::TempDirectory dir{"results-files"};
    ResultsLog log;
    quantavo::testing::ScriptedMessageBox messages;
    quantavo::testing::ScriptedFileDialog files;
    FakeView view;
    // Declared last, so the log, the dialogs and the view exist before it is built and outlive it.
    // It works on these same objects: tests alter log and queue answers after construction and
    // expect the commands to see that.
    ResultsCommands commands{log, messages, files};
};

TEST(ResultsEntry, TwoLinesAndABlankOneInCrLf) {
    EXPECT_EQ(ResultsEntryText(kFootToMeter), "Input: 1 foot\r\nResult: 0.30 meter\r\n\r\n");
}

TEST(ResultsEntry, CapacityCountsCharactersNotBytes) {
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // \xB0 and C would be read as one escape. The string has 7 bytes but 5 characters, since the
    // degree and micro signs take two bytes each.
    EXPECT_EQ(CharacterCount("\xC2\xB0"
                             "C \xC2\xB5m"),
              5u);  // "°C µm"
}

TEST_F(ResultsCommandsTest, AppendFillingTheLogExactlyIsAcceptedOneMoreIsRefused) {
    const std::string entry = ResultsEntryText(kFootToMeter);
    // Leaves room for exactly one entry: capacity - 37 characters plus the 37 of the entry reach
    // the capacity, which is still accepted.
    view.text = std::string(kResultsCapacity - entry.size(), 'x');
    EXPECT_EQ(commands.AppendEntry(kFootToMeter), AppendOutcome::Appended);
    EXPECT_EQ(CharacterCount(view.text), kResultsCapacity);
    EXPECT_EQ(log.gsResultsText, view.text);
    EXPECT_TRUE(log.gbResultsChanged);
    EXPECT_TRUE(messages.shown.empty());

    // Lowered again because the accepted append raised it; otherwise the check after the refusal
    // could not tell whether the refused append had touched the flag.
    log.gbResultsChanged = false;
    // One character more than before, so the entry would end at capacity + 1. The refusal must
    // leave the text whole, with no part of the entry added.
    view.text = std::string(kResultsCapacity - entry.size() + 1, 'x');
    const std::string before = view.text;
    EXPECT_EQ(commands.AppendEntry(kFootToMeter), AppendOutcome::Full);
    EXPECT_EQ(view.text, before);
    EXPECT_FALSE(log.gbResultsChanged);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "Result Window Error");
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
    EXPECT_NE(messages.Last().text.find("has NOT been added.\r\n\r\nChoose \"New\" from the File menu"),
              std::string::npos);
}

TEST_F(ResultsCommandsTest, AppendWithAnEmptyBoxDoesNothing) {
    EXPECT_EQ(commands.AppendEntry({"", "foot", "", "meter"}), AppendOutcome::BoxEmpty);
    // An input value alone is not enough: with the result box still empty nothing is appended, and
    // the outcome is reported without a message.
    EXPECT_EQ(commands.AppendEntry({"1", "foot", "", "meter"}), AppendOutcome::BoxEmpty);
    EXPECT_TRUE(view.text.empty());
    EXPECT_FALSE(log.gbResultsChanged);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ResultsCommandsTest, QuestionNamesTheFileAndIsAskedOnlyAfterAChange) {
    // An empty optional means that no question was needed, which a caller can tell apart from the
    // user answering No.
    EXPECT_EQ(commands.QuerySaveResults(), std::nullopt);
    EXPECT_TRUE(messages.shown.empty());
    log.gsResultsFileName = "/home/u/day.QVO";
    log.gbResultsChanged = true;
    messages.Answer(platform::MessageResult::No);
    EXPECT_EQ(commands.QuerySaveResults(), platform::MessageResult::No);
    EXPECT_EQ(messages.Last().title, "Quantavo Results");
    EXPECT_EQ(messages.Last().text,
              "The text in the /home/u/day.QVO file has changed.\r\n\r\n Do you want to save the changes?");
    EXPECT_EQ(messages.Last().buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(messages.Last().icon, platform::MessageIcon::Exclamation);
}

TEST_F(ResultsCommandsTest, NewAnswersDecideWhetherTheTextGoes) {
    struct Case {
        const char* name;
        platform::MessageResult answer;
        bool textKept;
        int dialogs;
    };
    // Yes on an untitled log asks for a name; cancelling that keeps the text.
    for (const Case& c :
         {Case{"no", platform::MessageResult::No, false, 0}, Case{"cancel", platform::MessageResult::Cancel, true, 0},
          Case{"yes_then_save_as_cancelled", platform::MessageResult::Yes, true, 1}}) {
        SCOPED_TRACE(c.name);
        // A default log is untitled and unchanged. The reset has to come before Type, which raises
        // the flag again for this case.
        log = {};
        // The dialog record grows over the whole test, so it is emptied to let the count below
        // cover this case alone.
        files.shown.clear();
        Type("kept\r\n");
        view.title = "before";
        messages.Answer(c.answer);
        // No file name is queued, so the Save As dialog that Yes leads to counts as cancelled. The
        // save then fails, and New must stop before clearing anything, just as it does on Cancel.
        commands.New();
        EXPECT_EQ(view.text.empty(), !c.textKept);
        EXPECT_EQ(log.gbResultsChanged, c.textKept);
        EXPECT_EQ(view.title, c.textKept ? "before" : "Quantavo Results - (Untitled)");
        EXPECT_EQ(static_cast<int>(files.shown.size()), c.dialogs);
    }
}

TEST_F(ResultsCommandsTest, NewWithoutChangesAsksNothingAndGoesUntitled) {
    log.gsResultsFileName = "/x/a.QVO";
    log.gsResultsFileTitle = "a.QVO";
    view.text = "old";
    commands.New();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(view.title, "Quantavo Results - (Untitled)");
    EXPECT_EQ(log.gsResultsFileName, "(Untitled)");
    EXPECT_EQ(view.text, "");
}

TEST_F(ResultsCommandsTest, SaveOfAnUntitledLogAsksForANameThenWritesTextAndCrLf) {
    Type(
        "Input: 1 \xC2\xB0"
        "C\r\n");  // "°C": one byte on disk
    files.Answer(File("day.QVO").string());
    ASSERT_TRUE(commands.SaveResults());
    ASSERT_EQ(files.kinds.size(), 1u);
    EXPECT_EQ(files.kinds[0], "save");
    EXPECT_EQ(files.shown[0].title, "Save As");
    EXPECT_EQ(files.shown[0].fileName, "*.QVO");
    EXPECT_EQ(files.shown[0].filterLabel, "Results (*.qvo)");
    EXPECT_EQ(files.shown[0].defaultExtension, "QVO");
    // The typed text already ends in a line end and saving adds one more, hence two here. The
    // degree sign, two bytes in memory, is written as the single byte B0.
    EXPECT_EQ(ReadWholeFile(File("day.QVO")),
              "Input: 1 \xB0"
              "C\r\n\r\n");
    EXPECT_FALSE(log.gbResultsChanged);
    EXPECT_EQ(view.title, "Quantavo Results - day.QVO");

    // Saved again under its name: no dialog; Save As proposes the name last chosen.
    Type("two");
    ASSERT_TRUE(commands.SaveResults());
    EXPECT_EQ(files.shown.size(), 1u);
    EXPECT_EQ(ReadWholeFile(File("day.QVO")), "two\r\n");
    // With no answer queued this dialog is cancelled; what matters is the name it proposes, which
    // is the full path and no longer the *.QVO pattern.
    commands.SaveResultsAs();
    EXPECT_EQ(files.shown.back().fileName, File("day.QVO").string());
}

TEST_F(ResultsCommandsTest, SaveAsOfAnEmptyTextShowsTheMessageAndNoDialog) {
    EXPECT_FALSE(commands.SaveResultsAs());
    EXPECT_TRUE(files.shown.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().text,
              "There are no results entered here to save to a file. Please enter some and try again.");
}

TEST_F(ResultsCommandsTest, SaveOfANamedEmptyLogWritesJustCrLf) {
    log.gsResultsFileName = File("empty.QVO").string();
    // A log that has a name is saved even when empty, without the message that Save As shows for
    // an empty text. The two bytes are the line end added to every save.
    ASSERT_TRUE(commands.SaveResults());
    EXPECT_EQ(ReadWholeFile(File("empty.QVO")), "\r\n");
}

// Open drops one final CR LF and save adds one, so the two cancel out. The byte E9 becomes the
// two-byte UTF-8 form C3 A9 in the area and goes back to E9 on disk.
TEST_F(ResultsCommandsTest, OpenAndSaveLeaveTheFileByteIdentical) {
    const std::string bytes = "Input: 1 foot\r\nResult: 0.30 meter\r\n\r\ntyped \xE9\r\n";
    WriteWholeFile(File("a.QVO"), bytes);
    files.Answer(File("a.QVO").string());
    commands.Open();
    EXPECT_EQ(view.text, "Input: 1 foot\r\nResult: 0.30 meter\r\n\r\ntyped \xC3\xA9");
    EXPECT_EQ(view.title, "Quantavo Results - a.QVO");
    // Repeated because a line end gained or lost per round would add up, and a character converted
    // twice would show as different bytes.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(commands.SaveResults());
        files.Answer(File("a.QVO").string());
        commands.Open();
    }
    EXPECT_EQ(ReadWholeFile(File("a.QVO")), bytes);
}

TEST_F(ResultsCommandsTest, AFileWithoutAFinalLineEndOpensAsItIs) {
    // There is no final CR LF to drop, so the last line must come through uncut.
    WriteWholeFile(File("bare.qvo"), "one\r\ntwo");
    files.Answer(File("bare.qvo").string());
    commands.Open();
    EXPECT_EQ(view.text, "one\r\ntwo");
}

struct SizeCase {
    const char* name;
    std::string bytes;
    bool opens;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ResultsFileSizeTest : public ResultsCommandsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ResultsFileSizeTest, OpensUpToTheCapacityWithoutTheFinalLineEnd) {
    Type("old");
    log.gsResultsFileName = "/x/old.QVO";
    log.gsResultsFileTitle = "old.QVO";
    // Type raised the flag; lowering it makes the old log count as saved, so the message counts
    // below concern the open itself.
    log.gbResultsChanged = false;
    view.title = "Quantavo Results - old.QVO";
    WriteWholeFile(File("big.QVO"), GetParam().bytes);
    files.Answer(File("big.QVO").string());
    commands.Open();
    if (GetParam().opens) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(view.title, "Quantavo Results - big.QVO");
        EXPECT_LE(CharacterCount(view.text), kResultsCapacity);
        return;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last().title, "File Open Error");
    EXPECT_EQ(messages.Last().text, "Sorry, the file you want to open is too large to display.");
    // A file that is too large must be refused before anything is replaced: text, title and file
    // name all still belong to the old log.
    EXPECT_EQ(view.text, "old");
    EXPECT_EQ(view.title, "Quantavo Results - old.QVO");
    EXPECT_EQ(log.gsResultsFileName, "/x/old.QVO");
}

const std::string kFull(kResultsCapacity, 'x');

// The limit applies to the text as shown. A full log as saved has capacity + 2 characters and fits
// once its final CR LF is dropped; one_over_with_line_end still has capacity + 1 after that.
// bare_breaks_growing_past has exactly capacity bytes, but each lone LF grows to CR LF, giving
// capacity + 2. Dropping a line end after that growth would bring it back to the capacity, so its
// refusal also shows that a lone final LF is not dropped.
INSTANTIATE_TEST_SUITE_P(Sizes, ResultsFileSizeTest,
                         ::testing::Values(SizeCase{"full_log_as_saved", kFull + "\r\n", true},
                                           SizeCase{"exactly_capacity_bytes", kFull, true},
                                           SizeCase{"one_over_capacity", kFull + "x", false},
                                           SizeCase{"one_over_with_line_end", kFull + "x\r\n", false},
                                           SizeCase{"bare_breaks_growing_past", kFull.substr(2) + "\n\n", false},
                                           SizeCase{"huge", std::string(5'000'000, 'y'), false}),
                         testing::CaseName());

TEST_F(ResultsCommandsTest, OpenOfAMissingFileOrCancelChangesNothing) {
    Type("old");
    commands.OpenResults();  // cancelled
    files.Answer(File("none.QVO").string());
    commands.OpenResults();
    EXPECT_EQ(view.text, "old");
    EXPECT_TRUE(log.gbResultsChanged);
    EXPECT_TRUE(log.Untitled());
}

TEST_F(ResultsCommandsTest, AnUnreadableFileChangesNothingAndSaysWhy) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    WriteWholeFile(File("locked.QVO"), "secret\r\n");
    // Takes the permissions from the file and not from its folder, so the name is still found and
    // it is the opening that fails.
    fs::permissions(File("locked.QVO"), fs::perms::none);
    Type("old");
    files.Answer(File("locked.QVO").string());
    commands.OpenResults();
    // The log has unsaved changes here, yet one message is expected: OpenResults does not ask
    // about saving, so the one shown is the error.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.Last().text.find("Permission denied"), std::string::npos);
    EXPECT_EQ(view.text, "old");
    EXPECT_TRUE(log.Untitled());
}

// A file that opens but cannot be read (a failing disk; here the process's own memory file,
// whose first page is never mapped) changes nothing and says why.
TEST_F(ResultsCommandsTest, AFileWhoseReadFailsChangesNothingAndSaysWhy) {
    Type("old");
    // Opening this path succeeds and the read at offset 0 fails, so the error has to be noticed at
    // the read and not be taken for an empty file.
    files.Answer("/proc/self/mem");
    commands.OpenResults();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.Last().text.find("Input/output error"), std::string::npos) << messages.Last().text;
    EXPECT_EQ(view.text, "old");
    EXPECT_TRUE(log.Untitled());
}

// A FIFO without a writer would hang the open, a device never ends: each is refused at once
// and the user is told why.
struct NotAFileCase {
    const char* name;
    bool fifo;  // else the path itself
    const char* path;
};

class ResultsNotAFileTest : public ResultsCommandsTest, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(ResultsNotAFileTest, IsRefusedAndTheMessageSaysWhy) {
    std::string chosen = GetParam().path;
    if (GetParam().fifo) {
        chosen = File("pipe.QVO").string();
        // The owner may read and write the pipe, so a refusal comes from its kind and not from its
        // permissions.
        ASSERT_EQ(::mkfifo(chosen.c_str(), 0600), 0);
    }
    Type("old");
    files.Answer(chosen);
    commands.OpenResults();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.Last().text.find(kNotAPlainFileText), std::string::npos) << messages.Last().text;
    EXPECT_NE(messages.Last().text.find(chosen), std::string::npos);
    EXPECT_EQ(view.text, "old");
    EXPECT_TRUE(log.Untitled());
}

// A pipe, a character device and a folder: three paths that exist but are not regular files. The
// empty path of the first is unused, since the test creates its own pipe.
INSTANTIATE_TEST_SUITE_P(Kinds, ResultsNotAFileTest,
                         ::testing::Values(NotAFileCase{"fifo_without_writer", true, ""},
                                           NotAFileCase{"endless_device", false, "/dev/zero"},
                                           NotAFileCase{"folder", false, "/tmp"}),
                         testing::CaseName());

TEST_F(ResultsCommandsTest, AFailedSaveKeepsTheOldFileAndTheFlagAndSaysWhy) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    const fs::path folder = dir.path() / "ro";
    WriteWholeFile(folder / "keep.QVO", "old\r\n");
    // Without write permission on the folder no file can be created or renamed in it, although
    // keep.QVO itself stays writable. The save is expected to fail all the same, so it must not
    // fall back to writing over the old file in place.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    log.gsResultsFileName = (folder / "keep.QVO").string();
    Type("new text");
    EXPECT_FALSE(commands.SaveResults());
    // Yes in the question with a save that fails keeps the text too.
    messages.Answer(platform::MessageResult::Yes);
    commands.New();
    EXPECT_EQ(view.text, "new text");
    // Restored before the first ASSERT, which would leave the test early; the checks up to here
    // are EXPECTs, so the folder becomes writable again even when one of them fails.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(folder / "keep.QVO"), "old\r\n");
    EXPECT_TRUE(log.gbResultsChanged);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "keep.QVO");  // no temporary left
    ASSERT_GE(messages.shown.size(), 1u);
    // The first message comes from the direct SaveResults call; the question and the second
    // failure caused by New follow it.
    const auto& failed = messages.shown.front();
    EXPECT_EQ(failed.title, "Quantavo Results");
    EXPECT_EQ(failed.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(failed.buttons, platform::MessageButtons::OK);
    EXPECT_NE(failed.text.find((folder / "keep.QVO").string()), std::string::npos);
    EXPECT_NE(failed.text.find("Permission denied"), std::string::npos);
}

// Also as root, who may write into read-only folders: a folder stands where the file should be.
TEST_F(ResultsCommandsTest, AFailedReplaceLeavesWhatWasThereAndNoTemporary) {
    // The helper creates missing parent folders, so day.QVO itself becomes a folder, and a
    // non-empty one.
    WriteWholeFile(File("day.QVO/inside"), "old");
    log.gsResultsFileName = File("day.QVO").string();
    Type("new");
    EXPECT_FALSE(commands.SaveResults());
    EXPECT_EQ(ReadWholeFile(File("day.QVO/inside")), "old");
    // The test folder may hold day.QVO alone; a temporary left beside it would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(log.gbResultsChanged);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.Last().text.find("Is a directory"), std::string::npos);
}

TEST_F(ResultsCommandsTest, ALongFileNameCanBeSavedAgain) {
    // The name has 254 bytes, one below the usual Linux limit of 255. A temporary name made by
    // adding a suffix to it would be too long, and the save would fail.
    const fs::path file = File(std::string(250, 'n') + ".QVO");
    WriteWholeFile(file, "old\r\n");
    log.gsResultsFileName = file.string();
    Type("new");
    ASSERT_TRUE(commands.SaveResults());
    EXPECT_EQ(ReadWholeFile(file), "new\r\n");
}

TEST_F(ResultsCommandsTest, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    WriteWholeFile(File("real/log.QVO"), "old\r\n");
    // The target is relative and resolves against the folder of the link. Renaming a new file onto
    // the link's own path would replace the link and leave the real log old, so saving has to
    // follow the link first.
    fs::create_symlink("real/log.QVO", File("link.QVO"));
    ::chmod(File("real/log.QVO").c_str(), 0640);
    log.gsResultsFileName = File("link.QVO").string();
    Type("new");
    ASSERT_TRUE(commands.SaveResults());
    EXPECT_TRUE(fs::is_symlink(File("link.QVO")));
    EXPECT_EQ(ReadWholeFile(File("real/log.QVO")), "new\r\n");
    // The mode 0640 must survive the save: a newly created file that takes the old one's place
    // does not inherit its permissions, so they have to be carried over.
    EXPECT_EQ(fs::status(File("real/log.QVO")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ResultsFile, CharactersOutsideTheCharacterSetAreWrittenAsQuestionMarks) {
    testing::TempDirectory dir("results-charset");
    // The euro sign has a place in the single-byte set, at 80, while the square root has none and
    // becomes a question mark. The write still succeeds, so such a loss is not reported as an
    // error.
    ASSERT_TRUE(WriteResultsFile(dir.path() / "c.QVO", "\xE2\x82\xAC \xE2\x88\x9A"));  // "€ √"
    EXPECT_EQ(ReadWholeFile(dir.path() / "c.QVO"), "\x80 ?\r\n");
}

TEST(ResultsFile, AWriteIntoAMissingFolderFailsWithTheReason) {
    testing::TempDirectory dir("results-missing");
    // The missing folder is not created on the way. The result is false on failure and carries the
    // system's error code, whose message the commands can show to the user.
    const auto written = WriteResultsFile(dir.path() / "no" / "c.QVO", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code.message(), "No such file or directory");
}

}  // namespace
}  // namespace quantavo
