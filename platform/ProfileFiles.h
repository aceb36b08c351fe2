#pragma once
// Writes that reach the disk before they count, shared by the profile service and the
// setup program's configuration updates.
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/OwnedFd.h"

namespace platform {

// Creates or truncates the file, writes the bytes and flushes them to the disk.
bool WriteFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Replaces (or creates) the file by renaming a complete, flushed copy written beside it, so
// the file is always either the old one or the new one; missing directories are made, the
// old file's permissions kept, and a symbolic link stays a link to the replaced file.
// False when the file could not be replaced; it is then untouched and reason says why.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::error_code& reason);

// Where a replacement of the file lands: the file itself, or what its symbolic links lead to.
std::filesystem::path ReplacementTarget(const std::filesystem::path& file);

// Held by one writer of a file at a time, across its read, edit and replacement: an advisory
// lock on a lock file beside the file (the file itself cannot carry it, as every replacement
// is a new file). Readers need none: they always see a whole old or whole new file. The lock
// file is removed again on release, so it does not stay behind in the user's directory.
class WriterLock {
public:
    // Waits for the lock; missing directories are made. held() tells whether it was taken.
    explicit WriterLock(const std::filesystem::path& target);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    [[nodiscard]] bool held() const { return fd_.valid(); }
    [[nodiscard]] const std::error_code& error() const { return error_; }

private:
    std::filesystem::path lockFile_;
    OwnedFd fd_;
    std::error_code error_;
};

// Removes the temporary copies of the file that writers which no longer run left beside it
// (a writer killed between writing its copy and renaming it). Call with the lock held.
void RemoveLeftoverTemporaries(const std::filesystem::path& target);

}  // namespace platform
