// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/ModuleFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/OwnedFd.h"

namespace platform {

namespace {

template <typename T>
bool ReadAt(int fd, off_t offset, T& into) {
    // A read cut short by the end of the file counts as a failure, so a caller never goes on with
    // a half-filled structure.
    return ::pread(fd, &into, sizeof into, offset) == static_cast<ssize_t>(sizeof into);
}

}  // namespace

bool HoldsItsLoadSegments(const std::filesystem::path& file) {
    const OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
        return true;  // the loader says why it cannot be read
    }
    Elf64_Ehdr header{};
    // The entry size must match because the loop below steps through the table by sizeof segment.
    if (!ReadAt(fd.get(), 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
        return true;  // no library of this machine's kind: the loader refuses it safely
    }
    const auto size = static_cast<Elf64_Off>(status.st_size);
    for (Elf64_Half at = 0; at < header.e_phnum; ++at) {
        Elf64_Phdr segment{};
        // A program header table that itself runs past the end also marks the file as cut short.
        if (!ReadAt(fd.get(), static_cast<off_t>(header.e_phoff + at * sizeof segment), segment)) {
            return false;
        }
        // Subtracting instead of adding offset and length avoids overflow, and the first test
        // keeps the subtraction from going below zero. With size 1000, offset 900 and length 200,
        // 200 exceeds 100.
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
