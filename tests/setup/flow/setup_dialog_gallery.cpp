// SPDX-License-Identifier: LicenseRef-Quantavo
// Shows one setup window on its own, as the setup program makes it, for screenshots of the
// windows a run reaches only briefly or on rare paths. The drive map is the one
// QUANTAVO_WINDIR names. Runs until it is killed.
//   setup_dialog_gallery source-path SOURCE-DIR   the directory dialog in source mode
//   setup_dialog_gallery status TEXT-NUMBER       the status window with that text
//   setup_dialog_gallery remote address|protocol|both
#include <QApplication>
#include <iostream>
#include <string>
#include <string_view>

#include "setup/system/Drives.h"
#include "platform/Profile.h"
#include "setup/engine/Destination.h"
#include "setup/engine/SetupRun.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SupportLibrary.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "setup/flow/SetupText.h"
#include "setup/flow/frmMessage.h"
#include "setup/flow/frmPath.h"
#include "setup/flow/frmRemoteServerDetails.h"

namespace {

class NoSpaceDialog : public setup::IDiskSpaceDialog {
public:
    setup::Flow<int> ShowDiskSpace(const std::vector<setup::DiskSpaceRow>&) override {
        return setup::kDialogInstallNow;
    }
};

int Usage() {
    std::cerr << "usage: setup_dialog_gallery source-path DIR | status NUMBER | remote address|protocol|both\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        return Usage();
    }
    const std::string_view window = argv[1];
    const std::string argument = argv[2];
    quantavo::testing::ScriptedSetupUi ui;
    platform::ProfileService profiles;
    platform::DrivePlatform drives(profiles);
    setup::SetupRun run;
    run.Globals.SetupTitle = setup::LoadText(setup::text::SetupTitle, "Quantavo");
    run.Globals.SourceDir = argument;
    setup::SupportLibrary support(drives);
    NoSpaceDialog spaceDialog;
    setup::Destination destination(run, drives, support, ui, spaceDialog);

    if (window == "source-path") {
        setup::flow::frmPath dialog(ui, setup::PathMode::Source, destination, drives, run.Globals, "Quantavo", "C:\\",
                                    nullptr);
        dialog.show();
        return QApplication::exec();
    }
    if (window == "status") {
        setup::flow::frmMessage status(nullptr);
        status.ShowText(setup::flow::Text(std::stoi(argument)));
        return QApplication::exec();
    }
    if (window == "remote") {
        setup::ServerDetailsRequest request{"Quantavo Units Server",
                                            argument != "protocol",
                                            argument != "address",
                                            {"TCP/IP", "IPX/SPX", "NetBEUI", "Named Pipes"}};
        setup::flow::frmRemoteServerDetails dialog(ui, request, nullptr);
        dialog.adjustSize();
        setup::flow::CenterWindow(ui, dialog);
        dialog.show();
        return QApplication::exec();
    }
    return Usage();
}
