// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Every section and key of quantavo.ini with its default when missing: the one table that the
// settings load and writer, the catalogue, the user-defined storage, the dialogs and the tests
// read. Plain C++, so that the engine and the windows reach the same table.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "converter/system/Settings.h"

namespace quantavo {

inline constexpr std::string_view kSettingsFileName = "quantavo.ini";
// An earlier release's file is moved aside under this name instead of being deleted.
inline constexpr std::string_view kStaleSettingsFileName = "QUANTAVO.OLD";

enum class Setting {
    AppPath,
    AppVerNo,
    OldVerNo,
    Top,
    Left,
    SaveSettings,
    AlwaysOnTop,
    LastConvType,
    ConvUnitSet,
    ForeColor,
    BackColor,
    FontBold,
    ClrUnitChg,
    ClrSwapChg,
    AccFormat,
    ResultsTop,
    ResultsLeft,
    ResultsHeight,
    ResultsWidth,
    ResultsFontSize,
    ResultsToolbar,
    UDConvType,
    UnitCount,
    Unit,
};

struct SettingEntry {
    Setting setting;
    std::string_view section;  // "UserDefConv" is followed by the slot
    std::string_view key;      // numbered keys (ConvUnitSet, UDConvType, Unit) are followed by their index
    std::string_view defaultValue;
};

inline constexpr std::array kSettingsTable{
    SettingEntry{Setting::AppPath, "Application", "AppPath", ""},  // written only
    SettingEntry{Setting::AppVerNo, "Application", "VerNo", ""},   // written only
    // Left by an earlier release; never written.
    SettingEntry{Setting::OldVerNo, "Quantavo", "VerNo", "9999"},
    SettingEntry{Setting::Top, "Quantavo", "Top", ""},  // empty: the window is centred
    SettingEntry{Setting::Left, "Quantavo", "Left", "0"},
    SettingEntry{Setting::SaveSettings, "Quantavo", "SaveSettings", "False"},
    SettingEntry{Setting::AlwaysOnTop, "Quantavo", "AOT", "False"},
    SettingEntry{Setting::LastConvType, "Conversions", "LastConvType", "0"},
    SettingEntry{Setting::ConvUnitSet, "Conversions", "ConvUnitSet", "0;1"},
    SettingEntry{Setting::ForeColor, "Preferences", "ForeColor", "65280"},
    SettingEntry{Setting::BackColor, "Preferences", "BackColor", "0"},
    SettingEntry{Setting::FontBold, "Preferences", "FontBold", "False"},
    SettingEntry{Setting::ClrUnitChg, "Preferences", "ClrUnitChg", "1"},
    SettingEntry{Setting::ClrSwapChg, "Preferences", "ClrSwapChg", "1"},
    SettingEntry{Setting::AccFormat, "Preferences", "AccFormat", "14"},
    SettingEntry{Setting::ResultsTop, "Results", "Top", "1200"},
    SettingEntry{Setting::ResultsLeft, "Results", "Left", "400"},
    SettingEntry{Setting::ResultsHeight, "Results", "Height", "4000"},
    SettingEntry{Setting::ResultsWidth, "Results", "Width", "6000"},
    SettingEntry{Setting::ResultsFontSize, "Results", "FontSize", "8.25"},
    SettingEntry{Setting::ResultsToolbar, "Results", "Toolbar", "True"},
    // The default is followed by slot + 1.
    SettingEntry{Setting::UDConvType, "UserDefConvTypes", "UDConvType", "User-Defined #"},
    SettingEntry{Setting::UnitCount, "UserDefConv", "UnitCount", "1"},
    // A row never saved reads as "Unit" + row + "|1|#" + row (built by the user-defined storage).
    SettingEntry{Setting::Unit, "UserDefConv", "Unit", ""},
};

constexpr bool TableFollowsEnum() {
    for (std::size_t at = 0; at < kSettingsTable.size(); ++at) {
        if (static_cast<std::size_t>(kSettingsTable[at].setting) != at) {
            return false;
        }
    }
    return true;
}
static_assert(TableFollowsEnum(), "kSettingsTable lists the settings in the order of enum Setting");

constexpr const SettingEntry& SettingOf(Setting setting) { return kSettingsTable[static_cast<std::size_t>(setting)]; }
constexpr std::string_view SectionOf(Setting setting) { return SettingOf(setting).section; }
constexpr std::string_view KeyOf(Setting setting) { return SettingOf(setting).key; }
constexpr std::string_view DefaultOf(Setting setting) { return SettingOf(setting).defaultValue; }

inline std::string NumberedKey(std::string_view key, int number) {
    std::string text(key);
    text += std::to_string(number);
    return text;
}

// The stored text of a key that is not numbered, or its default.
inline std::string ReadSetting(platform::ISettings& settings, Setting setting) {
    const SettingEntry& entry = SettingOf(setting);
    return settings.ReadSetting(entry.section, entry.key, entry.defaultValue);
}

// Value formats.
inline constexpr std::string_view kTrueText = "True";
inline constexpr std::string_view kFalseText = "False";
inline constexpr char kRememberedUnitsSeparator = ';';
// Read before a save of a user-defined type: this value means no count was stored, so nothing
// is deleted.
inline constexpr std::string_view kUnitCountUnknown = "9999";
inline constexpr char kUnitFieldSeparator = '|';
inline constexpr char kEditorFieldSeparator = '\t';

}  // namespace quantavo
