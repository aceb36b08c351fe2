// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Directory listings kept between lookups, and host paths built as text.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/TextCase.h"

namespace platform::drive_map {

bool Exists(const std::string& path);
// Adds a name to a path in place: building a long path stays linear in its length.
void AppendChild(std::string& path, std::string_view name);
// A host path one level below a directory; plain text, so no path object is built for
// lookups that only hand it to the system.
std::string Child(const std::string& directory, std::string_view name);

// The names of one directory by their lower-case form, as of one state of the directory.
// Several names that differ only in case resolve to the least of them, so the answer does
// not depend on the order the directory happens to list in.
struct DirectoryNames {
    struct timespec modified {};
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::unordered_map<std::string, std::string> byLowered;

    bool Describes(const struct stat& info) const {
        return device == info.st_dev && inode == info.st_ino && size == info.st_size &&
               modified.tv_sec == info.st_mtim.tv_sec && modified.tv_nsec == info.st_mtim.tv_nsec;
    }
    void Stamp(const struct stat& info) {
        modified = info.st_mtim;
        device = info.st_dev;
        inode = info.st_ino;
        size = info.st_size;
    }
    void Add(std::string name) {
        std::string& slot = byLowered[text::Lowered(name)];
        if (slot.empty() || name < slot) {
            slot = std::move(name);
        }
    }
};

constexpr std::size_t kMaxCachedDirectories = 256;

// The names of a directory whose status is at hand; nullopt when it cannot be listed.
std::optional<DirectoryNames> ScanDirectory(const std::string& directory, const struct stat& info);

// Directory listings kept between lookups, so that resolving many names that do not exist
// yet (every file of an installation) does not list the directory each time. A listing is
// used only while the directory's stamp (modification time, size, identity) is unchanged;
// changes made through this layer keep it current. Where the file system stamps times
// coarsely, a change by another program in the same clock tick as the last look can go
// unseen until the next change: the price of not listing the directory on every lookup.
class DirectoryNameCache {
public:
    std::string Resolve(const std::string& directory, std::string_view name) { return Look(directory, name).path; }

    // The entry a name stands for, and whether there may be one: false only when neither
    // the name as written nor any other case of it is there.
    struct Lookup {
        std::string path;
        bool mayExist;
    };
    Lookup Look(const std::string& directory, std::string_view name) {
        std::string exact = Child(directory, name);
        if (Exists(exact)) {
            return {std::move(exact), true};
        }
        struct stat info {};
        if (::stat(directory.c_str(), &info) != 0) {
            cache_.erase(directory);
            return {std::move(exact), false};
        }
        std::string found = ResolveAbsent(directory, info, name);
        const bool mayExist = found != exact;
        return {std::move(found), mayExist};
    }

    // A name known not to exist as written in a directory whose status is at hand.
    std::string ResolveAbsent(const std::string& directory, const struct stat& info, std::string_view name) {
        const DirectoryNames* names = Names(directory, info);
        if (!names) {
            return Child(directory, name);
        }
        const auto found = names->byLowered.find(text::Lowered(name));
        return Child(directory, found == names->byLowered.end() ? name : std::string_view(found->second));
    }

    bool Change(const std::string& directory, std::string_view addedName, const std::function<bool()>& change,
                const struct stat* statusBefore) {
        struct stat before {};
        const bool known = statusBefore ? Current(directory, *statusBefore)
                                        : ::stat(directory.c_str(), &before) == 0 && Current(directory, before);
        const bool succeeded = change();
        const auto cached = cache_.find(directory);
        struct stat after {};
        if (!succeeded || !known || cached == cache_.end() || ::stat(directory.c_str(), &after) != 0) {
            cache_.erase(directory);
            return succeeded;
        }
        if (!addedName.empty()) {
            cached->second.Add(std::string(addedName));
        }
        cached->second.Stamp(after);
        return succeeded;
    }

private:
    bool Current(const std::string& directory, const struct stat& info) const {
        const auto cached = cache_.find(directory);
        return cached != cache_.end() && cached->second.Describes(info);
    }

    const DirectoryNames* Names(const std::string& directory, const struct stat& info) {
        if (!S_ISDIR(info.st_mode)) {
            cache_.erase(directory);
            return nullptr;
        }
        if (const auto cached = cache_.find(directory); cached != cache_.end() && cached->second.Describes(info)) {
            return &cached->second;
        }
        auto names = ScanDirectory(directory, info);
        if (!names) {
            cache_.erase(directory);
            return nullptr;
        }
        if (cache_.size() >= kMaxCachedDirectories) {
            cache_.clear();
        }
        return &(cache_[directory] = std::move(*names));
    }

    std::unordered_map<std::string, DirectoryNames> cache_;
};

}  // namespace platform::drive_map
