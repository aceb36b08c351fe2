// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gmock/gmock.h>

#include "setup/system/testing/RecordingShellLink.h"
#include "setup/engine/SetupUi.h"
#include "setup/engine/ShellGroup.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "tests/support/CaseName.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Drives the shell group code against a recording link and a scripted user interface, so that
// exact commands, event rounds and pointer changes can be compared. A test makes the group and
// items through the fixture or directly on shell_, then reads the commands back from it and the
// rest from the two fakes. Setting link_.topicFailures beforehand stands for a shell that is slow
// or away. The last cases check the group file name without the fixture.
class ShellGroupTest : public ::testing::Test {
protected:
    quantavo::testing::RecordingShellLink link_;
    quantavo::testing::ScriptedSetupUi ui_;
    int eventRounds_ = 0;
    // Members are built in the order they are declared, so shell_ has to stay below the link, the
    // interface and the counter it works with.
    setup::ShellGroup shell_{link_, ui_, [this] { ++eventRounds_; }};

    void InstallItems(std::string_view appExe) {
        shell_.MakeShellGroup("Quantavo", setup::GroupFileName(appExe));
        for (const auto& item : setup::StandardShellItems("C:\\QUANTAVO\\", appExe, "Quantavo")) {
            shell_.MakeShellItem(item.program, "", item.title);
        }
    }
};

TEST_F(ShellGroupTest, AFinishedInstallSendsTheGroupThenEachItemReplacedAndAdded) {
    InstallItems("QUANTAVO.EXE");
    EXPECT_EQ(shell_.CurrentGroup(), "Quantavo");
    EXPECT_THAT(
        shell_.SentCommands(),
        ElementsAre("[CreateGroup(Quantavo,QUANTAVO.GRP)]", "[ShowGroup(Quantavo, 1)]", "[ReplaceItem(Quantavo)]",
                    "[AddItem(C:\\QUANTAVO\\QUANTAVO.EXE ,Quantavo,,,)]", "[ReplaceItem(Quantavo Help)]",
                    "[AddItem(C:\\QUANTAVO\\QUANTAVO.HLP ,Quantavo Help,,,)]", "[ReplaceItem(Read Me)]",
                    "[AddItem(C:\\QUANTAVO\\README.TXT ,Read Me,,,)]", "[ReplaceItem(License Agreement)]",
                    "[AddItem(C:\\QUANTAVO\\LICENSE.TXT ,License Agreement,,,)]", "[ReplaceItem(Order Form)]",
                    "[AddItem(C:\\QUANTAVO\\ORDER.TXT ,Order Form,,,)]", "[ReplaceItem(What's New)]",
                    "[AddItem(C:\\QUANTAVO\\WHATSNEW.TXT ,What's New,,,)]"));
    // Index 3 is the first AddItem, after CreateGroup, ShowGroup and ReplaceItem. The program is
    // recorded here without the blank that separates it from its empty arguments in the command
    // text.
    EXPECT_EQ(link_.executed.at(3).program, "C:\\QUANTAVO\\QUANTAVO.EXE");
    EXPECT_EQ(link_.executed.at(3).title, "Quantavo");
}

TEST_F(ShellGroupTest, EachConversationOpensSettlesAndEndsTheLink) {
    shell_.MakeShellGroup("Quantavo", "QUANTAVO.GRP");
    EXPECT_THAT(link_.calls, ElementsAre("topic PROGMAN|PROGMAN", "link 100", "[CreateGroup(Quantavo,QUANTAVO.GRP)]",
                                         "[ShowGroup(Quantavo, 1)]", "end"));
    EXPECT_EQ(eventRounds_, setup::kShellSettleRounds);
    EXPECT_THAT(ui_.pointerRequests, ElementsAre(setup::kPointerHourglass, setup::kPointerDefault));
}

TEST_F(ShellGroupTest, ASlowShellIsGivenEventsUntilItAnswers) {
    link_.topicFailures = 4;
    shell_.MakeShellItem("C:\\Q\\Q.EXE", "-x", "Q");
    EXPECT_EQ(link_.topicAttempts, 5);
    // Each of the four failed attempts gives one round of events; the fifth succeeds and the
    // settling rounds follow.
    EXPECT_EQ(eventRounds_, 4 + setup::kShellSettleRounds);
    EXPECT_THAT(shell_.SentCommands(), ElementsAre("[ReplaceItem(Q)]", "[AddItem(C:\\Q\\Q.EXE -x,Q,,,)]"));
}

TEST_F(ShellGroupTest, NoShellMeansNothingSentAndNoComplaint) {
    link_.topicFailures = 1000;
    InstallItems("QUANTAVO.EXE");
    // One group and six items make seven conversations, and each uses up its own full count of
    // attempts. The 1000 failures have to outlast that total, or a later conversation would get
    // through.
    EXPECT_EQ(link_.topicAttempts, 6 * setup::kShellTopicAttempts + setup::kShellTopicAttempts);
    EXPECT_THAT(shell_.SentCommands(), IsEmpty());
    EXPECT_THAT(ui_.boxes.shown, IsEmpty());
    EXPECT_EQ(ui_.pointer, setup::kPointerDefault);
    EXPECT_EQ(shell_.CurrentGroup(), "Quantavo") << "the group is remembered even when the shell is away";
}

TEST_F(ShellGroupTest, WithoutAProgramTheDocumentsStillGetTheirItems) {
    // An empty program name drops the program's own entry, which leaves five of the six.
    const auto items = setup::StandardShellItems("C:\\Q\\", "", "Quantavo");
    std::vector<std::string> titles;
    for (const auto& item : items) titles.push_back(item.title);
    EXPECT_THAT(titles,
                ElementsAreArray({"Quantavo Help", "Read Me", "License Agreement", "Order Form", "What's New"}));
}

struct GroupFileCase {
    const char* name;
    const char* appExe;
    const char* groupFile;
};

class GroupFileNameTest : public ::testing::TestWithParam<GroupFileCase> {};

// The first dot itself is kept and GRP appended, so A.B.EXE is cut to "A." and becomes A.GRP.
// Without a dot nothing is cut or inserted: QUANTAVO becomes QUANTAVOGRP, and an empty name just
// GRP.
TEST_P(GroupFileNameTest, KeepsTheNameUpToItsFirstDot) {
    EXPECT_EQ(setup::GroupFileName(GetParam().appExe), GetParam().groupFile);
}

INSTANTIATE_TEST_SUITE_P(Names, GroupFileNameTest,
                         ::testing::Values(GroupFileCase{"ProgramWithExtension", "QUANTAVO.EXE", "QUANTAVO.GRP"},
                                           GroupFileCase{"SeveralDots", "A.B.EXE", "A.GRP"},
                                           GroupFileCase{"NoDot", "QUANTAVO", "QUANTAVOGRP"},
                                           GroupFileCase{"Empty", "", "GRP"}),
                         quantavo::testing::CaseName());

}  // namespace
