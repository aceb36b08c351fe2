#include <sstream>

#include <gmock/gmock.h>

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

struct SourceCase {
    const char* name;
    const char* commandLine;
    std::optional<std::string> source;
};

class SourceDirectory : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceDirectory, IsOnePathOrNothing) {
    EXPECT_EQ(setup::ParseSourceDirectory(GetParam().commandLine), GetParam().source);
}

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

struct MessageCase {
    const char* name;
    std::string text;
    std::optional<int> number;
};

class MessageNumber : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageNumber, IsTheTextTheMessageBeginsWith) {
    EXPECT_EQ(setup::TextNumberOf(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageNumber,
    ::testing::Values(MessageCase{"Plain", setup::LoadText(411), 411},
                      MessageCase{"WithPlaceholder", setup::LoadText(417, "Quantavo"), 417},
                      MessageCase{"JoinedTexts", setup::LoadText(414) + "\n\n" + setup::LoadText(415), 414},
                      MessageCase{"TextWithReasonAfter", setup::LoadText(472, "RPCREG.DAT") + "\n\nNo space", 472},
                      MessageCase{"Unknown", "Nothing like any text", std::nullopt}),
    quantavo::testing::CaseName());

TEST(AnsweringMessageBoxTest, AnswersByTextNumberLogsEveryBoxAndSaysYesToLeaving) {
    quantavo::testing::TempDirectory scratch("answers");
    quantavo::testing::WriteWholeFile(scratch.path() / "a.ini",
                                      "[Answers]\r\nText500=Cancel\r\nText452=Retry\r\nTextX=Yes\r\nDestDir=C:\\Q\r\n");
    platform::ProfileService profiles;
    const auto answers = setup::SetupAnswers::Read(profiles, scratch.path() / "a.ini");
    EXPECT_THAT(answers.destDir, Optional(std::string("C:\\Q")));
    std::ostringstream log;
    setup::AnsweringMessageBox answering(answers);
    setup::LoggedMessageBox boxes(answering, log);
    using platform::MessageButtons;
    EXPECT_EQ(boxes.Show({"Setup Message", setup::LoadText(500), {}, MessageButtons::OKCancel, 1}), platform::IDCANCEL);
    EXPECT_EQ(boxes.Show({"T", setup::LoadText(452), {}, MessageButtons::OK, 1}), platform::IDOK)
        << "an answer the box does not offer is not given";
    EXPECT_EQ(boxes.Show({"T", setup::LoadText(411), {}, MessageButtons::YesNo, 2}), platform::IDYES);
    EXPECT_EQ(boxes.Show({"T", "line one\nline two", {}, MessageButtons::YesNo, 2}), platform::IDNO);
    EXPECT_EQ(log.str(), "Setup Message: " + setup::LoadText(500) + "\nT: " + setup::LoadText(452) +
                             "\nT: " + setup::LoadText(411) + "\nT: line one line two\n");
}

}  // namespace

namespace {

// The answer file is read as the setup list is: a lone CR ends a line.
TEST(SetupAnswersTest, ALoneCrEndsAnAnswer) {
    quantavo::testing::TempDirectory scratch("answers");
    quantavo::testing::WriteWholeFile(scratch.path() / "a.ini",
                                      "[Answers]\r\nDestDir=C:\\Q\rText500=Cancel\rDiskSpace=Install\r");
    platform::ProfileService profiles;
    const auto answers = setup::SetupAnswers::Read(profiles, scratch.path() / "a.ini");
    EXPECT_THAT(answers.destDir, Optional(std::string("C:\\Q")));
    EXPECT_THAT(answers.messages, ElementsAre(std::pair(500, platform::IDCANCEL)));
    EXPECT_TRUE(answers.installWhenShort);
}

struct TimeoutCase {
    const char* name;
    const char* line;
    std::chrono::seconds limit;
};

class RunLimit : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(RunLimit, IsTheTimeoutGivenElseTwoMinutes) {
    quantavo::testing::TempDirectory scratch("answers");
    quantavo::testing::WriteWholeFile(scratch.path() / "a.ini", std::string("[Answers]\n") + GetParam().line + "\n");
    platform::ProfileService profiles;
    EXPECT_EQ(setup::SetupAnswers::Read(profiles, scratch.path() / "a.ini").runLimit, GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(Answers, RunLimit,
                         ::testing::Values(TimeoutCase{"Given", "Timeout=5", std::chrono::seconds(5)},
                                           TimeoutCase{"Missing", "", std::chrono::seconds(120)},
                                           TimeoutCase{"Zero", "Timeout=0", std::chrono::seconds(120)},
                                           TimeoutCase{"Negative", "Timeout=-3", std::chrono::seconds(120)},
                                           TimeoutCase{"NotANumber", "Timeout=5s", std::chrono::seconds(120)}),
                         quantavo::testing::CaseName());

TEST(AnsweringMessageBoxTest, ABoxThatKeepsComingBackIsCancelled) {
    const setup::SetupAnswers answers;
    setup::AnsweringMessageBox boxes(answers);
    const platform::MessageRequest prompt{
        "Setup", setup::LoadText(423) + " 2", {}, platform::MessageButtons::OKCancel, 1};
    for (int shown = 0; shown < setup::AnsweringMessageBox::kMostRepeats; ++shown) {
        EXPECT_EQ(boxes.Show(prompt), platform::IDOK);
    }
    EXPECT_EQ(boxes.Show(prompt), platform::IDCANCEL);
    const platform::MessageRequest missing{
        "Setup", setup::LoadText(403), {}, platform::MessageButtons::AbortRetryIgnore, 2};
    for (int shown = 0; shown < setup::AnsweringMessageBox::kMostRepeats; ++shown) {
        EXPECT_EQ(boxes.Show(missing), platform::IDRETRY);
    }
    EXPECT_EQ(boxes.Show(missing), platform::IDABORT);
}

// An answer file that declines every exit (Text411=No) against a disk prompt nobody will
// answer: the cancel taken because the prompt keeps coming back is confirmed, and the same
// box coming back between exit questions is seen as the same.
TEST(AnsweringMessageBoxTest, AnExitDeclinedByTheAnswersStillEndsACycle) {
    setup::SetupAnswers answers;
    answers.messages[411] = platform::IDNO;
    answers.messages[414] = platform::IDNO;
    setup::AnsweringMessageBox boxes(answers);
    const platform::MessageRequest exit{"Setup", setup::LoadText(411), {}, platform::MessageButtons::YesNo, 2};
    const platform::MessageRequest prompt{
        "Setup", setup::LoadText(423) + " 2", {}, platform::MessageButtons::OKCancel, 1};
    EXPECT_EQ(boxes.Show(exit), platform::IDNO);
    for (int shown = 0; shown < setup::AnsweringMessageBox::kMostRepeats; ++shown) {
        EXPECT_EQ(boxes.Show(prompt), platform::IDOK);
        EXPECT_EQ(boxes.Show(exit), platform::IDNO);
    }
    EXPECT_EQ(boxes.Show(prompt), platform::IDCANCEL);
    EXPECT_EQ(boxes.Show(exit), platform::IDYES);
}

}  // namespace
