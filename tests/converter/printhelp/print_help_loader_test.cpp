// SPDX-License-Identifier: LicenseRef-Quantavo
// A print-and-help module that is missing or broken: help and the print dialog tell the user
// which file and why, and nothing else happens; a help that was never used loads nothing.
#include <gtest/gtest.h>

#include <QPrinter>
#include <filesystem>
#include <string>

#include "converter/printhelp/OnDemand.h"
#include "converter/printhelp/PrintHelp.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace quantavo {
namespace {

namespace fs = std::filesystem;

struct BrokenCase {
    const char* name;
    const char* content;  // the file's bytes; null: the module file given is the library below
    bool exists = true;
    std::size_t realModuleCutTo = 0;  // else the file is the real module's first bytes
};

class BrokenModule : public ::testing::TestWithParam<BrokenCase> {
protected:
    void SetUp() override {
        file_ = directory_.path() / "libquantavo-print-help.so";
        if (GetParam().realModuleCutTo != 0) {
            const std::string whole = testing::ReadWholeFile(QUANTAVO_TEST_PRINT_HELP_MODULE);
            ASSERT_GT(whole.size(), GetParam().realModuleCutTo);
            testing::WriteWholeFile(file_, whole.substr(0, GetParam().realModuleCutTo));
        } else if (GetParam().content == nullptr) {
            file_ = QUANTAVO_TEST_MODULE_WITHOUT_ENTRY;
        } else if (GetParam().exists) {
            testing::WriteWholeFile(file_, GetParam().content);
        }
        SetPrintHelpModuleFile(QString::fromStdString(file_.string()));
    }
    void TearDown() override { SetPrintHelpModuleFile(QString()); }

    // The box told the user that printing and help cannot be had, naming the file looked for.
    void ExpectToldOnce(const std::string& file) {
        ASSERT_EQ(messages.shown.size(), 1U);
        EXPECT_NE(messages.Last().text.find("cannot print or show help"), std::string::npos) << messages.Last().text;
        EXPECT_NE(messages.Last().text.find(file), std::string::npos) << messages.Last().text;
    }

    testing::ScriptedMessageBox messages;
    testing::TempDirectory directory_{"print-help-loader"};
    fs::path file_;
};

TEST_P(BrokenModule, HelpTellsWhichFileAndWhyAndTheProgramGoesOn) {
    HelpOnDemand help(10, messages);
    help.HelpQuit();
    EXPECT_TRUE(messages.shown.empty()) << "a help never used loads nothing";

    help.HelpContext(10);
    // A missing override falls back to the program's own places; the last one is named.
    ExpectToldOnce(GetParam().exists ? file_.string() : "libquantavo-print-help.so");
    help.HelpSearch();
    EXPECT_EQ(messages.shown.size(), 2U) << "each call tries again: a module installed meanwhile is found";
}

TEST_P(BrokenModule, ThePrintDialogTellsAndCountsAsCancelled) {
    PrintDialogOnDemand dialog(messages);
    QPrinter printer;
    EXPECT_FALSE(dialog.Print(printer, false).has_value());
    ExpectToldOnce(GetParam().exists ? file_.string() : "libquantavo-print-help.so");
    EXPECT_FALSE(dialog.PageSetup(printer));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenModule,
                         ::testing::Values(BrokenCase{"missing", "", false}, BrokenCase{"empty", ""},
                                           BrokenCase{"not_a_library", "#!/bin/sh\necho hello\n"},
                                           BrokenCase{"without_the_entry", nullptr},
                                           // A copy cut short: the loader would die of SIGBUS on it.
                                           BrokenCase{"cut_short_in_its_header", "", true, 2000},
                                           BrokenCase{"cut_short_in_its_code", "", true, 100000}),
                         testing::CaseName());

}  // namespace
}  // namespace quantavo
