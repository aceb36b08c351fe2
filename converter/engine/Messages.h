// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Every message box text, title and caption piece of the conversion engine.
#include <string>
#include <string_view>

namespace quantavo {

inline constexpr std::string_view kInputErrorTitle = "Input Error";
inline constexpr std::string_view kInputNotPositiveText = "The input must be greater than zero. Please try again.";

inline constexpr std::string_view kTemperatureErrorTitle = "Temperature Error!";
inline constexpr std::string_view kBelowAbsoluteZeroText = "The temperature cannot be below absolute zero.";

inline constexpr std::string_view kDisplayOverflowTitle = "Display Overflow!";
inline constexpr std::string_view kDisplayOverflowText =
    "The calculated result is too large to display with the currently\r\n"
    "selected format option and will be reformatted to fit.";

inline constexpr std::string_view kResetUnitTypesTitle = "Reset Unit Types";
inline constexpr std::string_view kResetUnitTypesText =
    "A change was made to the data for the current user-defined conversion type. "
    "Please reset the \"From and To\" unit types as necessary.";

// Results the arithmetic cannot hold (beyond the double range, or whose 15-digit text is) are
// refused under the "Input Error" title, like other inputs the converter cannot use.
inline constexpr std::string_view kResultOutOfRangeText =
    "The result is too large to calculate. Please try a smaller value.";
// A result nearer zero than the smallest double with all its digits (zero or subnormal).
inline constexpr std::string_view kResultTooSmallText =
    "The result is too small to display. Please try a larger value.";
// A positive input nearer zero than the smallest double, which reads as zero.
inline constexpr std::string_view kInputTooSmallText =
    "The input is too small to calculate. Please try a larger value.";

// A factor that is zero, negative, not a number or beyond the double range (only user-defined data
// can hold one). Names the unit and shows the factor as stored, so the user can find it.
inline std::string BadFactorText(std::string_view unitName, std::string_view factorText) {
    std::string text = "The unit \"";
    text += unitName;
    text += "\" has the conversion factor \"";
    text += factorText;
    text +=
        "\", which cannot be used: a factor must be a number greater than zero and no larger "
        "than 1E+308. Please correct the user-defined data.";
    return text;
}

inline constexpr std::string_view kTooManyUnitsTitle = "Too Many Units";
// A user-defined type whose stored count passes the number of rows a type can show.
inline std::string TooManyUnitsText(std::string_view typeName, int limit) {
    std::string text = "The user-defined conversion type '";
    text += typeName;
    text += "' has more than ";
    text += std::to_string(limit);
    text += " units. Only the first ";
    text += std::to_string(limit);
    text += " can be used; the others are kept in the settings file as they are.";
    return text;
}

// The text of a number beyond the double range (never shown by the converter itself,
// which refuses such results before formatting).
inline constexpr std::string_view kOverflowText = "Overflow";

// Window caption: "* " + type name + " *  " + product name + " " + version.
inline constexpr std::string_view kCaptionBefore = "* ";
inline constexpr std::string_view kCaptionAfter = " *  ";

}  // namespace quantavo
