// SPDX-License-Identifier: LicenseRef-Quantavo
// Registration against real programs: spies planted at every place a command line split at
// its blanks would start, and the program that should run.
#include <gmock/gmock.h>

#include "setup/engine/Registration.h"
#include "setup/engine/SupportLibrary.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"
#include "tests/setup/support/FlowOutcomes.h"

namespace {

namespace fs = std::filesystem;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;

// Sends one queued registration per case through the real system layer on a temporary drive map,
// where small shell scripts take the place of the programs. Every script appends its own name and
// arguments to one shared log, so a wrong program, a second start or a split argument changes the
// log's text. The case passes when that log holds exactly the one expected line and no message box
// was shown.
class NoDialog : public setup::IServerDetailsDialog {
public:
    setup::Flow<setup::ServerDetailsAnswer> Ask(const setup::ServerDetailsRequest&) override {
        // This failure does not stop the test, so an answer is still returned and the log is
        // compared as well.
        ADD_FAILURE() << "both details were given";
        return setup::ServerDetailsAnswer{};
    }
};

struct PlantedCase {
    const char* name;
    const char* file;
    // Either a $(...) keyword naming the kind of registration or the path of a registration file
    // to import.
    const char* registerAs;
    const char* ran;  // what the spies recorded: each program's name and its arguments in brackets
};

class PlantedPrograms : public ::testing::TestWithParam<PlantedCase> {
protected:
    PlantedPrograms() {
        const auto c = drives_.Map('C');
        // C:\MY and C:\MY APP\SUB are what a split of "C:\MY APP\SUB DIR\..." would start.
        for (const fs::path& spy :
             {c / "MY", c / "MY APP" / "SUB", c / "MY APP" / "SUB DIR" / "APP.EXE",
              drives_.WindowsDirectory() / "REGEDIT", drives_.WindowsDirectory() / "SYSTEM" / "CLIREG16.EXE"}) {
            // Started as APP.EXE with /REGSERVER, the script writes "[APP.EXE] [/REGSERVER]". It
            // appends, so two starts leave two lines instead of the later one hiding the earlier.
            WriteWholeFile(spy,
                           "#!/bin/sh\nline=\"[$(basename \"$0\")]\"\nfor a in \"$@\"; do line=\"$line [$a]\"; "
                           "done\necho \"$line\" >> '" +
                               log_.string() + "'\n");
            // A script without the execute permission could not be started, and a spy that cannot
            // start would record nothing.
            fs::permissions(spy, fs::perms::owner_all);
        }
        // The registration file has to exist, since a missing one ends setup before REGEDIT is
        // started.
        WriteWholeFile(c / "MY APP" / "SUB DIR" / "X.REG", "REGEDIT4\r\n");
        run_.Globals.SetupTitle = "Quantavo Setup";
    }

    // Members are built in the order declared: the log path and the platform come from this map,
    // and the support library, the system and the registration each use what stands above them.
    quantavo::testing::TempDriveMap drives_;
    fs::path log_ = drives_.Root() / "ran.log";
    std::unique_ptr<platform::DrivePlatform> platform_ = drives_.MakePlatform();
    setup::SupportLibrary support_{*platform_};
    setup::SystemRegistration system_{support_, *platform_, [] {}, [] {}};
    setup::SetupRun run_;
    quantavo::testing::ScriptedSetupUi ui_;
    NoDialog dialog_;
    // Gives the list of protocols and reports by its result that it could be read.
    setup::Registration registration_{run_, ui_, system_, dialog_, [](std::vector<setup::ProtocolEntry>& list) {
                                          list = {{"ncacn_ip_tcp", "TCP/IP"}};
                                          return true;
                                      }};
};

TEST_P(PlantedPrograms, OnlyTheProgramMeantRuns) {
    // Server address, protocol and level are queued for each kind, but they appear only in the
    // arguments of the remote server.
    run_.Copy.RegistrationQueue.push_back({GetParam().file, GetParam().registerAs, "my server", "ncacn_ip_tcp", 1});
    EXPECT_EQ(registration_.RegisterQueuedFiles(), setup::GoesOn());
    // The whole log is compared, not searched, so an extra start by a spy fails the case. The line
    // end is the one the script's echo adds.
    EXPECT_EQ(ReadWholeFile(log_), std::string(GetParam().ran) + "\n");
    EXPECT_THAT(ui_.boxes.shown, ::testing::IsEmpty());
}

// REGEDIT and CLIREG16.EXE are queued without a path and must be found in the Windows folder and
// its SYSTEM folder. X.DAT, CALC.VBR and CALC.TLB are not planted, as these registrations only
// pass names on or do not use them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlantedPrograms,
    ::testing::Values(PlantedCase{"SelfRegisteringProgram", "C:\\MY APP\\SUB DIR\\APP.EXE", "$(EXESelfRegister)",
                                  "[APP.EXE] [/REGSERVER]"},
                      PlantedCase{"RegistrationFile", "C:\\MY APP\\SUB DIR\\X.DAT", "C:\\MY APP\\SUB DIR\\X.REG",
                                  "[REGEDIT] [/S] [C:\\MY APP\\SUB DIR\\X.REG]"},
                      PlantedCase{"RemoteServer", "C:\\MY APP\\SUB DIR\\CALC.VBR", "$(REMOTE)",
                                  "[CLIREG16.EXE] [/s] [my server] [/p] [ncacn_ip_tcp] [/a] [1] [/nologo] [/t] "
                                  "[C:\\MY APP\\SUB DIR\\CALC.TLB] [C:\\MY APP\\SUB DIR\\CALC.VBR]"}),
    quantavo::testing::CaseName());

}  // namespace
