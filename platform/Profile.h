// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Private-profile files (the classic sectioned "key=value" format).
//
// Sections and keys match without regard to letter case; values are trimmed.
// A missing file reads as one in which every key is missing. Every write keeps
// all other lines (comments included) and replaces the file atomically, so a
// failed write leaves the old file whole. Parsed files are cached and re-read
// when they change on disk. Text is UTF-8 in memory and Windows-1252 on disk.
// A bare file name ("WIN.INI") stands for that file in the Windows directory.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace platform {

class ProfileDocument;
enum class ProfileLineEnds;

// One change to a profile file, as WriteString, DeleteKey or DeleteSection would make it.
struct ProfileEdit {
    enum class Kind { SetValue, RemoveKey, RemoveSection };
    Kind kind;
    std::string section;
    std::string key;    // empty for RemoveSection
    std::string value;  // only for SetValue
};

// Edits that belong together: applied in order and written as one replacement of the file.
class ProfileEdits {
public:
    ProfileEdits& Set(std::string_view section, std::string_view key, std::string_view value);
    ProfileEdits& Delete(std::string_view section, std::string_view key);
    ProfileEdits& DeleteSection(std::string_view section);
    [[nodiscard]] const std::vector<ProfileEdit>& Items() const { return items_; }
    [[nodiscard]] bool empty() const { return items_.empty(); }

private:
    std::vector<ProfileEdit> items_;
};

// One file's contents as they were read at one moment; later changes on disk do not reach
// it. Copies share the contents.
class ProfileSnapshot {
public:
    ProfileSnapshot() = default;
    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const;
    [[nodiscard]] std::vector<std::string> ReadKeys(std::string_view section) const;

private:
    friend class ProfileService;
    explicit ProfileSnapshot(std::shared_ptr<const ProfileDocument> document);
    std::shared_ptr<const ProfileDocument> document_;  // none: the file was missing or unreadable
};

class ProfileService {
public:
    ProfileService();
    ~ProfileService();
    ProfileService(const ProfileService&) = delete;
    ProfileService& operator=(const ProfileService&) = delete;

    std::string ReadString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                           std::string_view defaultValue);
    // Keys of a section in file order (empty when the section is missing).
    std::vector<std::string> ReadKeys(const std::filesystem::path& file, std::string_view section);
    std::vector<std::string> ReadSections(const std::filesystem::path& file);
    // The file as it is now, for many reads that belong together. The other reads and the
    // writes take lines as ProfileLineEnds::LfOrCrLf ends them.
    ProfileSnapshot Snapshot(const std::filesystem::path& file);
    ProfileSnapshot Snapshot(const std::filesystem::path& file, ProfileLineEnds lineEnds);

    // Each fails when the file could not be written, with the system's reason; the old file
    // is then untouched.
    Result<> WriteString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                         std::string_view value);
    Result<> DeleteKey(const std::filesystem::path& file, std::string_view section, std::string_view key);
    Result<> DeleteSection(const std::filesystem::path& file, std::string_view section);
    Result<> DeleteFile(const std::filesystem::path& file);
    // All edits or none: the file is replaced once, with exactly the bytes the same edits
    // made one by one would leave. Fails (file untouched) when any value cannot be stored
    // (EINVAL) or the file cannot be written.
    Result<> Apply(const std::filesystem::path& file, const ProfileEdits& edits);
    // As Apply, with edits worked out from the file as it is under the writers' lock: no other
    // program's save comes between what they were made from and the write.
    Result<> Update(const std::filesystem::path& file,
                    const std::function<ProfileEdits(const ProfileSnapshot& now)>& editsOf);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
