// SPDX-License-Identifier: LicenseRef-Quantavo
#include <map>
#include <set>

#include <gmock/gmock.h>

#include "setup/engine/Registration.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SupportLibrary.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "tests/support/CaseName.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks how queued files are registered, with the system, the dialog and the message boxes
// replaced by scripted doubles. A test queues entries, sets what the doubles find and answer, and
// calls Register, which turns the outcome into an exit code. Self-registrations, program starts
// and redraws go into one list of calls, so their order relative to each other is checked too. The
// registration works on the fixture's own members, so a test can change them up to the moment it
// runs the queue, or between two runs.
class FakeRegistrationSystem : public setup::IRegistrationSystem {
public:
    std::int16_t DLLSelfRegister(std::string_view filePath) override {
        calls.push_back("selfregister " + std::string(filePath));
        // Scripted results are used up from the front, one for each call, and once they run out
        // every call succeeds. With {2, 2} the first two calls fail and a third would succeed.
        if (libraryResults.empty()) return setup::kSelfRegisterOk;
        const auto result = libraryResults.front();
        libraryResults.erase(libraryResults.begin());
        return result;
    }
    // Matches the exact spelling, so a test must enter the path in the same letter case as it
    // queues it.
    bool FileExists(std::string_view windowsPath) override { return files.count(std::string(windowsPath)) != 0; }
    // Records each argument in brackets, so that an argument holding a blank shows as one.
    platform::RunOutcome RunAndWait(const std::vector<std::string>& argv) override {
        std::string call = "run";
        for (const auto& argument : argv) {
            call += " [" + argument + "]";
        }
        // Recorded before the outcome is chosen, so a start that fails or is stopped is listed as
        // well.
        calls.push_back(call);
        // Only the client tool can be missing here. The argument list must not be empty, as its
        // first and last entries are read.
        if (argv.front() == setup::kClientRegistrationTool && !clientToolPresent) {
            return platform::RunOutcome::NotStarted;
        }
        return neverEnds.count(argv.back()) != 0 ? platform::RunOutcome::Stopped : platform::RunOutcome::Ended;
    }
    std::string ReadFileText(std::string_view windowsPath) override {
        const auto found = files.find(std::string(windowsPath));
        // A file that is not there reads as empty text, as it does with the real system.
        return found == files.end() ? std::string() : found->second;
    }
    void RedrawWindows() override { calls.push_back("redraw"); }

    std::vector<std::int16_t> libraryResults;
    // Contents by Windows path; an entry with empty contents still counts as an existing file.
    std::map<std::string, std::string> files;
    bool clientToolPresent = true;
    std::set<std::string> neverEnds;  // programs (by last argument) that are stopped for running too long
    std::vector<std::string> calls;
};

class FakeServerDetailsDialog : public setup::IServerDetailsDialog {
public:
    setup::Flow<setup::ServerDetailsAnswer> Ask(const setup::ServerDetailsRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    // The number is a position in the list of protocols offered, counted from 0: 1 picks SPX from
    // the fixture's list and so becomes ncacn_spx.
    setup::ServerDetailsAnswer answer{"srv.example", 1};
    std::vector<setup::ServerDetailsRequest> requests;
};

class RegistrationTest : public ::testing::Test {
protected:
    RegistrationTest() { run_.Globals.SetupTitle = "Quantavo Setup"; }

    // Address and protocol left empty are what makes a remote server ask the dialog; the level
    // left out is passed on as 0.
    void Queue(std::string file, std::string as, std::string address = "", std::string protocol = "", int level = 0) {
        run_.Copy.RegistrationQueue.push_back(
            {std::move(file), std::move(as), std::move(address), std::move(protocol), level});
    }
    // Gives 0 when setup goes on, otherwise the exit code carried by the request to end.
    int Register() {
        const auto registered = registration_.RegisterQueuedFiles();
        return registered ? 0 : registered.error().exitCode;
    }

    setup::SetupRun run_;
    quantavo::testing::ScriptedSetupUi ui_;
    FakeRegistrationSystem system_;
    FakeServerDetailsDialog dialog_;
    bool protocolsReadable_ = true;
    // The list is filled even when reading is reported as failed, so it is the result and not an
    // empty list that must end setup. The flag is read at each call, so a test can change it after
    // the fixture is built.
    setup::Registration registration_{run_, ui_, system_, dialog_, [this](std::vector<setup::ProtocolEntry>& list) {
                                          list = {{"ncacn_ip_tcp", "TCP/IP"}, {"ncacn_spx", "SPX"}};
                                          return protocolsReadable_;
                                      }};
};

// The keywords match in any letter case. NOT.DLL is passed over because it is no program, and
// NOEXT because the .EXE stands in its folder's name and not in its own; neither causes a call or
// a box.
TEST_F(RegistrationTest, EachKindIsRegisteredInQueueOrderAndTheQueueEmptied) {
    Queue("C:\\Q\\A.DLL", "$(dllselfregister)");
    Queue("C:\\Q\\SERVER.EXE", "$(EXESELFREGISTER)");
    Queue("C:\\Q\\NOT.DLL", "$(EXESELFREGISTER)");
    Queue("C:\\Q.EXE\\NOEXT", "$(EXESELFREGISTER)");
    system_.files["C:\\Q\\Q.REG"] = "";
    Queue("C:\\Q\\A.DLL", "C:\\Q\\Q.REG");
    EXPECT_EQ(Register(), 0);
    // A redraw follows each program that was run, but not the library, which registers without
    // starting a program.
    EXPECT_THAT(system_.calls, ElementsAre("selfregister C:\\Q\\A.DLL", "run [C:\\Q\\SERVER.EXE] [/REGSERVER]",
                                           "redraw", "run [REGEDIT] [/S] [C:\\Q\\Q.REG]", "redraw"));
    EXPECT_THAT(run_.Copy.RegistrationQueue, IsEmpty());
    EXPECT_THAT(ui_.boxes.shown, IsEmpty());
}

struct LibraryFailureCase {
    const char* name;
    std::int16_t result;
    int textId;
};

class LibraryFailure : public RegistrationTest, public ::testing::WithParamInterface<LibraryFailureCase> {};

// Two failures are scripted, one for each answer: Retry calls the library again and gets the
// second, and Ignore goes on without a third call, which would have succeeded.
TEST_P(LibraryFailure, NamesTheFailureAndRetriesUntilIgnored) {
    Queue("C:\\Q\\A.DLL", "$(DLLSELFREGISTER)");
    system_.libraryResults = {GetParam().result, GetParam().result};
    ui_.boxes.Answer(platform::MessageResult::Retry);
    ui_.boxes.Answer(platform::MessageResult::Ignore);
    EXPECT_EQ(Register(), 0);
    ASSERT_EQ(ui_.boxes.shown.size(), 2u);
    const auto& box = ui_.boxes.shown.front();
    EXPECT_EQ(box.text, setup::LoadText(GetParam().textId, "C:\\Q\\A.DLL"));
    EXPECT_EQ(box.title, "Quantavo Setup");
    EXPECT_EQ(box.buttons, platform::MessageButtons::AbortRetryIgnore);
    EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(box.defaultButton, 1);
    EXPECT_EQ(std::count(system_.calls.begin(), system_.calls.end(), "selfregister C:\\Q\\A.DLL"), 2);
}

// Results 2 to 5 have texts of their own, 2202 to 2205, and the other failures share 2201. The -1
// guards against simply adding the result to 2200, which would ask for text 2199.
INSTANTIATE_TEST_SUITE_P(
    Results, LibraryFailure,
    ::testing::Values(LibraryFailureCase{"OleFailed", 2, 2202}, LibraryFailureCase{"LoadFailed", 3, 2203},
                      LibraryFailureCase{"NoEntryPoint", 4, 2204}, LibraryFailureCase{"EntryPointFailed", 5, 2205},
                      LibraryFailureCase{"AnyOtherResult", 1, 2201}, LibraryFailureCase{"NegativeResult", -1, 2201}),
    quantavo::testing::CaseName());

// Only one failure is scripted, so calling the library again would succeed and show no second box.
// The second box therefore proves that a declined exit repeats the question and not the
// registration.
TEST_F(RegistrationTest, AbortTakenBackShowsTheSameBoxAgain) {
    Queue("C:\\Q\\A.DLL", "$(DLLSELFREGISTER)");
    system_.libraryResults = {setup::kSelfRegisterLoadFailed};
    ui_.DeclineNextExit();
    ui_.boxes.Answer(platform::MessageResult::Abort);
    ui_.boxes.Answer(platform::MessageResult::Abort);
    EXPECT_EQ(Register(), setup::kExitAbort);
    EXPECT_EQ(ui_.boxes.shown.size(), 2u);
    EXPECT_THAT(ui_.endRequests, ElementsAre(setup::kExitAbort, setup::kExitAbort));
}

TEST_F(RegistrationTest, AMissingRegistrationFileEndsSetupFatally) {
    Queue("C:\\Q\\A.DLL", "C:\\Q\\GONE.REG");
    EXPECT_EQ(Register(), setup::kExitFatal);
    EXPECT_EQ(ui_.boxes.Last().text, setup::LoadText(468, "C:\\Q\\GONE.REG"));
    // The file is looked for before anything starts, so there is neither a run nor a redraw.
    EXPECT_THAT(system_.calls, IsEmpty());
}

TEST_F(RegistrationTest, ARemoteServerWithBothDetailsRegistersWithoutTheDialog) {
    Queue("C:\\Q\\CALC.VBR", "$(REMOTE)", "srv", "ncacn_ip_tcp", 2);
    EXPECT_EQ(Register(), 0);
    EXPECT_THAT(dialog_.requests, IsEmpty());
    // Here the redraw comes before the run, unlike with the other kinds. The type library is named
    // after the server file: CALC.VBR gives CALC.TLB.
    EXPECT_THAT(system_.calls, ElementsAre("redraw",
                                           "run [CLIREG16.EXE] [/s] [srv] [/p] [ncacn_ip_tcp] [/a] [2] "
                                           "[/nologo] [/t] [C:\\Q\\CALC.TLB] [C:\\Q\\CALC.VBR]"));
}

// Each path, address and protocol must arrive as one argument exactly as queued, with the quotes
// inside the address neither removed nor escaped.
TEST_F(RegistrationTest, PathsWithBlanksStayOneArgument) {
    Queue("C:\\MY APP\\APP.EXE", "$(EXESELFREGISTER)");
    system_.files["C:\\MY APP\\X.REG"] = "";
    Queue("C:\\MY APP\\X.DAT", "C:\\MY APP\\X.REG");
    Queue("C:\\MY APP\\CALC.VBR", "$(REMOTE)", "a \"b\" c", "nc acn", 1);
    EXPECT_EQ(Register(), 0);
    // Of the two redraws in a row, the first follows REGEDIT and the second precedes the client
    // tool.
    EXPECT_THAT(system_.calls, ElementsAre("run [C:\\MY APP\\APP.EXE] [/REGSERVER]", "redraw",
                                           "run [REGEDIT] [/S] [C:\\MY APP\\X.REG]", "redraw", "redraw",
                                           "run [CLIREG16.EXE] [/s] [a \"b\" c] [/p] [nc acn] [/a] [1] [/nologo] [/t] "
                                           "[C:\\MY APP\\CALC.TLB] [C:\\MY APP\\CALC.VBR]"));
}

TEST_F(RegistrationTest, AProgramStoppedForRunningTooLongIsAFailedRegistration) {
    Queue("C:\\Q\\HANGS.EXE", "$(EXESELFREGISTER)");
    system_.files["C:\\Q\\HANGS.REG"] = "";
    Queue("C:\\Q\\A.DAT", "C:\\Q\\HANGS.REG");
    Queue("C:\\Q\\HANGS.VBR", "$(REMOTE)", "srv", "ncacn_ip_tcp");
    // Each entry is the last argument of one run: the switch for the program, the registration
    // file for REGEDIT and the server file for the client tool.
    system_.neverEnds = {"/REGSERVER", "C:\\Q\\HANGS.REG", "C:\\Q\\HANGS.VBR"};
    EXPECT_EQ(Register(), 0) << "setup goes on";
    ASSERT_EQ(ui_.boxes.shown.size(), 3u);
    // For the registration file the box names the .REG file that was being imported, not the A.DAT
    // it was queued with.
    for (const auto& [box, file] :
         {std::pair{ui_.boxes.shown[0], "C:\\Q\\HANGS.EXE"}, std::pair{ui_.boxes.shown[1], "C:\\Q\\HANGS.REG"},
          std::pair{ui_.boxes.shown[2], "C:\\Q\\HANGS.VBR"}}) {
        EXPECT_EQ(box.text, setup::LoadText(2201, file));
        EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
        // There is only OK, so unlike a failed library a stopped program is not offered another
        // try.
        EXPECT_EQ(box.buttons, platform::MessageButtons::OK);
    }
}

TEST_F(RegistrationTest, OnlyTheMissingAddressIsAskedFor) {
    system_.files["C:\\Q\\CALC.VBR"] = "[VBR]\r\nAppDescription=Remote Calculator\r\n";
    Queue("C:\\Q\\CALC.VBR", "$(REMOTE)", "", "ncacn_spx");
    EXPECT_EQ(Register(), 0);
    ASSERT_EQ(dialog_.requests.size(), 1u);
    EXPECT_TRUE(dialog_.requests[0].askAddress);
    EXPECT_FALSE(dialog_.requests[0].askProtocol);
    EXPECT_EQ(dialog_.requests[0].description, "Remote Calculator");
    // The dialog gets the names to display, not the protocol sequences that go on the command
    // line.
    EXPECT_THAT(dialog_.requests[0].protocolNames, ElementsAre("TCP/IP", "SPX"));
    EXPECT_THAT(system_.calls.back(), ::testing::HasSubstr("[/s] [srv.example] [/p] [ncacn_spx] "));
}

// With neither detail queued, the dialog's position 1 selects the second protocol, and its
// sequence ncacn_spx is passed on. The server file is not among the fake's files, so the
// description falls back to its name.
TEST_F(RegistrationTest, AChosenProtocolBecomesItsSequence) {
    Queue("C:\\Q\\OTHER.EXE", "$(REMOTE)");
    EXPECT_EQ(Register(), 0);
    ASSERT_EQ(dialog_.requests.size(), 1u);
    EXPECT_EQ(dialog_.requests[0].description, "OTHER.EXE");
    EXPECT_THAT(system_.calls.back(), ::testing::HasSubstr("[/p] [ncacn_spx] [/a] [0] "));
    // A name that does not end in VBR is kept whole, with TLB added straight after it.
    EXPECT_THAT(system_.calls.back(), ::testing::HasSubstr("[C:\\Q\\OTHER.EXETLB]"));
}

TEST_F(RegistrationTest, UnreadableProtocolsOrAMissingToolEndSetupFatally) {
    Queue("C:\\Q\\A.VBR", "$(REMOTE)");
    protocolsReadable_ = false;
    EXPECT_EQ(Register(), setup::kExitFatal);
    EXPECT_EQ(ui_.boxes.Last().text, setup::LoadText(909));

    ui_.boxes.Reset();
    protocolsReadable_ = true;
    system_.clientToolPresent = false;
    // Nothing is queued anew: an entry whose registration ended setup is still in the queue, and
    // this second run takes it up again, now getting as far as starting the tool.
    EXPECT_EQ(Register(), setup::kExitFatal);
    EXPECT_EQ(ui_.boxes.Last().text, setup::LoadText(469, "CLIREG16.EXE"));
}

// The key matches in any letter case and the first such line wins, so the result is Calc and not
// Other. A value that is empty once the line end is removed counts as none, and the file name then
// starts after the last backslash or, as in A:S.VBR, after the drive's colon.
TEST(ServerDescriptionTest, FirstDescriptionLineElseTheFileName) {
    EXPECT_EQ(setup::ServerDescription("a=1\nappdescription=Calc\nAppDescription=Other\n", "C:\\S.VBR"), "Calc");
    EXPECT_EQ(setup::ServerDescription("AppDescription=\r\n", "C:\\DIR\\S.VBR"), "S.VBR");
    EXPECT_EQ(setup::ServerDescription("", "A:S.VBR"), "S.VBR");
}

}  // namespace
