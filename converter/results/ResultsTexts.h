// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Message texts and captions of the results window.
#include <string_view>

namespace quantavo {

// Holds the wording of the results window's titles, messages and file dialogs, together with the
// print measures and the help topic. A message that names a file or a printer is stored as a start
// and an end, and the code that shows it puts the name between them.
inline constexpr std::string_view kResultsTitlePrefix = "Quantavo Results - ";
inline constexpr std::string_view kResultsMessageTitle = "Quantavo Results";
inline constexpr std::string_view kResultWindowErrorTitle = "Result Window Error";
inline constexpr std::string_view kLogFullText =
    "The Results Window has reached its maximum capacity and the current conversion result has NOT been added."
    "\r\n\r\n"
    "Choose \"New\" from the File menu to clear the window -or- choose \"Open\" to open a file to add conversions to.";
// Shown by the window's Paste, which then leaves the text as it was.
inline constexpr std::string_view kPasteFullText =
    "The Results Window has reached its maximum capacity and the current Clipboard contents have NOT be pasted.";
// Shown when Undo is chosen and the document has nothing to undo.
inline constexpr std::string_view kCannotUndoText = "This cannot be UNDONE!";
inline constexpr std::string_view kQueryTextStart = "The text in the ";
inline constexpr std::string_view kQueryTextEnd = " file has changed.\r\n\r\n Do you want to save the changes?";
inline constexpr std::string_view kNothingToSaveText =
    "There are no results entered here to save to a file. Please enter some and try again.";
inline constexpr std::string_view kFileOpenErrorTitle = "File Open Error";
inline constexpr std::string_view kFileTooLargeText = "Sorry, the file you want to open is too large to display.";
inline constexpr std::string_view kSaveFailedStart = "The results could not be saved to ";
inline constexpr std::string_view kSaveFailedEnd = ". The file is as it was before.";
inline constexpr std::string_view kOpenFailedStart = "The file ";
inline constexpr std::string_view kOpenFailedEnd = " could not be read.";
// Why a pipe, a device or a folder is not opened as a results file.
inline constexpr std::string_view kNotAPlainFileText =
    "It is not a plain file (it is a pipe, a device or a folder), so it was not opened.";

// "on ", the printer's name and "." make the sentence; a reason from the printer follows after an
// empty line.
inline constexpr std::string_view kPrintFailedStart = "The results could not be printed on ";
inline constexpr std::string_view kPrintFailedEnd = ".";

// Ends in a space because the caller adds the quoted path, a colon and the system's error message.
inline constexpr std::string_view kResultsSettingsNotSavedText =
    "Quantavo could not save the results window's place, font size and toolbar in the file ";

inline constexpr std::string_view kOpenDialogTitle = "Open Result File";
inline constexpr std::string_view kSaveDialogTitle = "Save As";
inline constexpr std::string_view kDialogFileName = "*.QVO";
inline constexpr std::string_view kResultsFilterLabel = "Results (*.qvo)";
inline constexpr std::string_view kResultsFilterPattern = "*.qvo";
inline constexpr std::string_view kDefaultExtension = "QVO";

// The first printed line of each copy: product, version, " Conversion Results...".
inline constexpr std::string_view kPrintHeaderTail = " Conversion Results...";
// A fractional type, as the font takes its size through setPointSizeF.
inline constexpr double kPrintFontPoints = 10.0;
// A twip is a twentieth of a point, so the gap is one point.
inline constexpr int kPrintRuleGapTwips = 20;

// Opened by F1 in the window and by the first Help item; F1 in an open menu gives that menu's own
// topic instead.
inline constexpr int kResultsHelpTopic = 5120;

}  // namespace quantavo
