// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/NameHash.h"

#include <random>

namespace platform {

const HashKey& ProcessHashKey() {
    static const HashKey key = [] {
        std::random_device source;  // getrandom(2) on Linux
        // Each draw gives 32 bits, so two fill a word; the static initialiser runs once even when
        // several threads arrive together.
        const auto word = [&source] { return (static_cast<std::uint64_t>(source()) << 32) | source(); };
        return HashKey{word(), word()};
    }();
    return key;
}

}  // namespace platform
