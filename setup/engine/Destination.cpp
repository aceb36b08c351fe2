// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/Destination.h"

#include <map>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>

#include "platform/TextCase.h"
#include "setup/system/Drives.h"
#include "setup/engine/MessageParts.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SupportLibrary.h"

namespace setup {
namespace {

using platform::text::AsciiUpper;
using platform::text::EqualsIgnoringCase;

using message_parts::kExclamationOk;
using message_parts::LF;
using message_parts::LS;

// The words of a failure, with a stand-in when the platform gave no reason.
std::string Describe(const std::error_code& error) {
    return platform::ErrorDescription(error ? error : std::make_error_code(std::errc::no_such_device));
}

std::string Uppercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), AsciiUpper);
    return text;
}

// The cast matters: std::isalpha has undefined behaviour for a negative char, which a path byte
// above 127 can be.
bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string WithSeparator(std::string path) {
    AppendSeparator(path);
    return path;
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        // A variable that is set but empty comes back as an empty string, not nullopt. The value
        // is copied because a later change to the environment may invalidate the pointer getenv
        // returns.
        if (const char* value = std::getenv(name)) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

// Halves round away from zero: 1536 is 1 unit with remainder 512, so it gives "2 K", and -1536
// gives "-2 K". Negating in unsigned arithmetic keeps the lowest 64-bit value defined.
std::string FormatKilobytes(std::int64_t bytes) {
    // Rounded without adding to the bytes first: a saturated sum is at the top of the range.
    const std::uint64_t magnitude = bytes < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(bytes)
                                              : static_cast<std::uint64_t>(bytes);
    const auto kilobytes = static_cast<std::int64_t>(magnitude / 1024 + (magnitude % 1024 >= 512 ? 1 : 0));
    return std::to_string(bytes < 0 && kilobytes > 0 ? -kilobytes : kilobytes) + " K";
}

std::vector<DiskSpaceRow> DiskSpaceRows(const SetupRun& run) {
    std::vector<DiskSpaceRow> rows;
    rows.reserve(run.Drives.size());
    for (const DriveSpace& drive : run.Drives) {
        // A drive with room to spare shows a shortage of 0, not a negative one. With 2048000 bytes
        // needed and 1024000 free, the row reads "2000 K", "1000 K", "1000 K".
        const std::int64_t shortBy = std::max<std::int64_t>(AddSaturating(drive.SpaceNeeded, -drive.FreeSpace), 0);
        rows.push_back({std::string{drive.Letter, ':'}, FormatKilobytes(drive.SpaceNeeded),
                        FormatKilobytes(drive.FreeSpace), FormatKilobytes(shortBy)});
    }
    return rows;
}

std::string ShareRoot(std::string_view path) {
    if (!StartsWithDoubleSeparator(path)) {
        return {};
    }
    // The search starts at 2 to pass the two leading separators, so the first hit ends the server
    // name.
    const std::size_t afterServer = path.find('\\', 2);
    if (afterServer == std::string_view::npos) {
        return std::string(path);
    }
    const std::size_t afterShare = path.find('\\', afterServer + 1);
    // When no separator follows the share name, afterShare is npos and substr returns the whole
    // path.
    return std::string(path.substr(0, afterShare));
}

std::string FirstLevelPrefix(std::string_view path) {
    // Index 3 lies just past the "C:\" of a drive path, so the root's own separator is never the
    // one found. Shorter paths have nothing there to search.
    const std::size_t separator = path.size() > 3 ? path.find('\\', 3) : std::string_view::npos;
    return std::string(separator == std::string_view::npos ? path : path.substr(0, separator + 1));
}

std::int64_t RoundedSize(const SetupRun& run, std::int64_t size, std::string_view driveOrDirectory) {
    if (driveOrDirectory.empty()) {
        return size;
    }
    // The position of the letter in DrivesUsed is also the row number in Drives, so the two must
    // be extended and cleared together.
    const std::size_t row = run.DrivesUsed.find(AsciiUpper(driveOrDirectory.front()));
    if (row == std::string::npos || run.Drives[row].AllocUnit <= 0) {
        return size;
    }
    const std::int64_t unit = run.Drives[row].AllocUnit;
    // With a unit of 4096, a size of 5000 leaves 904, so the slack is 3192 and the result 8192. An
    // exact multiple such as 8192 gives a slack of one whole unit, which the next line turns into
    // 0.
    const std::int64_t slack = unit - size % unit;
    return size + (slack == unit ? 0 : slack);
}

BusyPointerScope::BusyPointerScope(ISetupUi& ui) : ui_(ui) { ui_.SetBusyPointer(kPointerHourglass); }
// Running in the destructor, this covers early returns and exceptions too. It sets the default
// pointer, not whichever one was showing before.
BusyPointerScope::~BusyPointerScope() { ui_.SetBusyPointer(kPointerDefault); }

// Everything but the environment lookup is kept by reference, so the run and the services must
// outlive this object. The tally, the table and TempDir live in the run, not here.
Destination::Destination(SetupRun& run, platform::DrivePlatform& drives, SupportLibrary& support, ISetupUi& ui,
                         IDiskSpaceDialog& spaceDialog, EnvironmentLookup environment)
    : run_(run),
      drives_(drives),
      support_(support),
      ui_(ui),
      spaceDialog_(spaceDialog),
      environment_(std::move(environment)) {}

bool Destination::ProbeDrive(std::string_view path, std::string_view title) {
    BusyPointerScope busy(ui_);
    const bool network = StartsWithDoubleSeparator(path);
    // Only the root is tested, the share or the two characters of the drive, so a missing
    // directory on a readable drive still passes.
    const std::string root = network ? ShareRoot(path) : std::string(path.substr(0, 2));
    // There is no limit on the attempts: the loop ends when the root can be listed or when the
    // answer is anything but Retry.
    for (;;) {
        const auto listable = drives_.DirectoryListable(root);
        if (listable) {
            return true;
        }
        const std::error_code error = listable.error().code;
        const std::string where = network ? LoadText(text::CannotReadNetworkPath, path) + std::string(LS) +
                                                LoadText(text::VerifyNetworkPath)
                                          : LoadText(text::CannotReadDrive) + std::string(path) + std::string(LS) +
                                                LoadText(text::VerifyDrive);
        const std::string text = Describe(error) + std::string(LS) + where;
        const platform::MessageResult answer = ui_.ShowMessage(
            text, {platform::MessageButtons::RetryCancel, platform::MessageIcon::Exclamation, 1}, title,
            network ? text::CannotReadNetworkPath : text::CannotReadDrive);
        if (answer != platform::MessageResult::Retry) {
            return false;
        }
    }
}

// The result stays empty until a step accepts the path, so each refusal ends at the one message at
// the bottom. Text that starts with two separators, opens as a file, or has no "\" from the third
// character on goes straight there: "C:APPS" is refused.
std::string Destination::QualifyDirectory(const std::string& text, bool mustExist, bool showMessage) {
    std::string prefix;
    std::string result;
    if (!StartsWithDoubleSeparator(text) && !drives_.PathOpensAsFile(text) && text.size() > 2 &&
        text.find('\\', 2) != std::string::npos) {
        std::string path = text;
        if (path.back() == '\\') {
            path.pop_back();
        }
        if (const std::optional<std::string> qualified = drives_.QualifyPath(path)) {
            path = *qualified;
            // The drive is probed before the directory is looked for, so an unready drive gets its
            // Retry question instead of being reported as a missing directory. After Cancel the
            // result is still empty and the invalid-directory message follows if wanted.
            if (ProbeDrive(path, run_.Globals.SetupTitle)) {
                path = WithSeparator(path);
                if (mustExist && !drives_.DirectoryListable(path)) {
                    // Only this case puts an extra sentence in front of the message; the other
                    // refusals leave the prefix empty.
                    prefix = LoadText(text::DirectoryMissing) + std::string(LS);
                } else {
                    result = path;
                }
            }
        } else if (drives_.ChangeDirectory(path) || drives_.ChangeDirectory(path + "\\")) {
            // There is no qualified form, but the directory could be entered, with or without a
            // closing separator. It is taken as typed, and the change of directory is not undone
            // here.
            result = WithSeparator(path);
        }
    }
    if (result.empty() && showMessage) {
        const std::string message = prefix + LoadText(text::SpecifiedDirectory) + std::string(LS) + text +
                                    std::string(LS) + LoadText(text::InvalidDirectory);
        ui_.ShowMessage(message, kExclamationOk, LoadText(text::InvalidDirectoryTitle), text::InvalidDirectory);
    }
    return result;
}

bool Destination::DestinationClearOfSource(std::string_view directory) {
    // Both prefixes need their closing "\" to match: "C:\APPS\SUB\" and "C:\APPS\" both give
    // "C:\APPS\", while "C:\APPS" without it stays as it is and compares as different.
    if (!EqualsIgnoringCase(FirstLevelPrefix(directory), FirstLevelPrefix(run_.Globals.SourceDir))) {
        return true;
    }
    const std::string message = LoadText(text::SpecifiedDirectory) + std::string(LF) + std::string(directory) +
                                std::string(LF) + LoadText(text::InSourceDirectory);
    ui_.ShowMessage(message, kExclamationOk, run_.Globals.SetupTitle, text::InSourceDirectory);
    return false;
}

// Finds the row of a drive or measures and appends a new one. The directory counts only when the
// row is made; later calls for the same letter ignore it. Do not keep the returned reference
// across a call that may add a row, as growing the table can move the rows.
DriveSpace& Destination::TableEntry(char letter, std::string_view directory) {
    const char upper = AsciiUpper(letter);
    const std::size_t row = run_.DrivesUsed.find(upper);
    if (row != std::string::npos) {
        return run_.Drives[row];
    }
    const std::string drive{upper, ':'};
    // Each failed query shows its own message and leaves -1 in the row. A free space of -1 makes
    // VerifyFreeSpace treat the drive as short, and a unit of -1 makes RoundedSize leave sizes
    // alone.
    DriveSpace space{upper, DriveFreeSpace(drive, directory), 0, DriveAllocUnit(drive, directory)};
    run_.DrivesUsed.push_back(upper);
    run_.Drives.push_back(space);
    return run_.Drives.back();
}

void Destination::StartSpaceTally() {
    run_.DrivesUsed.clear();
    run_.Drives.clear();
    run_.TotalSpace = 0;
    run_.LargestSplitSize = 0;

    // TEMP is consulted when TMP is unset and also when it is set but empty.
    std::string temp = environment_("TMP").value_or("");
    if (temp.empty()) {
        temp = environment_("TEMP").value_or("");
    }
    // A host path (the usual form here) stands for the drive path that maps it.
    if (!temp.empty() && !HasDriveLetter(temp) && temp.front() == '/') {
        temp = drives_.DrivePath(std::filesystem::path(temp));
    }
    run_.TempDir = temp.empty() ? std::string() : WithSeparator(Uppercased(temp));
    if (run_.TempDir.empty()) {
        return;
    }
    // Without a usable temporary drive TempDir is left empty, which tells VerifyFreeSpace to
    // choose a drive itself.
    if (!HasDriveLetter(run_.TempDir) || !ProbeDrive(run_.TempDir, LoadText(text::TempNotReady))) {
        run_.TempDir.clear();
        return;
    }
    // The row is needed even if no file is installed on this drive, because VerifyFreeSpace looks
    // there for the place to charge the largest split file.
    TableEntry(run_.TempDir.front(), run_.TempDir);
}

Flow<> Destination::TallySpaceNeeded(SetupList& list, std::string_view section) {
    try {
        // Only exceptions are turned into the tally message. An end of the run that TallyEntries
        // returns passes through unchanged.
        return TallyEntries(list, section);
    } catch (const std::exception& error) {
        ui_.ShowMessage(std::string(error.what()) + std::string(LS) + LoadText(text::TallyError),
                        {platform::MessageButtons::OK, platform::MessageIcon::Stop, 1}, LoadText(text::SetupMessage),
                        text::TallyError);
        return EndSetupFatally(ui_);
    }
}

Flow<> Destination::TallyEntries(SetupList& list, std::string_view section) {
    // A split file is counted once, with the size and drive given on its first piece.
    bool split = false;
    // Zero means no first piece has been seen yet, so continuation entries at the head of a
    // section add nothing to a drive.
    char driveLetter = 0;
    std::int64_t rounded = 0;
    std::int64_t existing = 0;
    // A directory that is not there holds none of the files: it is looked for once for each
    // run of entries that share it (the tally itself makes nothing).
    std::string directory;
    bool directoryThere = false;
    // A file is replaced by renaming a complete copy over it, so while that copy is made the
    // old and the new one are both there: each drive needs room for its largest replacing
    // copy on top (copies are made one after another).
    bool replaces = false;
    std::map<char, std::int64_t> largestReplacement;
    FileEntry entry;
    for (int index = 1;; ++index) {
        // There are three outcomes: a failed result ends the tally and is passed on, false means
        // there is no entry at this index and closes the loop, and true means entry has been
        // filled.
        const auto listed = list.ParseFileEntry(section, index, entry);
        if (!listed) {
            return EndOf(listed);
        }
        if (!*listed) {
            break;
        }
        // Continuation entries skip this block, so the size, drive and replaced length of the
        // first piece stay in force until the file's last piece.
        if (!entry.IsContinuation) {
            split = entry.IsSplit;
            driveLetter = AsciiUpper(entry.DestDir.front());
            // This must come before RoundedSize, which finds the allocation unit in the drive's
            // row and would round nothing if the row were not there yet.
            TableEntry(driveLetter, entry.DestDir);
            rounded = RoundedSize(run_, entry.FileSize, entry.DestDir);
            run_.TotalSpace = AddSaturating(run_.TotalSpace, rounded);
            if (entry.DestDir != directory) {
                directory = entry.DestDir;
                directoryThere = drives_.DirectoryExists(directory);
            }
            // The file being replaced frees the units it holds.
            const auto length = directoryThere ? drives_.FileLength(entry.DestDir + entry.DestName) : std::nullopt;
            existing = length ? RoundedSize(run_, static_cast<std::int64_t>(*length), entry.DestDir) : 0;
            replaces = length.has_value();
        }
        // A file is charged at the entry that is not marked split: the only entry of a plain file,
        // or the closing piece of a split one. The variable split remembers how the first piece
        // was marked, so only split files raise LargestSplitSize.
        if (!entry.IsSplit && driveLetter != 0) {
            if (split) {
                run_.LargestSplitSize = std::max(run_.LargestSplitSize, rounded);
            }
            DriveSpace& drive = TableEntry(driveLetter);
            // Only growth is charged, and a smaller new file gives nothing back. With units of
            // 4096, replacing 10000 bytes (12288 rounded) by 20000 (20480 rounded) adds 8192.
            drive.SpaceNeeded = AddSaturating(drive.SpaceNeeded, std::max<std::int64_t>(rounded - existing, 0));
            if (replaces) {
                std::int64_t& largest = largestReplacement[driveLetter];
                // The smaller of the two sizes is what the growth leaves uncovered of the full new
                // copy. In the example of 8192 bytes of growth it is 12288, and together they make
                // the 20480 the copy takes. For a new file smaller than the old one, growth is 0
                // and this is the whole new size.
                largest = std::max(largest, std::min(rounded, existing));
            }
        }
    }
    // Added once after the loop, since only the largest replacement of each drive counts. The rows
    // exist by now, so no drive is measured here.
    for (const auto& [letter, bytes] : largestReplacement) {
        DriveSpace& drive = TableEntry(letter);
        drive.SpaceNeeded = AddSaturating(drive.SpaceNeeded, bytes);
    }
    return {};
}

namespace {

// The directory itself, or the nearest folder above it that is there: the one whose file
// system will hold what is made in the directory.
std::string DeepestExistingDirectory(const platform::DrivePlatform& drives, std::string directory) {
    // Each turn drops the last component: "C:\APPS\SUB\" becomes "C:\APPS\", then "C:\", then "C:"
    // and finally "", which ends the loop when not even the root is there.
    while (!directory.empty() && !drives.DirectoryExists(directory)) {
        while (!directory.empty() && directory.back() == '\\') {
            directory.pop_back();
        }
        const std::size_t separator = directory.rfind('\\');
        directory = separator == std::string::npos ? std::string() : directory.substr(0, separator + 1);
    }
    return directory;
}

}  // namespace

// The query takes no drive, so the wanted drive, and the folder on it, are made current around the
// call and put back afterwards. Failures to switch, failed queries and negative answers all end in
// one message and -1.
std::int64_t Destination::QueryDrive(std::string_view drive, std::string_view directory, int failureText,
                                     const std::function<platform::Result<std::int64_t>()>& query) {
    std::string letterDrive(drive);
    if (letterDrive.find(':') == std::string::npos || letterDrive.size() > 2) {
        // Longer text is cut to its first character, so "C:\APPS" becomes "C:", and empty text
        // becomes "?:".
        letterDrive = std::string{letterDrive.empty() ? '?' : letterDrive.front(), ':'};
    }
    const char letter = AsciiUpper(letterDrive.front());
    const char remembered = drives_.CurrentDrive();
    // Both the current drive and the target drive's own current directory must be read before
    // anything is switched, since each is changed below.
    const std::string rememberedDirectory = drives_.CurrentDirectory(letter);
    // No answer (-1) unless the query gives one; a drive that cannot be made current says why.
    platform::Result<std::int64_t> value = std::int64_t{-1};
    if (const auto current = drives_.SetCurrentDrive(letter); !current) {
        value = tl::unexpected(current.error());
    } else if (AsciiUpper(drives_.CurrentDirectory().front()) == letter) {
        // The volume that will hold the files: the directory's, which may lie on a file
        // system of its own below the drive root.
        if (!directory.empty() && AsciiUpper(directory.front()) == letter) {
            const std::string holder = DeepestExistingDirectory(drives_, std::string(directory));
            if (!holder.empty()) {
                drives_.ChangeDirectory(holder);
            }
        }
        value = query();
    }
    // Reached on failure as well, so the restoring is done before the message is shown. The
    // directory goes back first, then the drive.
    drives_.ChangeDirectory(rememberedDirectory);
    drives_.SetCurrentDrive(remembered);
    if (!value || *value < 0) {
        // A negative answer carries no error code; the empty one makes Describe use its substitute
        // words.
        const std::error_code error = value ? std::error_code() : value.error().code;
        ui_.ShowMessage(Describe(error) + std::string(LS) + LoadText(failureText) + letterDrive, kExclamationOk,
                        run_.Globals.SetupTitle, failureText);
        return -1;
    }
    return *value;
}

std::int64_t Destination::DriveAllocUnit(std::string_view drive, std::string_view directory) {
    return QueryDrive(drive, directory, text::AllocUnitError, [this] { return support_.AllocUnit(); });
}

std::int64_t Destination::DriveFreeSpace(std::string_view drive, std::string_view directory) {
    return QueryDrive(drive, directory, text::FreeSpaceError, [this] { return support_.DiskSpaceFree(); });
}

// True means go on despite the shortage, false means the user wants another drive, and a failed
// result means the run is ending. Once accepted, the question is not put again, so several short
// drives bring up one dialog.
Flow<bool> Destination::ShortageAccepted() {
    if (run_.SpaceDialogAccepted) {
        return true;
    }
    const auto chosen = spaceDialog_.ShowDiskSpace(DiskSpaceRows(run_));
    if (!chosen) {
        return EndOf(chosen);
    }
    if (*chosen != kDialogInstallNow) {
        return false;
    }
    run_.SpaceDialogAccepted = true;
    return true;
}

// First checks each row by itself, noting the row for temporary files on the way, then checks that
// row again with the largest split file added. Call it once per tally: the addition stays in the
// table, and a second call would add it again.
Flow<bool> Destination::VerifyFreeSpace() {
    std::optional<std::size_t> tempRow;
    std::int64_t best = 0;
    for (std::size_t row = 0; row < run_.Drives.size(); ++row) {
        const DriveSpace& drive = run_.Drives[row];
        const std::int64_t remaining = drive.FreeSpace - drive.SpaceNeeded;
        if (remaining < 0) {
            if (const auto accepted = ShortageAccepted(); !accepted || !*accepted) {
                // Hands on both a refusal and an end of the run; only an acceptance lets the loop
                // continue.
                return accepted;
            }
        } else if (run_.TempDir.empty()) {
            // With no TempDir, the drive with the most room left wins. For remainders of 500, 800
            // and 800 the second row is kept, as a tie does not replace it, and a drive with
            // exactly 0 left is not chosen.
            if (remaining > best) {
                best = remaining;
                tempRow = row;
            }
        } else if (AsciiUpper(run_.TempDir.front()) == drive.Letter) {
            tempRow = row;
        }
    }
    if (tempRow) {
        DriveSpace& temp = run_.Drives[*tempRow];
        temp.SpaceNeeded = AddSaturating(temp.SpaceNeeded, run_.LargestSplitSize);
        if (temp.FreeSpace < temp.SpaceNeeded) {
            if (const auto accepted = ShortageAccepted(); !accepted || !*accepted) {
                return accepted;
            }
        }
        // The chosen drive's root becomes TempDir only after the check with the split file has
        // passed or been accepted.
        if (run_.TempDir.empty()) {
            run_.TempDir = std::string{temp.Letter, ':', '\\'};
        }
    }
    return true;
}

std::optional<std::string> Destination::ChooseDirectory(std::string_view typedPath, PathMode mode) {
    BusyPointerScope busy(ui_);
    // A source must already exist, while a destination may be new. The message is switched on, so
    // an empty result has already been explained to the user.
    const std::string directory = QualifyDirectory(std::string(typedPath), mode == PathMode::Source, true);
    if (directory.empty()) {
        return std::nullopt;
    }
    // Typing the present destination again, in whatever case, skips both the creation question and
    // the source check.
    if (mode == PathMode::Destination && !EqualsIgnoringCase(directory, run_.Globals.DestDir)) {
        // This only asks for consent; the directory is not created here.
        if (!drives_.DirectoryListable(directory)) {
            const std::string question = LoadText(text::DestinationDirectory) + std::string(LS) + directory +
                                         std::string(LS) + LoadText(text::CreateDirectoryQuestion);
            const platform::MessageResult answer = ui_.ShowMessage(
                question, {platform::MessageButtons::YesNo, platform::MessageIcon::Question, 1},
                run_.Globals.SetupTitle, text::CreateDirectoryQuestion);
            if (answer == platform::MessageResult::No) {
                return std::nullopt;
            }
        }
        if (!DestinationClearOfSource(directory)) {
            return std::nullopt;
        }
    }
    // The run's DestDir and SourceDir are untouched: storing the choice is left to the caller.
    return directory;
}

}  // namespace setup
