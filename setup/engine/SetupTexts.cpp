// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/SetupTexts.h"

#include <algorithm>
#include <array>

#include "platform/TextCase.h"

namespace setup {
namespace {

// One row of the table. The view points at a string literal, which lives as long as the program,
// so rows own nothing. Blanks and quotes at the ends of a text are part of it: "'Disk " ends in a
// blank and "' into drive " starts with a quote, so trimming either would alter what a caller
// joins to it.
struct NumberedText {
    int id;
    std::string_view text;
};

// Sorted by number: looked up by binary search.
constexpr std::array kTexts = std::to_array<NumberedText>({
    {text::SetupMessage, "Setup Message"},
    {text::InstallToDestinationHint,
     "Click this button to install |1 software to the specified destination directory."},
    {text::InstallHint, "Click this button to install |1 software to your computer."},
    {text::Welcome, "Welcome to the |1 installation program."},
    {text::SourcePrompt, "Please enter the drive or path containing the |1 source files."},
    {text::DestinationPrompt, "Enter or select a destination directory."},
    {text::DestinationDirectory, "The destination directory:"},
    {text::CreateDirectoryQuestion, "does not exist.  Do you want the directory to be created?"},
    {text::ChangeDirectoryCaption, "Change Directory"},
    {text::InstallFromCaption, "Install From"},
    {text::TallyError, "An error occurred while calculating required disk space."},
    {text::CannotReadDrive, "Cannot read drive "},
    {text::VerifyDrive, "Please verify the drive door is closed and that the disk is formatted and free of errors."},
    {text::CannotOpenFile, "Could not open the file named:"},
    {text::CannotReadFile, "Could not read from the file named:"},
    {text::CannotWriteFile, "Could not write to the file named:"},
    {text::VerifySpace, "Please verify that the destination drive has enough disk space."},
    {text::CannotCreateDirectory, "Could not create directory:"},
    {text::ConfirmExit, "Are you sure you want to Exit?"},
    {text::Interrupted, "|1 Setup was interrupted before your new software was fully installed."},
    {text::RunAgainLater, "You can run |1 Setup in its entirety at a later time to complete the installation."},
    {text::NotYetComplete, "Setup is not yet complete."},
    {text::QuitNowWarning, "If you quit now, this product will not be correctly installed."},
    {text::QuitQuestion, "Quit the setup of this product?"},
    {text::Completed, "|1 Setup was completed successfully."},
    {text::NotCompleted, "|1 Setup was not completed successfully."},
    {text::AllocUnitError, "Error determining allocation unit for drive "},
    {text::InSourceDirectory, "is in the Setup source files directory.  Please type a different directory."},
    {text::CannotCreateFile, "Could not create the file named:"},
    {text::VerifyWritable, "Please verify that destination drive is not write protected."},
    {text::InsertDisk, "Please insert the disk labeled:"},
    {text::DiskLabel, "'Disk "},
    {text::IntoDrive, "' into drive "},
    {text::SpecifiedDirectory, "The specified directory:"},
    {text::InvalidDirectory,
     "is invalid, incomplete, or write protected.  Please type a full path with drive letter; for example 'C:\\APPS'."},
    {text::DirectoryMissing, "The directory doesn't exist!"},
    {text::InvalidDirectoryTitle, "Invalid Directory Name"},
    {text::DestinationWriteProtected, "The destination file is write protected."},
    {text::DestinationInUse, "The destination file in in-use.  Please ensure that all other applications are closed."},
    {text::OutOfSpace, "Out of space on destination drive "},
    {text::AccessViolation, "An access violation occurred while copying the file."},
    {text::SharingViolation, "A sharing violation occurred while copying the file."},
    {text::OutOfMemory, "Out of memory trying to copy the file."},
    {text::CannotCreateTemporary, "Cannot create temporary file."},
    {text::CannotDeleteDestination, "Cannot delete existing destination file."},
    {text::CannotRenameTemporary, "Cannot rename temporary file."},
    {text::CannotReadSource, "Cannot read source file."},
    {text::CannotReadAttributes, "Cannot read destination file attributes."},
    {text::InternalCopyError, "Internal copy error."},
    {text::NotInstalled, "  The file could not be installed."},
    {text::CheckConnection, "Please check the connection to drive "},
    {text::IgnoreWarning,
     "If you ignore a copy error, the file will not be copied.  The application may not function properly as a result.  Do you want to ignore the error?"},
    {text::TempNotReady, "The drive specified by the 'TMP' or 'TEMP' environment variable is not ready."},
    {text::ShareDriverNeeded,
     "The line 'device=vshare.386' may need to be added to the [386Enh] section of your SYSTEM.INI file to ensure proper operation of your new software."},
    {text::CannotReadNetworkPath, "Cannot read network path '|1'."},
    {text::VerifyNetworkPath, "Please verify that this path is correct and that you have permission to access it."},
    {text::InvalidCommandLine, "Invalid command-line parameters.  Unable to continue."},
    {text::RegistrationFileMissing, "The file '|1' could not be registered because it was not found."},
    {text::CannotRunProgram,
     "Windows was unable to run the program '|1'.  Your system may be low on memory, or the program may not have been found."},
    {text::NoRemoteDetails,
     "Error: 'SETUP.LST' contains no information on how to register the remote component '|1'.  This information should have been found in a '|2' key in SETUP.LST"},
    {text::ProgramManager, "Program Manager"},
    {text::UnexpectedCreateError, "Unexpected error creating '|1':"},
    {text::NoDefaultDirectory,
     "Setup was unable to determine a valid default destination directory.  You will need to specify a destination directory."},
    {text::CheckingSpace, "Setup is checking for necessary disk space..."},
    {text::CreatingIcons, "Setup is creating program icons..."},
    {text::UpdatingSystem, "Setup is updating your system..."},
    {text::SetupTitle, "|1 Setup"},
    {text::ListMissing, "The SETUP.LST file is corrupt or could not be found."},
    {text::UnexpectedError, "An unexpected setup error has occurred!"},
    {text::AlreadyRunning, "Another |1 Setup is already running.  Complete or exit it before you start Setup again."},
    {text::FreeSpaceError, "Error determining disk space free for drive "},
    {text::DirectoryFrame, "Directory:"},
    {text::ChangeDirectoryButton, "&Change Directory"},
    {text::ExitSetupButton, "E&xit Setup"},
    {text::BeginPrompt, "Begin the installation by clicking the button below."},
    {text::CancelButton, "Cancel"},
    {text::DestinationFileLabel, "Destination File:"},
    {text::InstallNowButton, "&Install Now"},
    {text::ChangeDriveButton, "&Change Drive"},
    {text::DriveHeading, "Drive"},
    {text::SpaceAvailableHeading, "Space Available"},
    {text::SpaceNeededHeading, "Space Needed"},
    {text::SpaceRequiredHeading, "Space Required"},
    {text::NotEnoughSpace, "There is not enough free disk space on one or more drives."},
    {text::OkButton, "OK"},
    {text::DrivesLabel, "Dri&ves:"},
    {text::DirectoriesLabel, "&Directories:"},
    {text::PathLabel, "&Path:"},
    {text::FilesInUseWarning,
     "Setup cannot install system files or update shared files if they are in use.  Before proceeding, we recommend that you close any applications you may be running."},
    {text::NetworkAddressLabel, "Network &Address"},
    {text::NetworkProtocolLabel, "Network &Protocol"},
    {text::ContinueButton, "&Continue"},
    {text::RemoteExitButton, "E&xit Setup"},
    {text::RemoteServerCaption, "Remote OLE Server Configuration"},
    {text::RemoteServerPrompt,
     "Please fill in the requested configuration information about the following remote server:"},
    {text::ProtocolReadError, "Setup error:  An error occurred trying to read protocols from the SETUP.LST file."},
    {text::RegistrationFailed, "Unexpected error while registering file '|1'"},
    {text::OleInitialiseFailed, "Could not initialize OLE in order to register file '|1'"},
    {text::LoadLibraryFailed, "LoadLibrary() failed while registering file '|1'"},
    {text::NoRegisterEntryPoint, "No entrypoint for DllRegisterServer() was found in '|1'"},
    {text::RegisterServerFailed, "DllRegisterServer() in the file '|1' returned failure"},
});

// The binary search in FindText is valid only on ascending numbers, so a row put in the wrong
// place stops the build here instead of making some lookups miss. Equal neighbours pass this test;
// lower_bound would then find the first of them.
static_assert(std::ranges::is_sorted(kTexts, {}, &NumberedText::id));

using enum platform::MessageButtons;

constexpr auto kBoxes = std::to_array<NumberedBox>({
    {text::CreateDirectoryQuestion, YesNo},
    {text::TallyError, OK},
    {text::CannotReadDrive, RetryCancel},
    {text::CannotOpenFile, AbortRetryIgnore},
    {text::CannotReadFile, AbortRetryIgnore},
    {text::CannotWriteFile, AbortRetryIgnore},
    {text::CannotWriteFile, OK},  // the installed files could not be made durable
    {text::CannotCreateDirectory, AbortRetryIgnore},
    {text::ConfirmExit, YesNo},
    {text::Interrupted, OK},
    {text::NotYetComplete, YesNo},
    {text::Completed, OK},
    {text::NotCompleted, OK},
    {text::AllocUnitError, OK},
    {text::InSourceDirectory, OK},
    {text::CannotCreateFile, AbortRetryIgnore},
    {text::InsertDisk, OKCancel},
    {text::InvalidDirectory, OK},
    {text::DestinationWriteProtected, AbortRetryIgnore},
    {text::DestinationInUse, AbortRetryIgnore},
    {text::OutOfSpace, AbortRetryIgnore},
    {text::AccessViolation, AbortRetryIgnore},
    {text::SharingViolation, AbortRetryIgnore},
    {text::OutOfMemory, AbortRetryIgnore},
    {text::CannotCreateTemporary, OK},
    {text::CannotDeleteDestination, OK},
    {text::CannotRenameTemporary, OK},
    {text::CannotReadSource, OK},
    {text::CannotReadAttributes, OK},
    {text::InternalCopyError, OK},
    {text::CheckConnection, OKCancel},
    {text::IgnoreWarning, YesNo},
    {text::ShareDriverNeeded, OK},
    {text::CannotReadNetworkPath, RetryCancel},
    {text::InvalidCommandLine, OK},
    {text::RegistrationFileMissing, OK},
    {text::CannotRunProgram, OK},
    {text::NoRemoteDetails, OK},
    {text::UnexpectedCreateError, AbortRetryIgnore},
    {text::NoDefaultDirectory, OKCancel},
    {text::ListMissing, OK},
    {text::UnexpectedError, RetryCancel},
    {text::AlreadyRunning, OK},
    {text::FreeSpaceError, OK},
    {text::ProtocolReadError, OK},
    {text::RegistrationFailed, AbortRetryIgnore},
    {text::RegistrationFailed, OK},  // a registration program that had to be stopped
    {text::OleInitialiseFailed, AbortRetryIgnore},
    {text::LoadLibraryFailed, AbortRetryIgnore},
    {text::NoRegisterEntryPoint, AbortRetryIgnore},
    {text::RegisterServerFailed, AbortRetryIgnore},
});

// Position must not exceed text.size(): the subtraction is unsigned and would wrap to a huge
// remainder. The length test comes first, so a name that would run past the end is no match; with
// "|1" tried at the last character, 1 >= 2 fails and nothing is compared.
bool MatchesAt(std::string_view text, std::size_t position, std::string_view name) {
    return text.size() - position >= name.size() &&
           platform::text::EqualsIgnoringCase(text.substr(position, name.size()), name);
}

// Builds the result in a single left-to-right scan. The position indexes the source text, not the
// result, so an inserted value is not scanned again in this pass, and a value that contains the
// name cannot cause endless replacement. For "|1 Setup" with "|1" and "Quantavo", the match at 0
// appends the value and moves position to 2, then the six remaining characters are copied one by
// one, giving "Quantavo Setup".
std::string ReplaceAll(std::string_view text, std::string_view name, std::string_view value) {
    // An empty name would match at every position and advance by zero, so the loop below would not
    // end.
    if (name.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        // The name is matched without looking at what follows it: "|1" also matches the start of
        // "|10" and leaves the "0" behind.
        if (MatchesAt(text, position, name)) {
            result += value;
            position += name.size();
        } else {
            result += text[position++];
        }
    }
    return result;
}

}  // namespace

MissingTextError::MissingTextError(int id)
    : std::runtime_error("setup text " + std::to_string(id) + " is missing"), id_(id) {}

std::optional<std::string_view> FindText(int id) {
    // The empty braces select the default less-than order, and the projection compares rows by id
    // alone. The search returns the first row whose number is not less than id, which need not be
    // equal to it.
    const auto found = std::ranges::lower_bound(kTexts, id, {}, &NumberedText::id);
    // The end is tested before found is dereferenced. An id of 2206 lies past the last row, 2205,
    // and gives the end; 410 lands on the row for 411, so the number has to be compared too.
    if (found == kTexts.end() || found->id != id) {
        return std::nullopt;
    }
    return found->text;
}

std::span<const NumberedBox> NumberedBoxes() { return kBoxes; }

bool IsNumberedBox(int textId, platform::MessageButtons buttons) {
    return std::ranges::any_of(kBoxes,
                               [&](const NumberedBox& box) { return box.textId == textId && box.buttons == buttons; });
}

// Pairs are applied one after another to the same string, so order matters: if the value for "|1"
// itself contains "|2", a later "|2" pair replaces it there as well. A pair whose name does not
// occur changes nothing, and a marker with no pair stays in the text.
std::string LoadText(int id, std::initializer_list<Placeholder> placeholders) {
    const auto text = FindText(id);
    if (!text) {
        throw MissingTextError(id);
    }
    std::string result(*text);
    for (const Placeholder& placeholder : placeholders) {
        // ReplaceAll finishes a new string before the assignment overwrites result, so the view it
        // reads from stays valid throughout.
        result = ReplaceAll(result, placeholder.name, placeholder.value);
    }
    return result;
}

// An empty value1 just removes the marker, so "|1 Setup" becomes " Setup" with its leading blank.
// A text without "|1" comes back unchanged.
std::string LoadText(int id, std::string_view value1) { return LoadText(id, {{"|1", value1}}); }

}  // namespace setup
