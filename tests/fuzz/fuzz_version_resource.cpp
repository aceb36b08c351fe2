// SPDX-License-Identifier: LicenseRef-Quantavo
// Any bytes as a file image: the version reader must answer without reading out of
// bounds, and any block it returns carries the signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "setup/system/VersionResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = platform::ParseFixedFileInfo({reinterpret_cast<const std::byte*>(data), size});
    if (info && info->signature != platform::kFixedFileInfoSignature) {
        std::abort();
    }
    return 0;
}
