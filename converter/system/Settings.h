#pragma once
// The converter's settings file, reached only through these key operations.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Profile.h"

namespace platform {

class ISettings {
public:
    virtual ~ISettings() = default;
    virtual std::string ReadSetting(std::string_view section, std::string_view key, std::string_view defaultValue) = 0;
    // Each fails with the system's reason when the file could not be written (the old file
    // is then whole).
    virtual Result<> WriteSetting(std::string_view section, std::string_view key, std::string_view value) = 0;
    virtual Result<> DeleteSettingKey(std::string_view section, std::string_view key) = 0;
    // A logical save of many keys: all of them or none, in one replacement of the file.
    virtual Result<> WriteSettings(const ProfileEdits& edits) = 0;
    virtual Result<> DeleteSettingsFile() = 0;
    [[nodiscard]] virtual std::filesystem::path SettingsPath() const = 0;
};

// ISettings over one profile file.
class ProfileSettings : public ISettings {
public:
    ProfileSettings(ProfileService& profiles, std::filesystem::path file)
        : profiles_(profiles), file_(std::move(file)) {}

    std::string ReadSetting(std::string_view section, std::string_view key, std::string_view defaultValue) override {
        return profiles_.ReadString(file_, section, key, defaultValue);
    }
    Result<> WriteSetting(std::string_view section, std::string_view key, std::string_view value) override {
        return profiles_.WriteString(file_, section, key, value);
    }
    Result<> DeleteSettingKey(std::string_view section, std::string_view key) override {
        return profiles_.DeleteKey(file_, section, key);
    }
    Result<> WriteSettings(const ProfileEdits& edits) override { return profiles_.Apply(file_, edits); }
    Result<> DeleteSettingsFile() override { return profiles_.DeleteFile(file_); }
    [[nodiscard]] std::filesystem::path SettingsPath() const override { return file_; }

private:
    ProfileService& profiles_;
    std::filesystem::path file_;
};

}  // namespace platform
