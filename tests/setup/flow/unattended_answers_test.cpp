// SPDX-License-Identifier: LicenseRef-Quantavo
#include <sstream>

#include <gmock/gmock.h>

#include "platform/MessageButtons.h"
#include "platform/Profile.h"
#include "setup/engine/MessageLog.h"
#include "setup/engine/SetupDriver.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/Unattended.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

using ::testing::ElementsAre;
using ::testing::Optional;

namespace {

// Checks how setup runs without a user: the source directory is parsed from a command line, an
// answer file is read into answers, and those answers are given to message boxes by text number.
// Most tests write a small file to a scratch directory and read it through the profile service,
// then either inspect the result or the error, or pass the answers to an answering message box.
// That box remembers what it has shown, so the order and number of calls matter in the tests about
// repeated boxes. A logging box can be wrapped around it to record each one.
struct SourceCase {
    const char* name;
    const char* commandLine;
    // Empty means the whole command line is refused; otherwise this is the trimmed path with a
    // trailing backslash.
    std::optional<std::string> source;
};

class SourceDirectory : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceDirectory, IsOnePathOrNothing) {
    EXPECT_EQ(setup::ParseSourceDirectory(GetParam().commandLine), GetParam().source);
}

// Blanks around a path are dropped, inside quotes as well, but a blank within a quoted path is
// kept. Anything left over after the path refuses the line: A:\DISK-1 ends at the dash, and the
// rest makes it invalid instead of yielding A:\DISK.
INSTANTIATE_TEST_SUITE_P(CommandLines, SourceDirectory,
                         ::testing::Values(SourceCase{"DriveRoot", "A:", "A:\\"},
                                           SourceCase{"Directory", "  A:\\DISK1\\ ", "A:\\DISK1\\"},
                                           SourceCase{"QuotedWithBlanks", "\"A:\\MY DISK\"", "A:\\MY DISK\\"},
                                           SourceCase{"QuotedAndTrimmed", "\" A:\\D \"  ", "A:\\D\\"},
                                           SourceCase{"TwoPaths", "A:\\ B:\\", std::nullopt},
                                           SourceCase{"PathThenSwitch", "A:\\ /Q", std::nullopt},
                                           SourceCase{"DashEndsTheToken", "A:\\DISK-1", std::nullopt},
                                           SourceCase{"UnclosedQuote", "\"A:\\DISK", std::nullopt},
                                           SourceCase{"Empty", "   ", std::nullopt},
                                           SourceCase{"EmptyQuotes", "\"\"", std::nullopt}),
                         quantavo::testing::CaseName());

// Gives the word an answer file uses for a button. The tests write these words into files, so they
// must stay spellings that the reader accepts. The default branch serves No.
std::string_view WordOf(platform::MessageResult result) {
    switch (result) {
    case platform::MessageResult::OK: return "OK";
    case platform::MessageResult::Cancel: return "Cancel";
    case platform::MessageResult::Abort: return "Abort";
    case platform::MessageResult::Retry: return "Retry";
    case platform::MessageResult::Ignore: return "Ignore";
    case platform::MessageResult::Yes: return "Yes";
    default: return "No";
    }
}

// Joins the words in button order, so an OK and Cancel box gives "OKCancel". Letters only, as
// GoogleTest requires of a case name.
std::string ButtonsName(platform::MessageButtons buttons) {
    std::string name;
    for (const platform::MessageResult result : platform::ButtonResults(buttons)) {
        name += WordOf(result);
    }
    return name;
}

// Puts the lines under the [Answers] heading, so callers pass only the keys, each with its line
// end. The scratch directory object ends with this call; the file is read before that.
platform::Result<setup::SetupAnswers> ReadAnswers(const std::string& lines) {
    quantavo::testing::TempDirectory scratch("answers");
    quantavo::testing::WriteWholeFile(scratch.path() / "a.ini", "[Answers]\r\n" + lines);
    platform::ProfileService profiles;
    return setup::SetupAnswers::Read(profiles, scratch.path() / "a.ini");
}

class EveryNumberedBox : public ::testing::TestWithParam<setup::NumberedBox> {};

// Whatever comes before the text (a path, an error description) and after it: the answer
// for the box's number is given, here its last button, which is never a box's default.
TEST_P(EveryNumberedBox, TakesTheAnswerForItsNumber) {
    const auto [number, buttons] = GetParam();
    // The last button differs from the default, so getting it back proves that the file's answer
    // was used and not the fallback.
    const platform::MessageResult last = platform::ButtonResults(buttons).back();
    const auto answers = ReadAnswers("Text" + std::to_string(number) + "=" + std::string(WordOf(last)) + "\r\n");
    ASSERT_TRUE(answers) << answers.error().Describe();
    setup::AnsweringMessageBox boxes(*answers);
    // The numbered text sits between a path with an error description and a closing warning, so
    // the box cannot be recognised by comparing its whole text.
    const std::string text = "C:\\QUANTAVO\\README.TXT\n\nPermission denied\n\n" + setup::LoadText(number, "Q") +
                             "\n\n" + setup::LoadText(setup::text::IgnoreWarning);
    // The 1 selects the first button as default, and the last field carries the number that the
    // answer is looked up by.
    EXPECT_EQ(boxes.Show({"Quantavo Setup", text, platform::MessageIcon::Exclamation, buttons, 1, number}), last);
}

// Takes its cases from the engine's own list, so a box added there is tested without a change
// here.
INSTANTIATE_TEST_SUITE_P(Boxes, EveryNumberedBox,
                         ::testing::ValuesIn(setup::NumberedBoxes().begin(), setup::NumberedBoxes().end()),
                         [](const ::testing::TestParamInfo<setup::NumberedBox>& box) {
                             // The buttons are part of the name because case names must be unique,
                             // even if one text number is listed with different buttons.
                             return "Text" + std::to_string(box.param.textId) + "_" + ButtonsName(box.param.buttons);
                         });

struct RefusedCase {
    const char* name;
    const char* line;
    setup::AnswerFileError error;
};

class RefusedAnswer : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAnswer, RefusesTheFileNamingTheLine) {
    // The bad line stands between two valid ones, so only it can cause the refusal, and one bad
    // line is enough to refuse the whole file.
    const auto answers = ReadAnswers(std::string("DestDir=C:\\Q\r\n") + GetParam().line + "\r\nText411=Yes\r\n");
    ASSERT_FALSE(answers);
    EXPECT_EQ(answers.error().code, setup::make_error_code(GetParam().error));
    // The message must quote the line as it was written, after the file name, so that a user can
    // find it.
    EXPECT_THAT(answers.error().Describe(), ::testing::HasSubstr("a.ini: " + std::string(GetParam().line) + ": "));
}

// The key is judged before its value: "DestDirectory=" is an unknown key, not an empty answer.
// Text432=Yes names a real box and a known word, but that box has no Yes button.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedAnswer,
    ::testing::Values(RefusedCase{"UnknownKey", "DestDirectory=C:\\APPS", setup::AnswerFileError::UnknownKey},
                      RefusedCase{"EmptyUnknownKey", "DestDirectory=", setup::AnswerFileError::UnknownKey},
                      RefusedCase{"TextWithoutNumber", "TextX=Yes", setup::AnswerFileError::UnknownKey},
                      RefusedCase{"UnknownWord", "Text411=Maybe", setup::AnswerFileError::UnknownAnswer},
                      RefusedCase{"EmptyAnswer", "Text411=", setup::AnswerFileError::UnknownAnswer},
                      RefusedCase{"Label", "Text715=OK", setup::AnswerFileError::NotABox},
                      RefusedCase{"DialogCaption", "Text304=OK", setup::AnswerFileError::NotABox},
                      RefusedCase{"PartOfABoxNotItsNumber", "Text302=Yes", setup::AnswerFileError::NotABox},
                      RefusedCase{"NoSuchText", "Text9999=OK", setup::AnswerFileError::NotABox},
                      RefusedCase{"NotOffered", "Text432=Yes", setup::AnswerFileError::NotOffered},
                      RefusedCase{"UnknownSpaceWord", "DiskSpace=Maybe", setup::AnswerFileError::UnknownSpaceAnswer}),
    quantavo::testing::CaseName());

TEST(AnsweringMessageBoxTest, AnswersByTextNumberLogsEveryBoxAndSaysYesToLeaving) {
    // The lower-case key and words show that case does not matter.
    const auto read = ReadAnswers("text500=cancel\r\nText405=Retry\r\nDiskSpace=exit\r\nDestDir=C:\\Q\r\n");
    ASSERT_TRUE(read) << read.error().Describe();
    const auto& answers = *read;
    EXPECT_THAT(answers.destDir, Optional(std::string("C:\\Q")));
    EXPECT_FALSE(answers.installWhenShort);
    std::ostringstream log;
    // The logging box wraps the answering one and writes to the stream, so both are declared
    // before it and outlive it.
    setup::AnsweringMessageBox answering(answers);
    setup::LoggedMessageBox boxes(answering, log);
    using platform::MessageButtons;
    // The default button here is the first, OK, so Cancel can only come from the file.
    EXPECT_EQ(boxes.Show({"Setup Message", setup::LoadText(500), {}, MessageButtons::OKCancel, 1, 500}),
              platform::MessageResult::Cancel);
    // Retry was accepted when the file was read, but this box has only OK, so its default is given
    // instead.
    EXPECT_EQ(boxes.Show({"T", setup::LoadText(405), {}, MessageButtons::OK, 1, 405}), platform::MessageResult::OK)
        << "an answer the box does not offer is not given";
    // The file has no answer for 411 and the default is the second button, No. Yes is returned all
    // the same, because this box asks whether to leave.
    EXPECT_EQ(boxes.Show({"T", setup::LoadText(411), {}, MessageButtons::YesNo, 2, 411}), platform::MessageResult::Yes);
    // With no text number there is nothing to look up, so the second button, No, is taken as the
    // default.
    EXPECT_EQ(boxes.Show({"T", "line one\nline two", {}, MessageButtons::YesNo, 2}), platform::MessageResult::No);
    // Every box is one log line of title, colon and text, whatever answer it got. The line break
    // inside the last text becomes a blank to keep it so.
    EXPECT_EQ(log.str(), "Setup Message: " + setup::LoadText(500) + "\nT: " + setup::LoadText(405) +
                             "\nT: " + setup::LoadText(411) + "\nT: line one line two\n");
}

}  // namespace

namespace {

// The answer file is read as the setup list is: a lone CR ends a line.
TEST(SetupAnswersTest, ALoneCrEndsAnAnswer) {
    quantavo::testing::TempDirectory scratch("answers");
    // If the lone CR did not end a line, DestDir would swallow the two answers after it.
    quantavo::testing::WriteWholeFile(scratch.path() / "a.ini",
                                      "[Answers]\r\nDestDir=C:\\Q\rText500=Cancel\rDiskSpace=Install\r");
    platform::ProfileService profiles;
    const auto answers = setup::SetupAnswers::Read(profiles, scratch.path() / "a.ini");
    ASSERT_TRUE(answers) << answers.error().Describe();
    EXPECT_THAT(answers->destDir, Optional(std::string("C:\\Q")));
    // Exactly one entry: the directory and disk space keys go to fields of their own and not into
    // the map of box answers.
    EXPECT_THAT(answers->messages, ElementsAre(std::pair(500, platform::MessageResult::Cancel)));
    EXPECT_TRUE(answers->installWhenShort);
}

struct TimeoutCase {
    const char* name;
    const char* line;
    std::chrono::seconds limit;
};

class RunLimit : public ::testing::TestWithParam<TimeoutCase> {};

// A value that gives no usable limit falls back to the default without refusing the file, unlike a
// bad box answer.
TEST_P(RunLimit, IsTheTimeoutGivenElseTwoMinutes) {
    quantavo::testing::TempDirectory scratch("answers");
    quantavo::testing::WriteWholeFile(scratch.path() / "a.ini", std::string("[Answers]\n") + GetParam().line + "\n");
    platform::ProfileService profiles;
    EXPECT_EQ(setup::SetupAnswers::Read(profiles, scratch.path() / "a.ini")->runLimit, GetParam().limit);
}

// The whole value has to be a number: "5s" is not read as 5 but gives 120 seconds, as do zero and
// a negative number.
INSTANTIATE_TEST_SUITE_P(Answers, RunLimit,
                         ::testing::Values(TimeoutCase{"Given", "Timeout=5", std::chrono::seconds(5)},
                                           TimeoutCase{"Missing", "", std::chrono::seconds(120)},
                                           TimeoutCase{"Zero", "Timeout=0", std::chrono::seconds(120)},
                                           TimeoutCase{"Negative", "Timeout=-3", std::chrono::seconds(120)},
                                           TimeoutCase{"NotANumber", "Timeout=5s", std::chrono::seconds(120)}),
                         quantavo::testing::CaseName());

TEST(AnsweringMessageBoxTest, ABoxThatKeepsComingBackIsCancelled) {
    // Holds no box answers, so each box gets its default until the repeat limit steps in.
    const setup::SetupAnswers answers;
    setup::AnsweringMessageBox boxes(answers);
    const platform::MessageRequest prompt{
        "Setup", setup::LoadText(423) + " 2", {}, platform::MessageButtons::OKCancel, 1, 423};
    // The limit is the number of times the normal answer is still given; the next showing of the
    // same box is the one cut off.
    for (int shown = 0; shown < setup::AnsweringMessageBox::kMostRepeats; ++shown) {
        EXPECT_EQ(boxes.Show(prompt), platform::MessageResult::OK);
    }
    EXPECT_EQ(boxes.Show(prompt), platform::MessageResult::Cancel);
    // A different box starts a count of its own, although the prompt before it has already reached
    // the limit. It has no Cancel button, so the cut-off answer is Abort instead.
    const platform::MessageRequest missing{
        "Setup", setup::LoadText(403), {}, platform::MessageButtons::AbortRetryIgnore, 2, 403};
    for (int shown = 0; shown < setup::AnsweringMessageBox::kMostRepeats; ++shown) {
        EXPECT_EQ(boxes.Show(missing), platform::MessageResult::Retry);
    }
    EXPECT_EQ(boxes.Show(missing), platform::MessageResult::Abort);
}

// An answer file that declines every exit (Text411=No) against a disk prompt nobody will
// answer: the cancel taken because the prompt keeps coming back is confirmed, and the same
// box coming back between exit questions is seen as the same.
TEST(AnsweringMessageBoxTest, AnExitDeclinedByTheAnswersStillEndsACycle) {
    setup::SetupAnswers answers;
    // Set directly in the map, which has the same effect as Text411=No in a file.
    answers.messages[411] = platform::MessageResult::No;
    answers.messages[414] = platform::MessageResult::No;
    setup::AnsweringMessageBox boxes(answers);
    const platform::MessageRequest exit{"Setup", setup::LoadText(411), {}, platform::MessageButtons::YesNo, 2, 411};
    const platform::MessageRequest prompt{
        "Setup", setup::LoadText(423) + " 2", {}, platform::MessageButtons::OKCancel, 1, 423};
    EXPECT_EQ(boxes.Show(exit), platform::MessageResult::No);
    for (int shown = 0; shown < setup::AnsweringMessageBox::kMostRepeats; ++shown) {
        EXPECT_EQ(boxes.Show(prompt), platform::MessageResult::OK);
        // By the last turn this question has been shown once more than the limit and is still
        // answered No, so its own repeats do not end the cycle. It must not reset the prompt's
        // count either.
        EXPECT_EQ(boxes.Show(exit), platform::MessageResult::No);
    }
    EXPECT_EQ(boxes.Show(prompt), platform::MessageResult::Cancel);
    // The same question with the same stored No now gets Yes, because the forced Cancel came just
    // before it. Otherwise the declined exit would lead back to the prompt without end.
    EXPECT_EQ(boxes.Show(exit), platform::MessageResult::Yes);
}

}  // namespace
