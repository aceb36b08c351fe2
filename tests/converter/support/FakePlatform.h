// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The desktop services the converter's windows talk to, as test doubles that record every call
// and answer from a script: one set per test, handed to a window as its services.
#include "converter/results/ResultsWindow.h"
#include "converter/system/Settings.h"
#include "converter/system/testing/FakeClipboard.h"
#include "converter/system/testing/FakeDesktopCalculator.h"
#include "converter/system/testing/FakeSystemFacts.h"
#include "converter/system/testing/RecordingHelp.h"
#include "converter/system/testing/ScriptedFileDialog.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "converter/system/testing/ScriptedPrintDialog.h"

namespace quantavo::testing {

// A test that needs more of a message box or the clipboard (one that takes the activation, one
// that counts) names its own double of the double.
template <typename MessageBox = quantavo::testing::ScriptedMessageBox,
          typename Clipboard = quantavo::testing::FakeClipboard>
struct FakePlatformWith {
    // The results window's services over the settings given.
    ResultsServices ResultsServicesOver(platform::ISettings& settings) {
        return {settings, messages, help, clipboard, files, printing};
    }

    MessageBox messages;
    quantavo::testing::RecordingHelp help;
    Clipboard clipboard;
    quantavo::testing::FakeDesktopCalculator calculator;
    quantavo::testing::FakeSystemFacts systemFacts;
    quantavo::testing::ScriptedFileDialog files;
    quantavo::testing::ScriptedPrintDialog printing;
};

using FakePlatform = FakePlatformWith<>;

}  // namespace quantavo::testing
