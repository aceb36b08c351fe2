// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Message texts and control captions of the converter window and the program shell.
#include <string_view>

namespace quantavo {

inline constexpr std::string_view kPasteErrorTitle = "Paste to Input Error";
inline constexpr std::string_view kPasteErrorText =
    "The contents of the Clipboard contains a non-numerical value. Quantavo will only accept "
    "numerical values. Please try again!";

inline constexpr std::string_view kCalculatorRunningText = "The Windows Calculator is already running!";
inline constexpr std::string_view kCalculatorMissingText =
    "Quantavo could not find the 'Windows Calculator' program. Check to see if it is installed on "
    "your machine!";

// Followed by the settings file's path, then the system's reason.
inline constexpr std::string_view kSettingsNotSavedText = "Quantavo could not save its settings in the file ";

// Results kept at a termination signal: the file names and the note that lists them for the
// next start, then what that start says, followed by the files' paths, one a line.
inline constexpr std::string_view kRecoveryFilePrefix = "QUANTAVO-";
inline constexpr std::string_view kRecoveryFileExtension = ".QVO";
inline constexpr std::string_view kRecoveryNoteFileName = "QUANTAVO.RCV";
inline constexpr std::string_view kResultsRecoveredText =
    "Quantavo was ended by the system while the results had changes that were not saved. They were "
    "kept in:";

// These four prefixes end in a space because the unit's name or abbreviation is appended directly:
// "Input: " and "Meter" give "Input: Meter".
inline constexpr std::string_view kInputFramePrefix = "Input: ";
inline constexpr std::string_view kResultFramePrefix = "Result: ";
inline constexpr std::string_view kFromLabelPrefix = "From: ";
inline constexpr std::string_view kToLabelPrefix = "To: ";

// The ampersand marks the next letter as the access key, so "Co&nvert" answers to Alt+N. Keep the
// letters distinct: N, L, U and X here. The buttons' accessible names are made from these captions
// with the marks removed.
inline constexpr std::string_view kConvertCaption = "Co&nvert";
inline constexpr std::string_view kClearCaption = "C&lear";
inline constexpr std::string_view kSwapCaption = "&Unit Swap";
inline constexpr std::string_view kExitCaption = "E&xit";

// Accessible names of controls that show no caption of their own.
inline constexpr std::string_view kInputName = "Input";
inline constexpr std::string_view kResultName = "Result";
inline constexpr std::string_view kFromListName = "From unit";
inline constexpr std::string_view kToListName = "To unit";
inline constexpr std::string_view kCompactLayoutName = "Compact Layout";
inline constexpr std::string_view kNormalLayoutName = "Normal Layout";
inline constexpr std::string_view kSaveResultName = "Save Result";
inline constexpr std::string_view kResultWindowName = "Results Window";

inline constexpr std::string_view kHelpFileName = "QUANTAVO.HLP";
// The context number that the Contents item of the Help menu passes to the help service.
inline constexpr int kHelpContents = 10;
inline constexpr int kMaxTypedInput = 30;

}  // namespace quantavo
