#pragma once
// An in-memory settings file: sections and keys match without regard to case, every
// write and delete is logged, and writes can be made to fail.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Settings.h"

namespace quantavo::testing {

class MemorySettings : public platform::ISettings {
public:
    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view defaultValue) override {
        const auto it = values_.find(Key(section, key));
        return it == values_.end() ? std::string(defaultValue) : it->second;
    }
    bool WriteSetting(std::string_view section, std::string_view key, std::string_view value) override {
        log.push_back("write " + std::string(section) + "/" + std::string(key) + "=" + std::string(value));
        if (failWrites) return false;
        values_[Key(section, key)] = std::string(value);
        return true;
    }
    bool DeleteSettingKey(std::string_view section, std::string_view key) override {
        log.push_back("delete " + std::string(section) + "/" + std::string(key));
        if (failWrites) return false;
        values_.erase(Key(section, key));
        return true;
    }
    bool DeleteSettingsFile() override {
        values_.clear();
        return true;
    }
    std::filesystem::path SettingsPath() const override { return "memory.ini"; }

    // Sets a value without logging it (the file as it was before the test).
    void Preset(std::string_view section, std::string_view key, std::string_view value) {
        values_[Key(section, key)] = std::string(value);
    }
    bool Has(std::string_view section, std::string_view key) const {
        return values_.count(Key(section, key)) != 0;
    }
    // The keys present in a section, lower case, sorted.
    std::vector<std::string> KeysOf(std::string_view section) const {
        std::vector<std::string> keys;
        const std::string prefix = Lower(section) + "/";
        for (const auto& [key, value] : values_) {
            if (key.starts_with(prefix)) keys.push_back(key.substr(prefix.size()));
        }
        return keys;
    }

    std::vector<std::string> log;
    bool failWrites = false;

private:
    static std::string Lower(std::string_view text) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower;
    }
    static std::string Key(std::string_view section, std::string_view key) {
        return Lower(section) + "/" + Lower(key);
    }

    std::map<std::string, std::string> values_;
};

}  // namespace quantavo::testing
