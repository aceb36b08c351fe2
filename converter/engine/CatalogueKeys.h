#pragma once
// Settings file sections, keys and defaults read and written by the catalogue and the
// user-defined type storage.
#include <string>
#include <string_view>

namespace quantavo {

inline constexpr std::string_view kConversionsSection = "Conversions";
inline constexpr std::string_view kRememberedUnitsKey = "ConvUnitSet";  // + type index
inline constexpr std::string_view kRememberedUnitsDefault = "0;1";
inline constexpr char kRememberedUnitsSeparator = ';';

inline constexpr std::string_view kUDTypeNamesSection = "UserDefConvTypes";
inline constexpr std::string_view kUDTypeNameKey = "UDConvType";  // + slot
inline constexpr std::string_view kUDTypeNameDefault = "User-Defined #";  // + (slot + 1)

inline constexpr std::string_view kUDUnitsSection = "UserDefConv";  // + slot
inline constexpr std::string_view kUnitCountKey = "UnitCount";
inline constexpr std::string_view kUnitCountDefault = "1";
// Read before a save: this value means no count was stored, so nothing is deleted.
inline constexpr std::string_view kUnitCountUnknown = "9999";
inline constexpr std::string_view kUnitKey = "Unit";  // + row

inline constexpr char kUnitFieldSeparator = '|';
inline constexpr char kEditorFieldSeparator = '\t';

inline std::string NumberedKey(std::string_view key, int number) {
    std::string text(key);
    text += std::to_string(number);
    return text;
}

}  // namespace quantavo
