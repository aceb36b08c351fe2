// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/settings/ConverterSettings.h"

#include <limits>

#include "converter/engine/Product.h"
#include "converter/engine/SettingsSchema.h"

namespace quantavo {

namespace {

// The bound is inclusive: 16777215 is kept as a colour, while 16777216 falls back to the default.
constexpr int kLargestColor = 0xFFFFFF;

// Passes the smallest int as the fallback, so 0 and -1 still count as numbers. A text holding that
// smallest value itself also comes back empty.
std::optional<int> NumberOf(std::string_view text) {
    constexpr int kNoNumber = std::numeric_limits<int>::min();
    const int value = ReadsAsInt(text, kNoNumber);
    return value == kNoNumber ? std::nullopt : std::optional<int>(value);
}

// The default is stored as text too, so it goes through the same reading, with 0 as the last
// resort.
int IntSetting(platform::ISettings& settings, Setting setting) {
    return ReadsAsInt(ReadSetting(settings, setting), ReadsAsInt(DefaultOf(setting), 0));
}

}  // namespace

// The setting only selects the default; the caller supplies the text. Unreadable text becomes -1,
// which fails the range check just as a negative number does, so both end at the default.
int ColorNumberOfText(std::string_view text, Setting setting) {
    const int value = ReadsAsInt(text, -1);
    return (value >= 0 && value <= kLargestColor) ? value : ReadsAsInt(DefaultOf(setting), 0);
}

ConverterSettings LoadSettings(platform::ISettings& settings) {
    ConverterSettings loaded;
    // A "Top" that holds no number is treated like a missing one.
    loaded.top = NumberOf(ReadSetting(settings, Setting::Top));
    // Left is read only along with a usable Top; otherwise it keeps the value it was constructed
    // with.
    if (loaded.top) {
        loaded.left = IntSetting(settings, Setting::Left);
    }
    loaded.foreColor = ColorNumberOfText(ReadSetting(settings, Setting::ForeColor), Setting::ForeColor);
    loaded.backColor = ColorNumberOfText(ReadSetting(settings, Setting::BackColor), Setting::BackColor);
    // These four stay as text and are written back by PrivINIWriteEdits in the same form, without
    // a check here.
    loaded.committed.FontBold = ReadSetting(settings, Setting::FontBold);
    loaded.committed.ClrUnitChg = ReadSetting(settings, Setting::ClrUnitChg);
    loaded.committed.ClrSwapChg = ReadSetting(settings, Setting::ClrSwapChg);
    loaded.committed.AccFormat = ReadSetting(settings, Setting::AccFormat);
    loaded.saveSettingsOnExit = ReadsAsTrue(ReadSetting(settings, Setting::SaveSettings));
    loaded.alwaysOnTop = ReadsAsTrue(ReadSetting(settings, Setting::AlwaysOnTop));
    const int lastType = IntSetting(settings, Setting::LastConvType);
    // A number that is no conversion type becomes 0, not the default of the setting.
    loaded.lastConvType = IsConvType(lastType) ? lastType : 0;
    return loaded;
}

// Only collects the changes; PrivINIWrite hands them to the file. An empty top is stored as 0, so
// the next load finds a position and reads Left as well.
platform::ProfileEdits PrivINIWriteEdits(std::string_view appPath, const ConverterSettings& settings,
                                         const RememberedUnitPairs& rememberedUnits) {
    platform::ProfileEdits edits;
    const auto set = [&edits](Setting setting, std::string_view value) {
        edits.Set(SectionOf(setting), KeyOf(setting), value);
    };
    set(Setting::AppPath, appPath);
    set(Setting::AppVerNo, kVersion);
    set(Setting::Top, std::to_string(settings.top.value_or(0)));
    set(Setting::Left, std::to_string(settings.left));
    set(Setting::SaveSettings, BooleanText(settings.saveSettingsOnExit));
    set(Setting::AlwaysOnTop, BooleanText(settings.alwaysOnTop));
    set(Setting::LastConvType, std::to_string(settings.lastConvType));
    // Each type gets its own numbered key, counted from 0. A pair of 3 and 7 is stored as 3, the
    // separator, then 7.
    for (int type = 0; type < kConvTypeCount; ++type) {
        const auto& pair = rememberedUnits[static_cast<std::size_t>(type)];
        edits.Set(SectionOf(Setting::ConvUnitSet), NumberedKey(KeyOf(Setting::ConvUnitSet), type),
                  std::to_string(pair[0]) + kRememberedUnitsSeparator + std::to_string(pair[1]));
    }
    set(Setting::ForeColor, std::to_string(settings.foreColor));
    set(Setting::BackColor, std::to_string(settings.backColor));
    set(Setting::FontBold, settings.committed.FontBold);
    set(Setting::ClrUnitChg, settings.committed.ClrUnitChg);
    set(Setting::ClrSwapChg, settings.committed.ClrSwapChg);
    set(Setting::AccFormat, settings.committed.AccFormat);
    return edits;
}

platform::Result<> PrivINIWrite(platform::ISettings& file, std::string_view appPath, const ConverterSettings& settings,
                                const RememberedUnitPairs& rememberedUnits) {
    return file.WriteSettings(PrivINIWriteEdits(appPath, settings, rememberedUnits));
}

}  // namespace quantavo
