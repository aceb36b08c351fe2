// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Memory that a large file or table fills is handed out by the system a page at a time as it
// is first written: 4 KiB pages cost a fault each (twelve thousand for 50 MB), and tables probed
// at random miss the address cache on nearly every probe. Large pages, where the system grants
// them, spare both.
#include <cstddef>

namespace platform {

// Asks for large pages for the whole large pages that lie within the bytes given; advice only,
// so nothing to report when the system declines.
void AdviseLargePages(void* begin, std::size_t bytes);

}  // namespace platform
