// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The one way both programs replace a file: the new bytes go to a temporary file beside the
// target, which takes the target's name only once they are all on the disk. The target is
// therefore always either the old file or the new one, whatever happens meanwhile.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/OwnedFd.h"
#include "platform/Result.h"

namespace platform {

// What a save does when the target is a symbolic link.
enum class LinkRule {
    WriteThrough,  // replace the file the links end at; the links stay as they are
    Refuse,        // fail with ELOOP and change nothing
};

struct AtomicFileOptions {
    LinkRule links = LinkRule::WriteThrough;
    // The start of the temporary's name; empty: ".NAME.tmp-" after the target's name. A short
    // fixed one keeps a target with a long name within the name length limit.
    std::string temporaryPrefix;
    // False: Commit leaves the folder's flush to the caller, who flushes it before it counts on
    // the new name (once for many saves into it, say). The bytes are flushed before the rename
    // either way.
    bool flushFolder = true;
};

// One save of one file: Open, Write as often as needed, Commit. Destroyed without a
// successful Commit, it rolls back: the temporary goes and the target is as it was.
//
// The temporary has the old file's permissions (a new file: what the umask gives), and its
// writer holds an advisory lock on it until it is renamed or removed. Each Open removes the
// temporaries beside the target that a writer which has ended left behind: those of its name
// pattern, owned by this user, whose lock is free. A live writer's lock is never free.
class AtomicFile {
public:
    // Missing folders are not made (ReplaceFileAtomically makes them).
    [[nodiscard]] static Result<AtomicFile> Open(const std::filesystem::path& file, AtomicFileOptions options = {});

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    [[nodiscard]] Result<> Write(std::string_view bytes);
    // Flushes the temporary, renames it over the target and flushes the folder (unless the
    // options leave that to the caller). On failure the save is rolled back.
    [[nodiscard]] Result<> Commit();

    // The file the save replaces (a link's final target under WriteThrough).
    [[nodiscard]] const std::filesystem::path& Target() const { return target_; }
    [[nodiscard]] const std::filesystem::path& Temporary() const { return temporary_; }

private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temporary, OwnedFd fd);
    void RollBack();

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty once committed or rolled back
    OwnedFd fd_;
    bool flushFolder_ = true;
};

// One whole save of the bytes; missing folders on the way to the target are made.
[[nodiscard]] Result<> ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                             AtomicFileOptions options = {});

// Flushes the folder's entries (names made, changed or removed in it) to the disk; false, with
// errno set, when it cannot be opened or flushed.
[[nodiscard]] bool SyncFolder(const std::filesystem::path& folder);

// Where a file system hands a file's blocks back to the device as soon as its last name goes
// (ext4 without a journal, mounted with discard, discards them there and then), a power cut
// before the folder is flushed finds the old name still there and its bytes gone. Held open,
// the file keeps its blocks until the holder is let go: hold it across the change of its name
// and the folder's flush. Nothing is held (an invalid descriptor) when the file is missing.
[[nodiscard]] OwnedFd HoldBlocks(const std::filesystem::path& file);

// Removes the temporaries beside the file that writers which have ended left behind, as Open
// does: for a file that goes, with nothing saved over it again.
void RemoveAbandonedTemporaries(const std::filesystem::path& file, const AtomicFileOptions& options = {});

// Where a save under LinkRule::WriteThrough lands: the file itself, or what its symbolic
// links lead to. A chain of links that does not end fails with ELOOP.
[[nodiscard]] Result<std::filesystem::path> ReplacementTarget(const std::filesystem::path& file);

// Creates or truncates the file, writes the bytes and flushes them to the disk: for a file
// that is itself a temporary copy, put in place by its caller.
[[nodiscard]] Result<> WriteFileDurably(const std::filesystem::path& file, std::string_view bytes);

}  // namespace platform
