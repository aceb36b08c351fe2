// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup program's numbered string table and text loading with placeholders.
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/MessageBox.h"

namespace setup {

// The numbers of the setup program's texts.
namespace text {
// A constant alone gives no text: it needs a row in the table of SetupTexts.cpp, at its place in
// ascending order. A constant without a row still compiles, and loading it throws
// MissingTextError. Gaps between the numbers do no harm, as lookup is by value and not by index.
inline constexpr int SetupMessage = 1;
inline constexpr int InstallToDestinationHint = 100;
inline constexpr int InstallHint = 101;
inline constexpr int Welcome = 200;
inline constexpr int SourcePrompt = 300;
inline constexpr int DestinationPrompt = 301;
inline constexpr int DestinationDirectory = 302;
// Begins in lower case, as the rest of a sentence whose subject, the directory, comes before it.
inline constexpr int CreateDirectoryQuestion = 303;
inline constexpr int ChangeDirectoryCaption = 304;
inline constexpr int InstallFromCaption = 305;
inline constexpr int TallyError = 400;
// Ends in a blank so that a drive can be appended directly.
inline constexpr int CannotReadDrive = 401;
inline constexpr int VerifyDrive = 402;
inline constexpr int CannotOpenFile = 403;
inline constexpr int CannotReadFile = 404;
inline constexpr int CannotWriteFile = 405;
inline constexpr int VerifySpace = 406;
inline constexpr int CannotCreateDirectory = 407;
inline constexpr int ConfirmExit = 411;
inline constexpr int Interrupted = 412;
inline constexpr int RunAgainLater = 413;
inline constexpr int NotYetComplete = 414;
inline constexpr int QuitNowWarning = 415;
inline constexpr int QuitQuestion = 416;
inline constexpr int Completed = 417;
inline constexpr int NotCompleted = 418;
inline constexpr int AllocUnitError = 419;
inline constexpr int InSourceDirectory = 420;
inline constexpr int CannotCreateFile = 421;
inline constexpr int VerifyWritable = 422;
inline constexpr int InsertDisk = 423;
inline constexpr int DiskLabel = 424;
inline constexpr int IntoDrive = 425;
inline constexpr int SpecifiedDirectory = 428;
inline constexpr int InvalidDirectory = 429;
// The quotes are split between this text and IntoDrive: "'Disk " + "2" + "' into drive " + "A:"
// reads "'Disk 2' into drive A:".
inline constexpr int DirectoryMissing = 430;
inline constexpr int InvalidDirectoryTitle = 431;
inline constexpr int DestinationWriteProtected = 432;
inline constexpr int DestinationInUse = 433;
inline constexpr int OutOfSpace = 434;
inline constexpr int AccessViolation = 435;
inline constexpr int SharingViolation = 436;
inline constexpr int OutOfMemory = 437;
inline constexpr int CannotCreateTemporary = 438;
inline constexpr int CannotDeleteDestination = 439;
inline constexpr int CannotRenameTemporary = 440;
inline constexpr int CannotReadSource = 441;
inline constexpr int CannotReadAttributes = 442;
inline constexpr int InternalCopyError = 443;
// Starts with two blanks, so it can follow another sentence directly, as in "Cannot read source
// file.  The file could not be installed."
inline constexpr int NotInstalled = 444;
inline constexpr int CheckConnection = 445;
inline constexpr int IgnoreWarning = 446;
inline constexpr int TempNotReady = 447;
inline constexpr int ShareDriverNeeded = 448;
inline constexpr int CannotReadNetworkPath = 449;
inline constexpr int VerifyNetworkPath = 450;
inline constexpr int InvalidCommandLine = 452;
inline constexpr int RegistrationFileMissing = 468;
inline constexpr int CannotRunProgram = 469;
// The one text with both "|1" and "|2". The single-value LoadText fills only "|1", so this one
// needs the list form with two pairs.
inline constexpr int NoRemoteDetails = 470;
inline constexpr int ProgramManager = 471;
inline constexpr int UnexpectedCreateError = 472;
inline constexpr int NoDefaultDirectory = 500;
inline constexpr int CheckingSpace = 501;
inline constexpr int CreatingIcons = 502;
inline constexpr int UpdatingSystem = 503;
inline constexpr int SetupTitle = 505;
inline constexpr int ListMissing = 506;
inline constexpr int UnexpectedError = 507;
inline constexpr int AlreadyRunning = 508;
inline constexpr int FreeSpaceError = 600;
inline constexpr int DirectoryFrame = 701;
// The "&" in this and other control texts marks the letter after it as the access key, by Windows
// convention; it is not meant to be displayed.
inline constexpr int ChangeDirectoryButton = 702;
inline constexpr int ExitSetupButton = 703;
inline constexpr int BeginPrompt = 704;
inline constexpr int CancelButton = 705;
inline constexpr int DestinationFileLabel = 706;
inline constexpr int InstallNowButton = 707;
inline constexpr int ChangeDriveButton = 708;
inline constexpr int DriveHeading = 709;
inline constexpr int SpaceAvailableHeading = 710;
inline constexpr int SpaceNeededHeading = 711;
inline constexpr int SpaceRequiredHeading = 712;
inline constexpr int NotEnoughSpace = 713;
inline constexpr int OkButton = 714;
inline constexpr int DrivesLabel = 715;
inline constexpr int DirectoriesLabel = 716;
inline constexpr int PathLabel = 717;
inline constexpr int FilesInUseWarning = 718;
inline constexpr int NetworkAddressLabel = 900;
inline constexpr int NetworkProtocolLabel = 901;
inline constexpr int ContinueButton = 902;
inline constexpr int RemoteExitButton = 903;
inline constexpr int RemoteServerCaption = 904;
inline constexpr int RemoteServerPrompt = 905;
inline constexpr int ProtocolReadError = 909;
// The texts 2201 to 2205 each carry "|1" for the file concerned.
inline constexpr int RegistrationFailed = 2201;
inline constexpr int OleInitialiseFailed = 2202;
inline constexpr int LoadLibraryFailed = 2203;
inline constexpr int NoRegisterEntryPoint = 2204;
inline constexpr int RegisterServerFailed = 2205;
}  // namespace text

// A message box the setup program can show, named by the number of the text it is about
// (the question, or the reason that follows a path or an error description): an answer
// file answers it by that number. A number may name boxes with different buttons.
struct NumberedBox {
    int textId;
    platform::MessageButtons buttons;
};

// Every box the program shows under a number.
std::span<const NumberedBox> NumberedBoxes();

// Whether the program shows a box with these buttons under that number.
bool IsNumberedBox(int textId, platform::MessageButtons buttons);

// One placeholder ("|1", "|2") and the text that replaces it.
struct Placeholder {
    // Both members are views and own nothing, so the characters must outlive the LoadText call; a
    // temporary string in the call's own argument list does. An empty name replaces nothing.
    std::string_view name;
    std::string_view value;
};

// Raised by LoadText for a number that is not in the table.
class MissingTextError : public std::runtime_error {
public:
    explicit MissingTextError(int id);
    [[nodiscard]] int id() const { return id_; }

private:
    // Kept apart from the message so that a handler can read the number without parsing what().
    int id_;
};

// The text with that number as the table holds it, placeholders unreplaced.
std::optional<std::string_view> FindText(int id);

// The text with that number, every occurrence of each placeholder replaced by its value
// (placeholders matched without regard to letter case, pairs applied in the order given).
// Throws MissingTextError for an unknown number.
std::string LoadText(int id, std::initializer_list<Placeholder> placeholders = {});

// Shorthand for the common case of a single "|1".
std::string LoadText(int id, std::string_view value1);

}  // namespace setup
