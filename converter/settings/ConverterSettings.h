// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter window's part of quantavo.ini as one value: taken whole by the settings load and
// written whole by PrivINIWrite. Plain C++ over the settings service.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "converter/engine/ConverterState.h"
#include "converter/settings/Preferences.h"
#include "platform/Profile.h"
#include "converter/system/Settings.h"

namespace quantavo {

struct ConverterSettings {
    std::optional<int> top;  // twips; none: the window is centred (and "Left" is not read)
    int left = 0;
    // RGB colour numbers as the file stores them: red in the low byte.
    int foreColor = 0;
    int backColor = 0;
    CommittedPreferences committed;
    bool saveSettingsOnExit = false;
    bool alwaysOnTop = false;
    int lastConvType = 0;
};

// The settings load's keys of the window (the catalogue reads the remembered unit pairs and the
// user-defined type names itself). Values that hold no number read as their key's default; a
// conversion type outside 0-19 reads as Linear.
ConverterSettings LoadSettings(platform::ISettings& settings);

// Every setting the writer stores, in its fixed order. `settings.top` must hold a value.
platform::ProfileEdits PrivINIWriteEdits(std::string_view appPath, const ConverterSettings& settings,
                                         const RememberedUnitPairs& rememberedUnits);
// Writes them as one replacement of the file; fails with the reason when that failed (the
// file is then as it was).
platform::Result<> PrivINIWrite(platform::ISettings& file, std::string_view appPath, const ConverterSettings& settings,
                                const RememberedUnitPairs& rememberedUnits);

// A stored colour number, or the key's default when the text holds no 24-bit number (a
// hand-edited file, a system colour of another platform).
int ColorNumberOfText(std::string_view text, Setting setting);

}  // namespace quantavo
