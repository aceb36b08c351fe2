// SPDX-License-Identifier: LicenseRef-Quantavo
#include <cstdlib>

#include <gmock/gmock.h>

#include "platform/Profile.h"
#include "setup/system/testing/TempDriveMap.h"
#include "setup/engine/RpcRegData.h"
#include "setup/engine/SetupListDrives.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "tests/support/TestFiles.h"
#include "tests/setup/support/FlowOutcomes.h"

namespace fs = std::filesystem;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;

namespace {

// Checks which NetBIOS lines setup writes to RPCREG.DAT from the network entries in PROTOCOL.INI,
// and what keeps it from writing the file at all. Tests plant INI files in a temporary Windows
// folder, run the writer through Write and then look at the file on drive C. The environment of
// the test process counts as input too, so it is cleared before each of these tests. The last test
// uses the same kind of drive map to try the real system layer behind registration.
class RpcRegDataTest : public ::testing::Test {
protected:
    RpcRegDataTest() {
        unsetenv("RPC_REG_DATA_FILE");
        // Fills in the Windows folders the writer works with, so it has to come before the first
        // Write.
        setup::DetermineWindowsDirs(*platform_, globals_);
        globals_.SetupTitle = "Quantavo Setup";
    }
    // The file is written to the root of drive C, while an existing one is looked for in the
    // Windows folder.
    [[nodiscard]] fs::path Written() const { return drives_.HostDirectory('C') / "RPCREG.DAT"; }
    void Write() {
        // Setup must go on in each test that calls this: when the file is written, when it is not
        // needed and when its failure is ignored.
        EXPECT_EQ(setup::RpcRegDataWriter(*platform_, profiles_, globals_, ui_).WriteRpcRegData(), setup::GoesOn());
    }

    quantavo::testing::TempDriveMap drives_;
    std::unique_ptr<platform::DrivePlatform> platform_ = drives_.MakePlatform();
    platform::ProfileService profiles_;
    setup::InstallGlobals globals_;
    quantavo::testing::ScriptedSetupUi ui_;
};

TEST_F(RpcRegDataTest, MapsEachConfiguredLanaToItsNetBiosName) {
    // The value written is the number of the lana entry: lana1 with netbeui gives ncacn_nb_nb0=1
    // and lana3 with TCPIP gives ncacn_nb_tcp0=3. Entries are read from lana0 up to the first
    // number missing, here lana4.
    WriteWholeFile(drives_.WindowsDirectory() / "PROTOCOL.INI",
                   "[network.setup]\r\nlana0=ms$nwlinknb,1,ms$nwlinknb\r\nlana1=ms$netbeui,0,ms$netbeui\r\n"
                   "lana2=unknown\r\nlana3=TCPIP\r\n\r\nlana5=ipx\r\n");
    Write();
    EXPECT_EQ(ReadWholeFile(Written()),  // nothing for lana0 nor lana2; lana5 lies past the gap
              "\\Root\\Software\\Microsoft\\Rpc\\NetBios\\ncacn_nb_nb0=1\r\n"
              "\\Root\\Software\\Microsoft\\Rpc\\NetBios\\ncacn_nb_tcp0=3\r\n");
    WriteWholeFile(drives_.WindowsDirectory() / "PROTOCOL.INI",
                   "[network.setup]\r\nlana0=ms$ipx\r\nlana1=ms$netbeui\r\n");
    // Removed so that the text compared next can only come from the second Write.
    fs::remove(Written());
    Write();
    EXPECT_EQ(ReadWholeFile(Written()),
              "\\Root\\Software\\Microsoft\\Rpc\\NetBios\\ncacn_nb_ipx0=0\r\n"
              "\\Root\\Software\\Microsoft\\Rpc\\NetBios\\ncacn_nb_nb0=1\r\n");
    EXPECT_TRUE(ui_.boxes.shown.empty());
}

// Names are searched for in any letter case, and ipx is tried before tcp, so "tcp and ipx" becomes
// ipx. An entry without a match writes no line but still takes up its position, which is why
// DECNET gets 1 and not 0.
TEST(RpcNetBiosLinesTest, FirstMatchWinsAndNumbersFollowPositions) {
    EXPECT_EQ(setup::RpcNetBiosLines({"none", "DECNET", "tcp and ipx"}),
              "\\Root\\Software\\Microsoft\\Rpc\\NetBios\\ncacn_nb_dnet0=1\r\n"
              "\\Root\\Software\\Microsoft\\Rpc\\NetBios\\ncacn_nb_ipx0=2\r\n");
}

// Each of the three reasons not to write is set up alone and removed before the next. The last
// Write, with none of them left, shows that it was they that held the file back.
TEST_F(RpcRegDataTest, AnExistingOrConfiguredDataFileMeansNothingIsWritten) {
    WriteWholeFile(drives_.WindowsDirectory() / "rpcreg.dat", "keep");
    Write();
    EXPECT_FALSE(fs::exists(Written()));

    fs::remove(drives_.WindowsDirectory() / "rpcreg.dat");
    WriteWholeFile(drives_.WindowsDirectory() / "WIN.INI",
                   "[Rpc Runtime Configuration]\r\nRPC_REG_DATA_FILE=X:\\R\r\n");
    Write();
    EXPECT_FALSE(fs::exists(Written()));

    fs::remove(drives_.WindowsDirectory() / "WIN.INI");
    setenv("RPC_REG_DATA_FILE", "/elsewhere", 1);
    Write();
    // Cleared at once, because the variable belongs to the whole process and would also stop the
    // Write below.
    unsetenv("RPC_REG_DATA_FILE");
    EXPECT_FALSE(fs::exists(Written()));

    Write();
    EXPECT_TRUE(fs::exists(Written()));
}

// The directory is still in the way on Retry, so a second box comes up, and Ignore then lets setup
// go on without the file.
TEST_F(RpcRegDataTest, AFileThatCannotBeMadeIsReportedAndCanBeIgnored) {
    fs::create_directory(Written());  // nothing can replace a directory
    ui_.boxes.Answer(platform::MessageResult::Retry);
    ui_.boxes.Answer(platform::MessageResult::Ignore);
    Write();
    ASSERT_EQ(ui_.boxes.shown.size(), 2u);
    // Only the start is compared, as the reason after the blank line depends on the system.
    EXPECT_THAT(ui_.boxes.Last().text, ::testing::StartsWith(setup::LoadText(472, "RPCREG.DAT") + "\n\n"));
    EXPECT_EQ(ui_.boxes.Last().buttons, platform::MessageButtons::AbortRetryIgnore);
}

}  // namespace

#include "setup/engine/Registration.h"
#include "setup/engine/SupportLibrary.h"

namespace {

// The file is created in lower case and asked for in other spellings, since Windows paths ignore
// letter case. A folder does not count as an existing file, and a missing file reads as empty
// text.
TEST(SystemRegistrationTest, ReadsServerFilesAndStartsProgramsThroughTheDriveMap) {
    quantavo::testing::TempDriveMap drives;
    WriteWholeFile(drives.Map('C') / "Q" / "calc.vbr", "AppDescription=Remote Calculator\r\n");
    const auto platform = drives.MakePlatform();
    setup::SupportLibrary support(*platform);
    int redraws = 0;
    setup::SystemRegistration system(
        support, *platform, [] {}, [&] { ++redraws; });
    EXPECT_TRUE(system.FileExists("C:\\Q\\CALC.VBR"));
    EXPECT_FALSE(system.FileExists("C:\\Q"));
    EXPECT_EQ(setup::ServerDescription(system.ReadFileText("c:\\q\\CALC.VBR"), "C:\\Q\\CALC.VBR"), "Remote Calculator");
    EXPECT_EQ(system.ReadFileText("C:\\Q\\MISSING.VBR"), "");
    // No CLIREG16.EXE is planted on this map, so the start itself must fail and be reported as
    // such.
    EXPECT_EQ(system.RunAndWait({"CLIREG16.EXE", "/s", "x"}), platform::RunOutcome::NotStarted);
    // Drive Z is not mapped by the test; the map has to lead it to the host's root, so that this
    // path finds /bin/true.
    EXPECT_EQ(system.RunAndWait({"Z:\\BIN\\TRUE", "--ignored"}), platform::RunOutcome::Ended);
    system.RedrawWindows();
    // The count is 1 after both runs, so running a program does not redraw by itself; the caller
    // has to ask for it.
    EXPECT_EQ(redraws, 1);
}

}  // namespace
