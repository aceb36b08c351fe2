#include "setup/engine/SetupTexts.h"

#include <algorithm>
#include <array>

#include "platform/DriveText.h"

namespace setup {
namespace {

struct NumberedText {
    int id;
    std::string_view text;
};

// Sorted by number: looked up by binary search.
constexpr std::array kTexts = std::to_array<NumberedText>({
    {1, "Setup Message"},
    {100, "Click this button to install |1 software to the specified destination directory."},
    {101, "Click this button to install |1 software to your computer."},
    {200, "Welcome to the |1 installation program."},
    {300, "Please enter the drive or path containing the |1 source files."},
    {301, "Enter or select a destination directory."},
    {302, "The destination directory:"},
    {303, "does not exist.  Do you want the directory to be created?"},
    {304, "Change Directory"},
    {305, "Install From"},
    {400, "An error occurred while calculating required disk space."},
    {401, "Cannot read drive "},
    {402, "Please verify the drive door is closed and that the disk is formatted and free of errors."},
    {403, "Could not open the file named:"},
    {404, "Could not read from the file named:"},
    {405, "Could not write to the file named:"},
    {406, "Please verify that the destination drive has enough disk space."},
    {407, "Could not create directory:"},
    {411, "Are you sure you want to Exit?"},
    {412, "|1 Setup was interrupted before your new software was fully installed."},
    {413, "You can run |1 Setup in its entirety at a later time to complete the installation."},
    {414, "Setup is not yet complete."},
    {415, "If you quit now, this product will not be correctly installed."},
    {416, "Quit the setup of this product?"},
    {417, "|1 Setup was completed successfully."},
    {418, "|1 Setup was not completed successfully."},
    {419, "Error determining allocation unit for drive "},
    {420, "is in the Setup source files directory.  Please type a different directory."},
    {421, "Could not create the file named:"},
    {422, "Please verify that destination drive is not write protected."},
    {423, "Please insert the disk labeled:"},
    {424, "'Disk "},
    {425, "' into drive "},
    {428, "The specified directory:"},
    {429, "is invalid, incomplete, or write protected.  Please type a full path with drive letter; for example 'C:\\APPS'."},
    {430, "The directory doesn't exist!"},
    {431, "Invalid Directory Name"},
    {432, "The destination file is write protected."},
    {433, "The destination file in in-use.  Please ensure that all other applications are closed."},
    {434, "Out of space on destination drive "},
    {435, "An access violation occurred while copying the file."},
    {436, "A sharing violation occurred while copying the file."},
    {437, "Out of memory trying to copy the file."},
    {438, "Cannot create temporary file."},
    {439, "Cannot delete existing destination file."},
    {440, "Cannot rename temporary file."},
    {441, "Cannot read source file."},
    {442, "Cannot read destination file attributes."},
    {443, "Internal copy error."},
    {444, "  The file could not be installed."},
    {445, "Please check the connection to drive "},
    {446, "If you ignore a copy error, the file will not be copied.  The application may not function properly as a result.  Do you want to ignore the error?"},
    {447, "The drive specified by the 'TMP' or 'TEMP' environment variable is not ready."},
    {448, "The line 'device=vshare.386' may need to be added to the [386Enh] section of your SYSTEM.INI file to ensure proper operation of your new software."},
    {449, "Cannot read network path '|1'."},
    {450, "Please verify that this path is correct and that you have permission to access it."},
    {452, "Invalid command-line parameters.  Unable to continue."},
    {468, "The file '|1' could not be registered because it was not found."},
    {469, "Windows was unable to run the program '|1'.  Your system may be low on memory, or the program may not have been found."},
    {470, "Error: 'SETUP.LST' contains no information on how to register the remote component '|1'.  This information should have been found in a '|2' key in SETUP.LST"},
    {471, "Program Manager"},
    {472, "Unexpected error creating '|1':"},
    {500, "Setup was unable to determine a valid default destination directory.  You will need to specify a destination directory."},
    {501, "Setup is checking for necessary disk space..."},
    {502, "Setup is creating program icons..."},
    {503, "Setup is updating your system..."},
    {505, "|1 Setup"},
    {506, "The SETUP.LST file is corrupt or could not be found."},
    {507, "An unexpected setup error has occurred!"},
    {600, "Error determining disk space free for drive "},
    {701, "Directory:"},
    {702, "&Change Directory"},
    {703, "E&xit Setup"},
    {704, "Begin the installation by clicking the button below."},
    {705, "Cancel"},
    {706, "Destination File:"},
    {707, "&Install Now"},
    {708, "&Change Drive"},
    {709, "Drive"},
    {710, "Space Available"},
    {711, "Space Needed"},
    {712, "Space Required"},
    {713, "There is not enough free disk space on one or more drives."},
    {714, "OK"},
    {715, "Dri&ves:"},
    {716, "&Directories:"},
    {717, "&Path:"},
    {718, "Setup cannot install system files or update shared files if they are in use.  Before proceeding, we recommend that you close any applications you may be running."},
    {900, "Network &Address"},
    {901, "Network &Protocol"},
    {902, "&Continue"},
    {903, "E&xit Setup"},
    {904, "Remote OLE Server Configuration"},
    {905, "Please fill in the requested configuration information about the following remote server:"},
    {909, "Setup error:  An error occurred trying to read protocols from the SETUP.LST file."},
    {2201, "Unexpected error while registering file '|1'"},
    {2202, "Could not initialize OLE in order to register file '|1'"},
    {2203, "LoadLibrary() failed while registering file '|1'"},
    {2204, "No entrypoint for DllRegisterServer() was found in '|1'"},
    {2205, "DllRegisterServer() in the file '|1' returned failure"},
});

static_assert(std::ranges::is_sorted(kTexts, {}, &NumberedText::id));

bool MatchesAt(std::string_view text, std::size_t position, std::string_view name) {
    return text.size() - position >= name.size() &&
           platform::drive_text::EqualsIgnoringCase(text.substr(position, name.size()), name);
}

std::string ReplaceAll(std::string_view text, std::string_view name, std::string_view value) {
    if (name.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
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
    const auto found = std::ranges::lower_bound(kTexts, id, {}, &NumberedText::id);
    if (found == kTexts.end() || found->id != id) {
        return std::nullopt;
    }
    return found->text;
}

std::string LoadText(int id, std::initializer_list<Placeholder> placeholders) {
    const auto text = FindText(id);
    if (!text) {
        throw MissingTextError(id);
    }
    std::string result(*text);
    for (const Placeholder& placeholder : placeholders) {
        result = ReplaceAll(result, placeholder.name, placeholder.value);
    }
    return result;
}

std::string LoadText(int id, std::string_view value1) {
    return LoadText(id, {{"|1", value1}});
}

}  // namespace setup
