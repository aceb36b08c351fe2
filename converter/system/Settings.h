// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter's settings file, reached only through these key operations.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Profile.h"

namespace platform {

// One read of a key: section, key, default.
using SettingsReader =
    std::function<std::string(std::string_view section, std::string_view key, std::string_view defaultValue)>;

class ISettings {
public:
    virtual ~ISettings() = default;
    virtual std::string ReadSetting(std::string_view section, std::string_view key, std::string_view defaultValue) = 0;
    // Between HoldReads and its ReleaseReads (they nest) every read sees the file as it was at
    // the outermost HoldReads, changed only by this program's own writes: reads that belong
    // together never mix two saves of another program. Use HeldReads.
    virtual void HoldReads() = 0;
    virtual void ReleaseReads() = 0;
    // Each fails with the system's reason when the file could not be written (the old file
    // is then whole).
    virtual Result<> WriteSetting(std::string_view section, std::string_view key, std::string_view value) = 0;
    virtual Result<> DeleteSettingKey(std::string_view section, std::string_view key) = 0;
    // A logical save of many keys: all of them or none, in one replacement of the file.
    virtual Result<> WriteSettings(const ProfileEdits& edits) = 0;
    // As WriteSettings, with the edits worked out from the file as it is under the writers'
    // lock, so a save never undoes what another program wrote since it was read.
    virtual Result<> UpdateSettings(const std::function<ProfileEdits(const SettingsReader& now)>& editsOf) = 0;
    virtual Result<> DeleteSettingsFile() = 0;
    [[nodiscard]] virtual std::filesystem::path SettingsPath() const = 0;
};

// Reads that belong together, for the lifetime of this object.
class HeldReads {
public:
    explicit HeldReads(ISettings& settings) : settings_(settings) { settings_.HoldReads(); }
    ~HeldReads() { settings_.ReleaseReads(); }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

private:
    ISettings& settings_;
};

// ISettings over one profile file.
class ProfileSettings : public ISettings {
public:
    ProfileSettings(ProfileService& profiles, std::filesystem::path file)
        : profiles_(profiles), file_(std::move(file)) {}

    std::string ReadSetting(std::string_view section, std::string_view key, std::string_view defaultValue) override {
        return held_ ? held_->ReadString(section, key, defaultValue)
                     : profiles_.ReadString(file_, section, key, defaultValue);
    }
    void HoldReads() override {
        if (holds_++ == 0) held_ = profiles_.Snapshot(file_);
    }
    void ReleaseReads() override {
        if (--holds_ == 0) held_.reset();
    }
    Result<> WriteSetting(std::string_view section, std::string_view key, std::string_view value) override {
        return SeenByHeldReads(profiles_.WriteString(file_, section, key, value));
    }
    Result<> DeleteSettingKey(std::string_view section, std::string_view key) override {
        return SeenByHeldReads(profiles_.DeleteKey(file_, section, key));
    }
    Result<> WriteSettings(const ProfileEdits& edits) override {
        return SeenByHeldReads(profiles_.Apply(file_, edits));
    }
    Result<> UpdateSettings(const std::function<ProfileEdits(const SettingsReader& now)>& editsOf) override {
        return SeenByHeldReads(profiles_.Update(file_, [&](const ProfileSnapshot& now) {
            return editsOf([&](std::string_view section, std::string_view key, std::string_view defaultValue) {
                return now.ReadString(section, key, defaultValue);
            });
        }));
    }
    Result<> DeleteSettingsFile() override { return SeenByHeldReads(profiles_.DeleteFile(file_)); }
    [[nodiscard]] std::filesystem::path SettingsPath() const override { return file_; }

private:
    // Held reads see this program's own writes.
    Result<> SeenByHeldReads(Result<> written) {
        if (held_) held_ = profiles_.Snapshot(file_);
        return written;
    }

    ProfileService& profiles_;
    std::filesystem::path file_;
    int holds_ = 0;
    std::optional<ProfileSnapshot> held_;
};

}  // namespace platform
