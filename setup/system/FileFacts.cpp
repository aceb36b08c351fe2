// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/FileFacts.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "platform/AtomicFile.h"
#include "platform/OwnedFd.h"

namespace platform {

namespace {

// Takes the size, times and SHA-256 of regular files, and keeps a backup of a file beside it by
// hard link or copy. A full read opens the name once and takes both status and digest from that
// descriptor, so they describe one inode even if the name is replaced meanwhile. FileStampOf is
// the gate for every stamp and turns away anything but a regular file. The overload with known
// files compares a fresh lstat with the remembered device, inode, size and times, and falls back
// to the full read on any difference.
constexpr std::size_t kReadChunk = 1 << 16;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// High half of the byte first: 0x3F becomes "3f", so a 32-byte digest gives 64 characters.
std::string Hex(const unsigned char* bytes, unsigned length) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(std::size_t{length} * 2);
    for (unsigned i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace

Result<std::string> Sha256OfOpenFile(int fd, const std::string& subject) {
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return Fail(std::make_error_code(std::errc::not_enough_memory), subject);
    }
    std::array<unsigned char, kReadChunk> buffer{};
    for (off_t offset = 0;;) {
        // A short read is no end of file: the offset moves by what arrived, and only a read of 0
        // bytes ends the loop.
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FailFromErrno(errno, subject);
        }
        if (got == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got));
        offset += got;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    return Hex(digest.data(), length);
}

// Only a regular file has facts: a link, a FIFO or a device is no file the record can list.
Result<FileFacts> FileStampOf(const struct stat& status, const std::filesystem::path& file) {
    if (!S_ISREG(status.st_mode)) {
        return Fail(std::make_error_code(std::errc::invalid_argument), file.string());
    }
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(status.st_size);
    // The cast comes before the multiplication so that it runs in 64 bits: 5 s and 7 ns give
    // 5000000007.
    facts.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    facts.changedNs = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    return facts;
}

Result<FileFacts> ReadFileFacts(const std::filesystem::path& file) {
    // O_NOFOLLOW fails with ELOOP on a link in the last component. O_NONBLOCK keeps the open of a
    // FIFO from waiting for a writer, before FileStampOf can reject it.
    const OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
        return FailFromErrno(errno, file.string());
    }
    auto facts = FileStampOf(status, file);
    if (!facts) {
        return facts;
    }
    auto digest = Sha256OfOpenFile(fd.get(), file.string());
    if (!digest) {
        return tl::unexpected(digest.error());
    }
    facts->sha256 = std::move(*digest);
    return facts;
}

// The digest is taken on trust: it must come from the bytes of this same descriptor, or the record
// pairs one file's stamp with another's hash.
Result<KnownFile> KnownFileOf(int fd, std::string sha256, const std::string& subject) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return FailFromErrno(errno, subject);
    }
    auto facts = FileStampOf(status, subject);
    if (!facts) {
        return tl::unexpected(facts.error());
    }
    facts->sha256 = std::move(sha256);
    return KnownFile{status.st_dev, status.st_ino, std::move(*facts)};
}

Result<FileFacts> ReadFileFacts(const std::filesystem::path& file, const KnownFiles& known) {
    // The key is the path text as written, so another spelling of the same path misses and costs a
    // full read.
    const auto found = known.find(file.native());
    struct stat status {};
    // lstat, so a link put in the file's place shows its own inode and falls through to the full
    // read, which refuses it.
    if (found != known.end() && ::lstat(file.c_str(), &status) == 0 && status.st_dev == found->second.device &&
        status.st_ino == found->second.inode) {
        const auto stamp = FileStampOf(status, file);
        if (stamp && stamp->size == found->second.facts.size && stamp->modifiedNs == found->second.facts.modifiedNs &&
            stamp->changedNs == found->second.facts.changedNs) {
            return found->second.facts;
        }
    }
    return ReadFileFacts(file);
}

// The status of the name itself, without opening the file: a removal asks this of every file.
Result<FileFacts> ReadFileStamp(const std::filesystem::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) {
        return FailFromErrno(errno, file.string());
    }
    // A link ends here with EINVAL, not the ELOOP that ReadFileFacts gives.
    return FileStampOf(status, file);
}

// "APP.EXE" becomes ".APP.EXE.qsbak".
std::string BackupName(const std::string& fileName) { return "." + fileName + ".qsbak"; }

Result<bool> KeepBackup(const std::filesystem::path& file) {
    const auto backup = file.parent_path() / BackupName(file.filename().string());
    // The link shares the inode, so the old bytes survive only if the file is later replaced by a
    // new one; writing into it in place would change the backup too.
    const bool linked = ::link(file.c_str(), backup.c_str()) == 0;
    if (!linked && errno == EEXIST) {
        return false;
    }
    if (!linked) {
        std::error_code error;
        // Only errors that can mean "no hard link possible here" lead to a copy; others, such as
        // ENOENT, fail at once.
        if ((errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV) ||
            !std::filesystem::copy_file(file, backup, error)) {
            return FailFromErrno(errno, file.string());
        }
        // A copy has new data blocks that must reach the disk before its name does; a link adds
        // none and skips this.
        const OwnedFd copy(::open(backup.c_str(), O_RDONLY | O_CLOEXEC));
        if (!copy.valid() || ::fsync(copy.get()) != 0) {
            return FailFromErrno(errno, backup.string());
        }
    }
    if (!SyncFolder(file.parent_path())) {
        return FailFromErrno(errno, file.parent_path().string());
    }
    return true;
}

}  // namespace platform
