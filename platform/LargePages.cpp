// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

void AdviseLargePages(void* begin, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    // Rounds the start up and the end down to 2 MiB: 3 to 9 MiB becomes 4 to 8, while 3 to 3.5
    // becomes 4 to 2 and is skipped.
    const auto first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const auto last = (start + bytes) & ~(kLargePage - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

}  // namespace platform
