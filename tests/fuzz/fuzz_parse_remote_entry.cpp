// SPDX-License-Identifier: LicenseRef-Quantavo
// Remote lines and name fields from arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "setup/engine/SetupList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    setup::RemoteDetails details;
    if (setup::ParseRemoteLine(line, details) && (details.AuthLevel < 0 || details.AuthLevel > 6)) {
        std::abort();
    }
    // Name fields from every start position, including past the end.
    for (std::size_t position = 0; position <= size + 1 && position < 64; ++position) {
        std::size_t cursor = position;
        bool failed = false;
        const std::string name = setup::TakeNameField(line, cursor, failed);
        if (cursor > size + 1 || (!failed && name.empty())) {
            std::abort();
        }
    }
    return 0;
}
