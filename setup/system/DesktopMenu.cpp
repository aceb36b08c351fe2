// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/DesktopMenu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#include "setup/system/DriveText.h"
#include "setup/system/Drives.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "setup/system/ProgramStart.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTopic = "PROGMAN|PROGMAN";
constexpr std::string_view kMergedFolder = "applications-merged";
// The main category, in the freedesktop menu's terms, of every entry: a utility for the user's own files.
constexpr std::string_view kMainCategory = "Utility";
constexpr std::string_view kProgramIcon = "application-x-executable";
constexpr std::string_view kHelpIcon = "help-browser";
constexpr std::string_view kTextIcon = "text-x-generic";
constexpr std::string_view kDocumentIcon = "x-office-document";
constexpr std::string_view kExecReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

fs::path EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? fs::path(value) : fs::path();
}

// A menu file that cannot even be looked at (a link that loops) counts as missing: menu
// commands fail quietly.
bool Exists(const fs::path& file) {
    std::error_code ignored;
    return fs::exists(file, ignored);
}

// A prefix becomes part of a folder name: one that could leave the menus folder is ignored.
std::string MenuPrefix(const char* value) {
    const std::string_view prefix = value ? value : "";
    const bool plain = std::all_of(prefix.begin(), prefix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    return plain ? std::string(prefix) : std::string();
}

bool HasExtension(const fs::path& file, std::string_view extension) {
    std::string own = file.extension().string();
    std::transform(own.begin(), own.end(), own.begin(), [](unsigned char c) { return std::tolower(c); });
    return own == extension;
}

fs::path HomeBelow(std::string_view below) {
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "") / below;
}

std::vector<fs::path> AbsoluteEntries(const char* list) {
    std::vector<fs::path> entries;
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto entry = rest.substr(0, colon);
        if (entry.starts_with('/')) {
            entries.emplace_back(std::string(entry));
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return entries;
}

std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Neither an XML menu file nor a desktop entry can hold them (XML 1.0 has no escape for them).
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// GLib looks the program of an Exec line up before expanding "%%", so a program path holding a
// "%" is refused; started through env the path is an argument, which GLib takes. env would read
// a path holding a "=" as a variable: such a program has no Exec line the desktop starts.
std::optional<std::vector<std::string>> DesktopLaunchable(std::vector<std::string> argv) {
    if (argv.front().find('%') == std::string::npos) {
        return argv;
    }
    if (argv.front().find('=') != std::string::npos) {
        return std::nullopt;
    }
    argv.insert(argv.begin(), "env");
    return argv;
}

// The folder is flushed with the others the run wrote into, before the run reports success:
// a flush for each file would cost a journal commit each.
bool WriteMenuFile(const fs::path& file, const std::string& text) {
    AtomicFileOptions options;
    options.flushFolder = false;
    return ReplaceFileAtomically(file, text, options).has_value();
}

bool IsExecutableFile(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0;
}

fs::path FindOnSearchPath(std::string_view program) {
    for (const auto& directory : drive_text::SearchPathDirectories()) {
        if (directory.is_absolute() && IsExecutableFile(directory / program)) {
            return directory / program;
        }
    }
    return {};
}

}  // namespace

DesktopMenuPlaces DesktopMenuPlaces::FromEnvironment() {
    DesktopMenuPlaces places;
    places.dataHome = EnvironmentPath("XDG_DATA_HOME");
    if (places.dataHome.empty()) {
        places.dataHome = HomeBelow(".local/share");
    }
    places.configHome = EnvironmentPath("XDG_CONFIG_HOME");
    if (places.configHome.empty()) {
        places.configHome = HomeBelow(".config");
    }
    places.configDirs = AbsoluteEntries(std::getenv("XDG_CONFIG_DIRS"));
    if (places.configDirs.empty()) {
        places.configDirs.emplace_back("/etc/xdg");
    }
    places.menuPrefix = MenuPrefix(std::getenv("XDG_MENU_PREFIX"));
    return places;
}

std::string QuoteExecArgument(std::string_view argument) {
    const bool quoted = argument.empty() || argument.find_first_of(kExecReserved) != std::string_view::npos;
    std::string text = quoted ? "\"" : "";
    for (const char c : argument) {
        if (c == '%') {
            text += "%%";  // a lone % would start a field code
            continue;
        }
        if (quoted && kEscapedInQuotes.find(c) != std::string_view::npos) {
            text += '\\';
        }
        text += c;
    }
    if (quoted) {
        text += '"';
    }
    return text;
}

std::string ExecLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& argument : argv) {
        if (!line.empty()) {
            line += ' ';
        }
        line += QuoteExecArgument(argument);
    }
    return EscapeDesktopString(line);
}

std::string EscapeDesktopString(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        case ' ': escaped += i == 0 ? "\\s" : " "; break;  // a leading blank would be trimmed
        default: escaped += text[i];
        }
    }
    return escaped;
}

std::string MenuFileStem(std::string_view title) {
    std::string stem;
    for (const char c : title) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool upper = c >= 'A' && c <= 'Z';
        if (kept || upper) {
            stem += upper ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (!stem.empty() && stem.back() != '-') {
            stem += '-';
        }
    }
    while (!stem.empty() && stem.back() == '-') {
        stem.pop_back();
    }
    return stem.empty() ? "item" : stem;
}

DesktopMenuLink::DesktopMenuLink(const DrivePlatform& drives, std::string vendor, DesktopMenuPlaces places,
                                 DesktopMenuApplication application)
    : drives_(drives), vendor_(std::move(vendor)), places_(std::move(places)), application_(std::move(application)) {}

bool DesktopMenuLink::SetTopic(std::string_view topic) { return topic == kTopic && HasApplicationsMenu(); }

bool DesktopMenuLink::StartManualLink(int) {
    linked_ = HasApplicationsMenu();
    return linked_;
}

bool DesktopMenuLink::Execute(const ShellCommand& command) {
    if (!linked_) {
        return false;
    }
    switch (command.verb) {
    case ShellVerb::CreateGroup: return CreateGroup(command);
    case ShellVerb::ShowGroup: return ShowGroup(command);
    case ShellVerb::ReplaceItem: return Exists(NextEntryFile(shownGroup_, command.title));
    case ShellVerb::AddItem: return AddItem(command);
    }
    return false;
}

void DesktopMenuLink::EndLink() { linked_ = false; }

// Each item comes over a link of its own; the cache is rebuilt from every entry at once.
void DesktopMenuLink::EndRun() {
    FlushFolders();
    if (wrote_) {
        RefreshDesktopDatabase();
    }
    wrote_ = false;
}

fs::path DesktopMenuLink::DirectoryFile(std::string_view group) const {
    return places_.dataHome / "desktop-directories" / (vendor_ + "-" + MenuFileStem(group) + ".directory");
}

fs::path DesktopMenuLink::MergedMenuFile(std::string_view group) const {
    return places_.configHome / "menus" / kMergedFolder / (vendor_ + "-" + MenuFileStem(group) + ".menu");
}

std::vector<fs::path> DesktopMenuLink::MergedMenuFolders() const {
    const auto menus = places_.configHome / "menus";
    std::vector<fs::path> folders{menus / kMergedFolder};
    std::vector<std::string> prefixes;
    if (!places_.menuPrefix.empty()) {
        prefixes.push_back(places_.menuPrefix);
    }
    // Debian's GNOME reads gnome-applications.menu whatever the session says.
    const bool debianGnome = std::any_of(places_.configDirs.begin(), places_.configDirs.end(), [](const auto& dir) {
        return Exists(dir / "menus" / "gnome-applications.menu");
    });
    if (debianGnome && places_.menuPrefix != "gnome-") {
        prefixes.emplace_back("gnome-");
    }
    for (const auto& prefix : prefixes) {
        folders.push_back(menus / (prefix + std::string(kMergedFolder)));
    }
    return folders;
}

fs::path DesktopMenuLink::EntryFile(std::string_view group, std::string_view title) const {
    const std::string groupPart = group.empty() ? std::string() : MenuFileStem(group) + "-";
    return places_.dataHome / "applications" / (vendor_ + "-" + groupPart + MenuFileStem(title) + ".desktop");
}

bool DesktopMenuLink::HasApplicationsMenu() const {
    std::vector<fs::path> directories{places_.configHome};
    directories.insert(directories.end(), places_.configDirs.begin(), places_.configDirs.end());
    for (const auto& directory : directories) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(directory / "menus", error)) {
            if (entry.path().filename().string().ends_with("applications.menu")) {
                return true;
            }
        }
    }
    return false;
}

std::string DesktopMenuLink::Category(std::string_view group) const {
    return "X-" + vendor_ + "-" + MenuFileStem(group);
}

bool DesktopMenuLink::CreateGroup(const ShellCommand& command) {
    if (HasControlCharacter(command.group)) {
        return false;
    }
    const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + EscapeDesktopString(command.group) + "\n";
    if (!WriteNoted(DirectoryFile(command.group), directory)) {
        return false;
    }
    groupEntries_[command.group].clear();
    return WriteGroupMenu(command.group);
}

// The submenu lists this run's entries in the order they were added; entries of the group an
// earlier run left follow them.
bool DesktopMenuLink::WriteGroupMenu(std::string_view group) {
    const auto found = groupEntries_.find(group);
    const std::vector<std::string> none;
    const auto& entries = found == groupEntries_.end() ? none : found->second;
    std::string filenames;
    for (const auto& entry : entries) {
        filenames += "      <Filename>" + XmlEscaped(entry) + "</Filename>\n";
    }
    // The desktops' menu readers take the file by its elements; it names no document type.
    const std::string menu =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
        XmlEscaped(group) + "</Name>\n    <Directory>" + XmlEscaped(DirectoryFile(group).filename().string()) +
        "</Directory>\n    <Include>\n      <Category>" + XmlEscaped(Category(group)) +
        "</Category>\n    </Include>\n    <Layout>\n" + filenames +
        "      <Merge type=\"files\"/>\n    </Layout>\n  </Menu>\n</Menu>\n";
    const auto file = MergedMenuFile(group);
    if (!WriteNoted(file, menu)) {
        return false;
    }
    // The prefixed folders are the desktop's business: one that cannot take the menu fails it quietly.
    const auto folders = MergedMenuFolders();
    for (auto folder = folders.begin() + 1; folder != folders.end(); ++folder) {
        std::error_code error;
        if (fs::symlink_status(*folder, error).type() == fs::file_type::not_found) {
            if (Journal({*folder})) {
                fs::create_directory_symlink(kMergedFolder, *folder, error);
            }
            if (!error) {
                NoteWritten(*folder);  // the installation's, to go with it
            }
        } else if (!fs::equivalent(*folder, file.parent_path(), error)) {
            WriteNoted(*folder / file.filename(), menu);
        }
    }
    return true;
}

bool DesktopMenuLink::ShowGroup(const ShellCommand& command) {
    if (!Exists(DirectoryFile(command.group))) {
        return false;
    }
    shownGroup_ = command.group;
    return true;
}

std::optional<DesktopMenuLink::Item> DesktopMenuLink::ItemOf(const ShellCommand& command) {
    const auto host = drives_.HostPath(command.program);
    std::error_code error;
    if (!host || !fs::is_regular_file(*host, error)) {
        return std::nullopt;  // an entry that opens nothing would only mislead
    }
    if (!IsExecutableFile(*host)) {
        const auto viewer = host->parent_path() / application_.helpViewer;
        if (!application_.helpViewer.empty() && HasExtension(*host, ".hlp") && IsExecutableFile(viewer)) {
            return Item{{viewer.string(), application_.helpOption, host->string()}, std::string(kHelpIcon)};
        }
        const auto icon = HasExtension(*host, ".txt") ? kTextIcon : kDocumentIcon;
        return Item{{"xdg-open", host->string()}, std::string(icon)};
    }
    std::vector<std::string> argv{host->string()};
    if (command.arguments.find_first_not_of(" \t") != std::string::npos) {
        // The program's own name is not part of the arguments: split them after a placeholder.
        auto split = SplitCommandLine("x " + command.arguments);
        argv.insert(argv.end(), split.begin() + 1, split.end());
    }
    return Item{argv, ProgramIcon(*host)};
}

// The application's icon, when the program ships it, goes where the desktop's icon theme
// finds it: the user's hicolor theme.
// They are the installation's like its menu files, so that a removal takes them too.
std::string DesktopMenuLink::ProgramIcon(const fs::path& program) {
    if (application_.icon.empty()) {
        return std::string(kProgramIcon);
    }
    const auto theme = places_.dataHome / "icons" / "hicolor";
    std::vector<std::pair<fs::path, fs::path>> copies;  // from the program's folder into the theme
    for (const int size : kIconSizes) {
        const auto png = program.parent_path() / (application_.icon + "-" + std::to_string(size) + ".png");
        const auto folder = std::to_string(size) + "x" + std::to_string(size);
        if (Exists(png)) {
            copies.emplace_back(png, theme / folder / "apps" / (application_.icon + ".png"));
        }
    }
    const auto svg = program.parent_path() / (application_.icon + ".svg");
    if (Exists(svg)) {
        copies.emplace_back(svg, theme / "scalable" / "apps" / (application_.icon + ".svg"));
    }
    // Journalled together: one record write for all the sizes, not one each.
    std::vector<fs::path> targets;
    for (const auto& copy : copies) {
        targets.push_back(copy.second);
    }
    bool installed = false;
    if (Journal(targets)) {
        for (const auto& [from, to] : copies) {
            installed = CopyNoted(from, to) || installed;
        }
    }
    return installed ? application_.icon : std::string(kProgramIcon);
}

bool DesktopMenuLink::AddItem(const ShellCommand& command) {
    const auto item = ItemOf(command);
    if (!item || HasControlCharacter(command.title)) {
        return false;
    }
    const auto argv = DesktopLaunchable(item->argv);
    if (!argv) {
        return false;
    }
    std::string categories = std::string(kMainCategory) + ";";
    if (!shownGroup_.empty()) {
        categories += Category(shownGroup_) + ";";
    }
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + EscapeDesktopString(command.title) +
                              "\nExec=" + ExecLine(*argv) + "\nIcon=" + EscapeDesktopString(item->icon) +
                              "\nCategories=" + categories + "\n";
    const auto file = NextEntryFile(shownGroup_, command.title);
    if (!WriteNoted(file, entry)) {
        return false;
    }
    entriesWritten_.insert(file);
    if (shownGroup_.empty()) {
        return true;
    }
    groupEntries_[shownGroup_].push_back(file.filename().string());
    return WriteGroupMenu(shownGroup_);
}

// Items of one run never share a file, whatever their titles; a run again over an earlier
// one takes the same names in the same order, so its items replace the earlier ones.
fs::path DesktopMenuLink::NextEntryFile(std::string_view group, std::string_view title) const {
    const auto first = EntryFile(group, title);
    auto file = first;
    for (int number = 2; entriesWritten_.count(file) != 0; ++number) {
        file = fs::path(first).replace_extension().concat("-" + std::to_string(number) + ".desktop");
    }
    return file;
}

void DesktopMenuLink::RefreshDesktopDatabase() const {
    const auto program = FindOnSearchPath("update-desktop-database");
    if (program.empty()) {
        return;
    }
    if (const auto pid = SpawnHostProgram(program,
                                          {program.string(), "-q", (places_.dataHome / "applications").string()})) {
        ProgramStarter::WaitFor(*pid, {});  // stopped past the limit like any program setup starts
    }
}

bool DesktopMenuLink::WriteNoted(const fs::path& file, const std::string& text) {
    // Where the save lands, a link's target for a file that is one.
    const auto target = ReplacementTarget(file);
    if (!Journal({file}) || !WriteMenuFile(file, text)) {
        return false;
    }
    unflushedFolders_.insert(target ? target->parent_path() : file.parent_path());
    NoteWritten(file);
    return true;
}

// Only a regular file of a sane size is read: a FIFO planted among the installed files must not hang setup.
bool DesktopMenuLink::CopyNoted(const fs::path& from, const fs::path& to) {
    const auto bytes = ReadRegularFile(from);
    return bytes && WriteNoted(to, *bytes);
}

bool DesktopMenuLink::Journal(const std::vector<fs::path>& files) {
    std::vector<fs::path> fresh;
    for (const auto& file : files) {
        if (!journalled_.contains(file)) {
            fresh.push_back(file);
        }
    }
    if (fresh.empty() || !journal_) {
        return true;
    }
    if (!journal_(fresh)) {
        return false;
    }
    journalled_.insert(fresh.begin(), fresh.end());
    return true;
}

DesktopMenuLink::~DesktopMenuLink() { FlushFolders(); }

void DesktopMenuLink::FlushFolders() {
    for (const auto& folder : unflushedFolders_) {
        (void)SyncFolder(folder);  // as a save's own flush of its folder: the renames have succeeded already
    }
    unflushedFolders_.clear();
}

void DesktopMenuLink::NoteWritten(const fs::path& file) {
    wrote_ = true;
    if (std::find(filesWritten_.begin(), filesWritten_.end(), file) == filesWritten_.end()) {
        filesWritten_.push_back(file);
    }
}

std::vector<fs::path> DesktopMenuLink::FilesWritten() const { return filesWritten_; }

}  // namespace platform
