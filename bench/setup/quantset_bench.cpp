// SPDX-License-Identifier: LicenseRef-Quantavo
// Whole-run timing of the setup engine, for bench/setup/run-setup-bench.
//
//   quantset_bench install WINDIR SOURCE DEST   tally, check and install WINDIR/SETUP.LST from
//                                              host folder SOURCE (drive A:) into DEST (drive C:)
//   quantset_bench tally WINDIR COUNT           write a list of COUNT entries, then time reading
//                                              and tallying it
//
// Prints the seconds taken by the timed part. Any message box is a failure (exit 2).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "setup/system/Drives.h"
#include "platform/Profile.h"
#include "setup/system/VersionInstall.h"
#include "setup/engine/testing/StandardGlobals.h"
#include "setup/engine/Destination.h"
#include "setup/engine/Install.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/SetupListDrives.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SupportLibrary.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Nobody is there to answer: any question ends the benchmark.
class UnattendedUi : public setup::ISetupUi {
public:
    // std::exit does not return, so no MessageResult has to be made up. The message goes to
    // standard error, leaving standard output for the seconds.
    platform::MessageResult ShowMessage(std::string_view text, const setup::MessageStyle&, std::string_view title,
                                        int) override {
        std::cerr << "quantset_bench: unexpected message \"" << title << "\": " << text << '\n';
        std::exit(2);
    }
    void SetBusyPointer(int) override {}
    // Does not exit by itself: the code travels back as a RunEnd in the Flow, and Install or Tally
    // passes it to EndedWith.
    setup::Flow<> EndSetup(int exitCode) override { return setup::Ended(setup::RunEnd{exitCode}); }
};

// Does nothing for the display, sound and registration calls, so the timing of an install holds no
// such work.
class SilentHost : public setup::IInstallHost {
public:
    void ShowDestinationFile(const std::string&) override {}
    void ShowProgress(double) override {}
    setup::Flow<> ProcessEvents() override { return {}; }
    void Beep() override {}
    setup::Flow<> WriteRpcRegData() override { return {}; }
};

// Answers the disk space dialog at once with the install choice, so a run does not wait for a
// person.
class InstallNow : public setup::IDiskSpaceDialog {
public:
    setup::Flow<int> ShowDiskSpace(const std::vector<setup::DiskSpaceRow>&) override {
        return setup::kDialogInstallNow;
    }
};

// A: is the source folder and C: the destination, both fixed disks; W: holds the list.
struct BenchRun {
    BenchRun(const fs::path& windows, const fs::path& source, const fs::path& dest)
        : drives(Config(windows, source, dest), windows),
          support(drives),
          driveTypes(drives),
          destination(run, drives, support, ui, spaceDialog, [](const char*) { return std::optional<std::string>(); }),
          list(profiles, windows / "SETUP.LST", run.Globals, driveTypes, destination, ui) {
        // Runs once all members exist and before Tally or an installer can use the globals.
        quantavo::testing::UseStandardGlobals(run.Globals);
    }

    // Static because the constructor calls it to initialize drives, before the object is complete.
    // Drives are indexed from A:, so 0 is A: and 2 is C:; the other entries keep their defaults.
    static platform::DriveConfig Config(const fs::path& windows, const fs::path& source, const fs::path& dest) {
        platform::DriveConfig config = platform::DefaultDriveConfig(windows);
        config.drives[0] = platform::DriveMapping{source, platform::DriveType::Fixed};
        config.drives[2] = platform::DriveMapping{dest, platform::DriveType::Fixed};
        return config;
    }

    // The tally has to be started before the section is counted. The free function Tally then
    // reads run.TotalSpace to see that something was counted.
    setup::Flow<> Tally() {
        destination.StartSpaceTally();
        return destination.TallySpaceNeeded(list, "Files");
    }

    // Members are initialized in this order, whatever the constructor's list says. drives must
    // precede support, driveTypes and destination, and list comes last because it takes profiles,
    // driveTypes, destination and ui.
    setup::SetupRun run;
    UnattendedUi ui;
    InstallNow spaceDialog;
    SilentHost host;
    platform::ProfileService profiles;
    platform::DrivePlatform drives;
    setup::SupportLibrary support;
    setup::PlatformDriveTypes driveTypes;
    setup::Destination destination;
    setup::SetupList list;
};

// The clock is steady, so setting the system time during a run cannot distort the result. The
// answer is in fractional seconds: 1,500 ms gives 1.5.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Returns 2 whatever code setup ended with, even 0, because ending early means the timed work was
// not finished.
int EndedWith(setup::RunEnd end) {
    std::cerr << "quantset_bench: setup ended with code " << end.exitCode << '\n';
    return 2;
}

int Install(const fs::path& windows, const fs::path& source, const fs::path& dest) {
    BenchRun bench(windows, source, dest);
    platform::VersionInstaller versionInstaller(bench.drives);
    setup::Installer installer(bench.run, bench.list, bench.drives, versionInstaller, bench.ui, bench.host);
    // Starts after the drives, list and installer are built, so the time covers the tally, the
    // space check and the copying.
    const auto start = Clock::now();
    if (const auto tallied = bench.Tally(); !tallied) {
        return EndedWith(tallied.error());
    }
    const auto room = bench.destination.VerifyFreeSpace();
    // Two different failures: an empty Flow means setup ended during the check, while a false
    // value means the check finished and found too little room.
    if (!room) {
        return EndedWith(room.error());
    }
    if (!*room) {
        std::cerr << "quantset_bench: not enough space\n";
        return 2;
    }
    if (const auto installed = installer.InstallSection("Files"); !installed) {
        return EndedWith(installed.error());
    }
    std::printf("%.6f\n", SecondsSince(start));
    return 0;
}

int Tally(const fs::path& windows, int count) {
    {
        // The enclosing block closes the stream, so the whole list is on disk before BenchRun
        // reads it.
        std::ofstream out(windows / "SETUP.LST", std::ios::trunc);
        out << "[Setup]\r\nTitle=Quantavo\r\n\r\n[Files]\r\n";
        // Entries count from 1, and the version's first number cycles through 0 to 6: File1 ends
        // in 1.0.1 and File7 in 0.0.1.
        for (int i = 1; i <= count; ++i) {
            out << "File" << i << "=1,,\"FILE" << i << ".DAT\",FILE" << i
                << ".DAT,$(AppPath)\\DATA,,,1/2/97 10:00,1234," << (i % 7) << ".0.1\r\n";
        }
    }
    // Serves as both A: and C:, so no FILEn.DAT has to be made. A folder left by an earlier run is
    // accepted.
    const fs::path empty = windows / "EMPTY";
    fs::create_directories(empty);
    BenchRun bench(windows, empty, empty);
    const auto start = Clock::now();
    if (const auto tallied = bench.Tally(); !tallied) {
        return EndedWith(tallied.error());
    }
    std::printf("%.6f\n", SecondsSince(start));
    // A total of zero is a failure even though the time has been printed, so a list that yielded
    // nothing does not pass as a fast run.
    return bench.run.TotalSpace > 0 ? 0 : 2;
}

}  // namespace

// Exit codes: 0 for success, 1 for wrong arguments, 2 for a failed run. argc counts the program
// name, so install with its three paths makes 5.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "install" && argc == 5) {
        return Install(argv[2], argv[3], argv[4]);
    }
    if (mode == "tally" && argc == 4) {
        return Tally(argv[2], std::atoi(argv[3]));
    }
    std::cerr << "usage: quantset_bench install WINDIR SOURCE DEST | tally WINDIR COUNT\n";
    return 1;
}
