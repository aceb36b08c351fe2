/*
 * Names the settings file's sections, keys and defaults as compile-time texts. Each section
 * constant is followed by the keys that belong to it, and a key's default stands directly below
 * the key. Defaults are texts like the stored values, so code that needs a number or a Boolean
 * must parse them the same way.
 */
#pragma once
// Sections, keys and defaults of quantavo.ini that the converter window reads and writes.
// The catalogue's and the user-defined storage's keys live in converter/engine/CatalogueKeys.h.
#include <string_view>

namespace quantavo::settings {

inline constexpr std::string_view kFileName = "quantavo.ini";
// An earlier release's file is moved aside under this name instead of being deleted.
inline constexpr std::string_view kStaleFileName = "QUANTAVO.OLD";

inline constexpr std::string_view kApplication = "Application";
inline constexpr std::string_view kAppPath = "AppPath";
inline constexpr std::string_view kAppVerNo = "VerNo";

inline constexpr std::string_view kQuantavo = "Quantavo";
// The same key text as kAppVerNo; only the section tells the two entries apart.
inline constexpr std::string_view kOldVerNo = "VerNo";
inline constexpr std::string_view kOldVerNoDefault = "9999";
inline constexpr std::string_view kTop = "Top";
inline constexpr std::string_view kTopDefault = "";
inline constexpr std::string_view kLeft = "Left";
inline constexpr std::string_view kLeftDefault = "0";
inline constexpr std::string_view kSaveSettings = "SaveSettings";
inline constexpr std::string_view kSaveSettingsDefault = "False";
inline constexpr std::string_view kAlwaysOnTop = "AOT";
inline constexpr std::string_view kAlwaysOnTopDefault = "False";

inline constexpr std::string_view kConversions = "Conversions";
inline constexpr std::string_view kLastConvType = "LastConvType";
inline constexpr std::string_view kLastConvTypeDefault = "0";

inline constexpr std::string_view kPreferences = "Preferences";
inline constexpr std::string_view kForeColor = "ForeColor";
// 65280 is 0x00FF00. With red in the low byte this is full green, shown on the black of
// kBackColorDefault.
inline constexpr std::string_view kForeColorDefault = "65280";
inline constexpr std::string_view kBackColor = "BackColor";
inline constexpr std::string_view kBackColorDefault = "0";
inline constexpr std::string_view kFontBold = "FontBold";
inline constexpr std::string_view kFontBoldDefault = "False";
inline constexpr std::string_view kClrUnitChg = "ClrUnitChg";
// The two clear options are numbers, not "True" or "False": CommittedPreferences reads them with
// ReadsAsInt, for which "True" holds no number.
inline constexpr std::string_view kClrUnitChgDefault = "1";
inline constexpr std::string_view kClrSwapChg = "ClrSwapChg";
inline constexpr std::string_view kClrSwapChgDefault = "1";
inline constexpr std::string_view kAccFormat = "AccFormat";
// The last index of the valid range 0 to 14.
inline constexpr std::string_view kAccFormatDefault = "14";

inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kFalse = "False";

}  // namespace quantavo::settings
