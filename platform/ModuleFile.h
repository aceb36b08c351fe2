// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A check on a module file before the dynamic loader maps it. The loader maps a file shorter
// than its loadable segments ask for (a copy cut short) without complaint, and the process then
// dies of SIGBUS when it touches the missing part.
#include <filesystem>

namespace platform {

// False when the file is a 64-bit ELF file whose loadable segments reach past its end. True for
// a whole file, and for one the loader refuses safely by itself (unreadable, not ELF).
[[nodiscard]] bool HoldsItsLoadSegments(const std::filesystem::path& file);

}  // namespace platform
