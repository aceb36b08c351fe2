// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "platform/OwnedFd.h"
#include "platform/ProfileDocument.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFiles.h"
#include "platform/WindowsDirectory.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// What identifies one version of a file on disk: a write by anyone changes at least one.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& info) {
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec),
            info.st_mtim.tv_nsec};
}

enum class FileState { Missing, Loaded, Unreadable };

// Shared with snapshots taken of it, so it is never edited in place.
using SharedDocument = std::shared_ptr<const ProfileDocument>;

const SharedDocument& EmptyDocument() {
    static const SharedDocument empty = std::make_shared<const ProfileDocument>();
    return empty;
}

struct CachedFile {
    bool known = false;
    FileStamp stamp;
    FileState state = FileState::Missing;
    SharedDocument document = EmptyDocument();
};

// Larger files are read but never rewritten: each write holds the file in memory a few times
// over, and no settings file of this program comes near the limit.
constexpr std::size_t kLargestWritable = std::size_t{16} << 20;
// Larger files read as unreadable (every key at its default) rather than taking the memory.
constexpr std::size_t kLargestReadable = std::size_t{1} << 30;

void Load(const fs::path& file, CachedFile& cached, FileStamp stamp, ProfileLineEnds lineEnds) {
    cached = {true, stamp, FileState::Unreadable, EmptyDocument()};
    try {
        struct stat info {};
        auto bytes = ReadRegularFile(file, kLargestReadable, &info);
        if (bytes) {
            cached.document = std::make_shared<const ProfileDocument>(std::move(*bytes), lineEnds);
            cached.stamp = StampOf(info);
            cached.state = FileState::Loaded;
        }
    } catch (const std::bad_alloc&) {
        cached.document = EmptyDocument();  // too large to hold: reads as unreadable rather than ending the program
    } catch (const std::length_error&) {
        cached.document = EmptyDocument();
    }
}

// A bare file name means that file in the Windows directory, as the profile functions have it.
fs::path Resolve(const fs::path& file) { return file.has_parent_path() ? file : WindowsDirectory() / file; }

}  // namespace

struct ProfileService::Impl {
    // Keyed by the path as given: two spellings of one file are two entries, each checked
    // against the disk before use, so they cannot disagree. A file read with other line ends
    // is another document, cached apart: a reading never gets one parsed the other way.
    using Files = std::unordered_map<std::string, CachedFile>;
    std::array<Files, 2> readings;

    Files& Reading(ProfileLineEnds lineEnds) { return readings[lineEnds == ProfileLineEnds::LfOrCrLf ? 0 : 1]; }

    // Every reading of the file is read again next time.
    void Forget(const fs::path& file) {
        for (auto& reading : readings) {
            reading.erase(file.native());
        }
    }

    CachedFile& Current(const fs::path& given, ProfileLineEnds lineEnds = ProfileLineEnds::LfOrCrLf) {
        const auto file = Resolve(given);
        auto& cached = Reading(lineEnds)[file.native()];
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) {
            const bool absent = errno == ENOENT || errno == ENOTDIR;
            const FileStamp missing;
            if (!cached.known || cached.stamp != missing || !absent) {
                cached = {true, missing, absent ? FileState::Missing : FileState::Unreadable, EmptyDocument()};
            }
        } else if (!cached.known || cached.stamp != StampOf(info)) {
            Load(file, cached, StampOf(info), lineEnds);
        }
        return cached;
    }

    SharedDocument Readable(const fs::path& file, ProfileLineEnds lineEnds = ProfileLineEnds::LfOrCrLf) {
        auto& cached = Current(file, lineEnds);
        return cached.state == FileState::Loaded ? cached.document : nullptr;
    }

    // Applies an edit to the file as it is on disk now and writes the result, holding the
    // writers' lock from the read to the replacement, so that two programs never lose each
    // other's keys. A file that cannot be read is never overwritten: what it holds would be lost.
    Result<> Modify(const fs::path& given, const std::function<bool(ProfileDocument&)>& edit) {
        const auto file = Resolve(given);
        const auto target = ReplacementTarget(file);
        if (!target) {
            return tl::unexpected(target.error());
        }
        std::error_code lookError;
        const bool directoryThere = fs::exists(target->parent_path(), lookError);
        if (lookError) {
            return Fail(lookError, target->parent_path().string());  // a link that loops, a name too long
        }
        if (ProfileDocument nothing; !directoryThere && !edit(nothing)) {
            return {};  // no directory, so no file: an edit that changes nothing makes neither
        }
        const auto lock = WriterLock::Take(*target);
        if (!lock) {
            return tl::unexpected(lock.error());
        }
        const auto tooLarge = [&] { return Fail(std::make_error_code(std::errc::file_too_large), file.string()); };
        if (struct stat info{}; ::stat(file.c_str(), &info) == 0 && info.st_size > off_t{kLargestWritable}) {
            return tooLarge();  // known without reading it
        }
        Forget(file);  // the stamp of a file can repeat; only its bytes are certain
        auto& cached = Current(file);
        if (cached.state == FileState::Unreadable) {
            return Fail(std::make_error_code(std::errc::io_error), file.string());
        }
        if (cached.document->Size() > kLargestWritable) {
            return tooLarge();
        }
        auto edited = std::make_shared<ProfileDocument>(*cached.document);
        if (!edit(*edited)) {
            return {};
        }
        if (edited->Size() > kLargestWritable) {
            return tooLarge();
        }
        if (auto replaced = ReplaceFileAtomically(file, edited->Bytes()); !replaced) {
            cached.known = false;  // the file is as it was: read it again next time
            return replaced;
        }
        cached.document = std::move(edited);
        struct stat info {};
        cached.known = ::stat(file.c_str(), &info) == 0;
        cached.stamp = cached.known ? StampOf(info) : FileStamp{};
        cached.state = FileState::Loaded;
        return {};
    }
};

ProfileService::ProfileService() : impl_(std::make_unique<Impl>()) {}
ProfileService::~ProfileService() = default;

namespace {

std::string ReadValue(const ProfileDocument* document, std::string_view section, std::string_view key,
                      std::string_view defaultValue) {
    const auto value = document ? document->ValueView(Utf8ToCp1252(section), Utf8ToCp1252(key)) : std::nullopt;
    return value ? Cp1252ToUtf8(*value) : std::string(defaultValue);
}

std::vector<std::string> KeysOf(const ProfileDocument* document, std::string_view section) {
    std::vector<std::string> keys;
    if (document) {
        for (const auto& key : document->Keys(Utf8ToCp1252(section))) {
            keys.push_back(Cp1252ToUtf8(key));
        }
    }
    return keys;
}

}  // namespace

ProfileSnapshot::ProfileSnapshot(std::shared_ptr<const ProfileDocument> document) : document_(std::move(document)) {}

std::string ProfileSnapshot::ReadString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const {
    return ReadValue(document_.get(), section, key, defaultValue);
}

std::vector<std::string> ProfileSnapshot::ReadKeys(std::string_view section) const {
    return KeysOf(document_.get(), section);
}

std::string ProfileService::ReadString(const fs::path& file, std::string_view section, std::string_view key,
                                       std::string_view defaultValue) {
    return ReadValue(impl_->Readable(file).get(), section, key, defaultValue);
}

ProfileSnapshot ProfileService::Snapshot(const fs::path& file) { return Snapshot(file, ProfileLineEnds::LfOrCrLf); }

ProfileSnapshot ProfileService::Snapshot(const fs::path& file, ProfileLineEnds lineEnds) {
    return ProfileSnapshot(impl_->Readable(file, lineEnds));
}

std::vector<std::string> ProfileService::ReadKeys(const fs::path& file, std::string_view section) {
    return KeysOf(impl_->Readable(file).get(), section);
}

std::vector<std::string> ProfileService::ReadSections(const fs::path& file) {
    std::vector<std::string> sections;
    if (const auto document = impl_->Readable(file)) {
        for (const auto& section : document->Sections()) {
            sections.push_back(Cp1252ToUtf8(section));
        }
    }
    return sections;
}

ProfileEdits& ProfileEdits::Set(std::string_view section, std::string_view key, std::string_view value) {
    items_.push_back({ProfileEdit::Kind::SetValue, std::string(section), std::string(key), std::string(value)});
    return *this;
}

ProfileEdits& ProfileEdits::Delete(std::string_view section, std::string_view key) {
    items_.push_back({ProfileEdit::Kind::RemoveKey, std::string(section), std::string(key), {}});
    return *this;
}

ProfileEdits& ProfileEdits::DeleteSection(std::string_view section) {
    items_.push_back({ProfileEdit::Kind::RemoveSection, std::string(section), {}, {}});
    return *this;
}

namespace {

// An edit in the bytes of the file; none when its names or value cannot be stored.
std::optional<ProfileEdit> DiskEdit(const ProfileEdit& edit) {
    ProfileEdit disk{edit.kind, Utf8ToCp1252(edit.section), Utf8ToCp1252(edit.key), Utf8ToCp1252(edit.value)};
    if (edit.kind == ProfileEdit::Kind::SetValue && !ProfileDocument::CanStore(disk.section, disk.key, disk.value)) {
        return std::nullopt;
    }
    return disk;
}

bool ApplyTo(ProfileDocument& document, const ProfileEdit& edit) {
    switch (edit.kind) {
    case ProfileEdit::Kind::SetValue: return document.Set(edit.section, edit.key, edit.value);
    case ProfileEdit::Kind::RemoveKey: return document.RemoveKey(edit.section, edit.key);
    case ProfileEdit::Kind::RemoveSection: return document.RemoveSection(edit.section);
    }
    return false;
}

// Applies the edits in order; refused names the first one whose names or value cannot be
// stored, and then nothing is applied.
bool ApplyAll(ProfileDocument& document, const ProfileEdits& edits, std::optional<Failure>& refused) {
    std::vector<ProfileEdit> diskEdits;
    diskEdits.reserve(edits.Items().size());
    for (const auto& edit : edits.Items()) {
        auto disk = DiskEdit(edit);
        if (!disk) {
            refused = Fail(std::make_error_code(std::errc::invalid_argument), edit.section + "\\" + edit.key).value();
            return false;
        }
        diskEdits.push_back(std::move(*disk));
    }
    bool changed = false;
    for (const auto& edit : diskEdits) {
        changed |= ApplyTo(document, edit);
    }
    return changed;
}

}  // namespace

Result<> ProfileService::Apply(const fs::path& file, const ProfileEdits& edits) {
    for (const auto& edit : edits.Items()) {
        if (!DiskEdit(edit)) {  // refused before the file is locked or read
            return Fail(std::make_error_code(std::errc::invalid_argument), edit.section + "\\" + edit.key);
        }
    }
    std::optional<Failure> refused;
    auto written = impl_->Modify(file, [&](ProfileDocument& document) { return ApplyAll(document, edits, refused); });
    return refused ? tl::unexpected(std::move(*refused)) : written;
}

Result<> ProfileService::Update(const fs::path& file,
                                const std::function<ProfileEdits(const ProfileSnapshot& now)>& editsOf) {
    std::optional<Failure> refused;
    auto written = impl_->Modify(file, [&](ProfileDocument& document) {
        // Only read while the edits are worked out, before any of them is applied.
        const ProfileSnapshot now(std::shared_ptr<const ProfileDocument>(std::shared_ptr<void>(), &document));
        return ApplyAll(document, editsOf(now), refused);
    });
    return refused ? tl::unexpected(std::move(*refused)) : written;
}

Result<> ProfileService::WriteString(const fs::path& file, std::string_view section, std::string_view key,
                                     std::string_view value) {
    return Apply(file, ProfileEdits().Set(section, key, value));
}

Result<> ProfileService::DeleteKey(const fs::path& file, std::string_view section, std::string_view key) {
    return Apply(file, ProfileEdits().Delete(section, key));
}

Result<> ProfileService::DeleteSection(const fs::path& file, std::string_view section) {
    return Apply(file, ProfileEdits().DeleteSection(section));
}

Result<> ProfileService::DeleteFile(const fs::path& given) {
    const auto file = Resolve(given);
    impl_->Forget(file);
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        return FailFromErrno(errno, file.string());
    }
    return {};
}

}  // namespace platform
