// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What a file's identity is for an installation record: its size, its last-write time and a
// SHA-256 of its bytes, read through one descriptor so the three describe the same file; and
// the backup an installation keeps of a file it replaces.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/Result.h"

namespace platform {

struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since the epoch
    // The inode's change time: it moves with every write and no call can set it back.
    std::int64_t changedNs = 0;
    std::string sha256;  // 64 lower-case hexadecimal digits; empty from ReadFileStamp
    bool operator==(const FileFacts&) const = default;
};

// The facts of a regular file; a symbolic link or anything but a regular file fails
// (ELOOP, EINVAL) without being followed or read.
[[nodiscard]] Result<FileFacts> ReadFileFacts(const std::filesystem::path& file);
// The same without reading the bytes: size and times only.
[[nodiscard]] Result<FileFacts> ReadFileStamp(const std::filesystem::path& file);
// The stamp a status of the file (lstat's) shows, as ReadFileStamp would read it.
[[nodiscard]] Result<FileFacts> FileStampOf(const struct stat& status, const std::filesystem::path& file);

// The facts of a file taken from a descriptor of it, and which file that was: they still hold
// for a name while it leads to the same file with the same size and times, since every write
// moves the change time and no call sets it back.
struct KnownFile {
    dev_t device = 0;
    ino_t inode = 0;
    FileFacts facts;
};
// Known files by host path.
using KnownFiles = std::unordered_map<std::string, KnownFile>;

// The SHA-256 of an open file's bytes, read from its start without moving its offset.
[[nodiscard]] Result<std::string> Sha256OfOpenFile(int fd, const std::string& subject);
// The facts of the open file, its digest given.
[[nodiscard]] Result<KnownFile> KnownFileOf(int fd, std::string sha256, const std::string& subject);
// ReadFileFacts, without reading the bytes again when the name still leads to the known file.
[[nodiscard]] Result<FileFacts> ReadFileFacts(const std::filesystem::path& file, const KnownFiles& known);

// The name a file's backup has beside it.
std::string BackupName(const std::string& fileName);

// Keeps the file under its backup name beside it (a hard link, or a copy where the file system
// has none), durable before this returns, so that the file can be replaced and later put back.
// A backup already there is kept as it is: it holds the file as it was before the first
// installation over it (one killed before it could record so, say). True when the backup was
// made now.
[[nodiscard]] Result<bool> KeepBackup(const std::filesystem::path& file);

}  // namespace platform
