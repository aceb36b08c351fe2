// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// An in-memory settings file: sections and keys match without regard to case, every
// write and delete is logged, and writes can be made to fail.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "converter/system/Settings.h"

namespace quantavo::testing {

class MemorySettings : public platform::ISettings {
public:
    std::string ReadSetting(std::string_view section, std::string_view key, std::string_view defaultValue) override {
        const auto it = values_.find(Key(section, key));
        return it == values_.end() ? std::string(defaultValue) : it->second;
    }
    platform::Result<> WriteSetting(std::string_view section, std::string_view key, std::string_view value) override {
        log.push_back("write " + std::string(section) + "/" + std::string(key) + "=" + std::string(value));
        if (FileWriteFails()) return Failed();
        values_[Key(section, key)] = std::string(value);
        return {};
    }
    platform::Result<> DeleteSettingKey(std::string_view section, std::string_view key) override {
        log.push_back("delete " + std::string(section) + "/" + std::string(key));
        if (FileWriteFails()) return Failed();
        values_.erase(Key(section, key));
        return {};
    }
    // Logs each edit as the single writes do; a failing batch changes nothing.
    platform::Result<> WriteSettings(const platform::ProfileEdits& edits) override {
        ++batches;
        for (const auto& edit : edits.Items()) LogEdit(edit);
        if (FileWriteFails()) return Failed();
        for (const auto& edit : edits.Items()) ApplyEdit(edit);
        return {};
    }
    void HoldReads() override { ++holds; }
    void ReleaseReads() override { --holds; }
    // As a save under the writers' lock: the edits see the values as they are now.
    platform::Result<> UpdateSettings(
        const std::function<platform::ProfileEdits(const platform::SettingsReader& now)>& editsOf) override {
        return WriteSettings(
            editsOf([this](std::string_view section, std::string_view key, std::string_view defaultValue) {
                return ReadSetting(section, key, defaultValue);
            }));
    }
    platform::Result<> DeleteSettingsFile() override {
        values_.clear();
        return {};
    }
    [[nodiscard]] std::filesystem::path SettingsPath() const override { return "memory.ini"; }

    // Sets a value without logging it (the file as it was before the test).
    void Preset(std::string_view section, std::string_view key, std::string_view value) {
        values_[Key(section, key)] = std::string(value);
    }
    [[nodiscard]] bool Has(std::string_view section, std::string_view key) const {
        return values_.count(Key(section, key)) != 0;
    }
    // The keys present in a section, lower case, sorted.
    [[nodiscard]] std::vector<std::string> KeysOf(std::string_view section) const {
        std::vector<std::string> keys;
        const std::string prefix = Lower(section) + "/";
        for (const auto& [key, value] : values_) {
            if (key.starts_with(prefix)) keys.push_back(key.substr(prefix.size()));
        }
        return keys;
    }

    std::vector<std::string> log;
    int batches = 0;
    int holds = 0;  // reads held now
    bool failWrites = false;
    // Each single write, delete and batch is one replacement of the file. From the replacement
    // with this number on (1 = the first), every one fails, as when the writer is killed or the
    // disk fills in the middle of a save; 0 = none fails this way.
    int failFromFileWrite = 0;
    int fileWrites = 0;
    // The reason a failing write gives.
    std::error_code failure = std::make_error_code(std::errc::read_only_file_system);

private:
    bool FileWriteFails() {
        ++fileWrites;
        return failWrites || (failFromFileWrite > 0 && fileWrites >= failFromFileWrite);
    }
    [[nodiscard]] tl::unexpected<platform::Failure> Failed() const { return platform::Fail(failure, "memory.ini"); }
    void LogEdit(const platform::ProfileEdit& edit) {
        using Kind = platform::ProfileEdit::Kind;
        switch (edit.kind) {
        case Kind::SetValue: log.push_back("write " + edit.section + "/" + edit.key + "=" + edit.value); break;
        case Kind::RemoveKey: log.push_back("delete " + edit.section + "/" + edit.key); break;
        case Kind::RemoveSection: log.push_back("delete section " + edit.section); break;
        }
    }
    void ApplyEdit(const platform::ProfileEdit& edit) {
        using Kind = platform::ProfileEdit::Kind;
        switch (edit.kind) {
        case Kind::SetValue: values_[Key(edit.section, edit.key)] = edit.value; break;
        case Kind::RemoveKey: values_.erase(Key(edit.section, edit.key)); break;
        case Kind::RemoveSection:
            std::erase_if(values_,
                          [&](const auto& entry) { return entry.first.starts_with(Lower(edit.section) + "/"); });
            break;
        }
    }
    static std::string Lower(std::string_view text) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower;
    }
    static std::string Key(std::string_view section, std::string_view key) { return Lower(section) + "/" + Lower(key); }

    std::map<std::string, std::string> values_;
};

}  // namespace quantavo::testing
