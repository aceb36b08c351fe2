// SPDX-License-Identifier: LicenseRef-Quantavo
// Feeds SETUP.LST file lines to the parser, one per input line, so that the split
// bookkeeping carries from line to line as in a real list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Profile.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/testing/ScriptedSetupUi.h"
#include "setup/engine/testing/ListFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ProfileService profiles;
    setup::InstallGlobals globals = quantavo::testing::TestGlobals();
    quantavo::testing::FakeDriveTypes drives;
    drives.types = {{3, 3}};
    quantavo::testing::FakeQualifier qualifier;
    quantavo::testing::ScriptedSetupUi ui;
    setup::SetupList list(profiles, "fuzz.lst", globals, drives, qualifier, ui);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        setup::FileEntry entry;
        // What a parsed entry promises: a size of a real file, a destination name that stays in
        // its directory, and no destination of its own on a piece after the first.
        if (list.ParseFileLine(input.substr(0, end), entry) &&
            (entry.FileSize < 0 || entry.FileSize > setup::kLargestListedSize ||
             entry.DestName.find_first_of("\\/") != std::string::npos || entry.DestName == ".." ||
             (entry.IsContinuation && !entry.DestDir.empty()))) {
            std::abort();
        }
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    return 0;
}
