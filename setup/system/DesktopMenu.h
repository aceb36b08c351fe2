// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The desktop shell of a freedesktop.org desktop: a program group becomes a submenu of the
// applications menu (a .directory file and a merged .menu file that keeps the items in the
// order they were added), and each item a desktop entry in it. Programs are started by their
// path and carry the icon shipped beside them; a help file is shown by the application's help
// viewer, other documents are opened with xdg-open. Groups and titles with control characters
// are refused.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "setup/system/ShellLink.h"

namespace platform {

class DrivePlatform;

struct DesktopMenuPlaces {
    std::filesystem::path dataHome;                 // $XDG_DATA_HOME
    std::filesystem::path configHome;               // $XDG_CONFIG_HOME
    std::vector<std::filesystem::path> configDirs;  // $XDG_CONFIG_DIRS
    std::string menuPrefix;                         // $XDG_MENU_PREFIX: the desktop's menu is <prefix>applications.menu
    // From the environment, with the base directory defaults for what is unset.
    static DesktopMenuPlaces FromEnvironment();
};

// One argument of an Exec line, quoted by the Desktop Entry rules where it must be.
std::string QuoteExecArgument(std::string_view argument);
// An Exec line for the arguments, ready to be written as a desktop entry's value.
std::string ExecLine(const std::vector<std::string>& argv);
// A string value of a desktop entry (line breaks, tabs and backslashes escaped).
std::string EscapeDesktopString(std::string_view text);
// A file-name part of lower-case letters, digits and hyphens for a group or item title.
std::string MenuFileStem(std::string_view title);

// What the menu knows of the application it installs.
struct DesktopMenuApplication {
    // The icon theme name of the icon a program ships beside it, as <icon>.svg and
    // <icon>-<size>.png; empty: none.
    std::string icon;
    // The program beside a help file that shows it, given helpOption and the file.
    std::string helpViewer;
    std::string helpOption;
};

// The square sizes of the icon theme's folders that a program's icon is installed in.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

class DesktopMenuLink : public IShellLink {
public:
    // vendor prefixes every file written, so that they are known as the program's.
    DesktopMenuLink(const DrivePlatform& drives, std::string vendor, DesktopMenuPlaces places,
                    DesktopMenuApplication application = {});
    // What the run wrote is flushed to its folders, however it ended.
    ~DesktopMenuLink() override;
    DesktopMenuLink(const DesktopMenuLink&) = delete;
    DesktopMenuLink& operator=(const DesktopMenuLink&) = delete;

    // The shell answers only where the desktop has an applications menu to merge into.
    bool SetTopic(std::string_view topic) override;
    bool StartManualLink(int timeoutTenthsOfASecond) override;
    bool Execute(const ShellCommand& command) override;
    void EndLink() override;
    // Flushes the folders the run's files went into, then refreshes the desktop's cache of
    // entries when a link of the run wrote something.
    void EndRun() override;
    [[nodiscard]] std::vector<std::filesystem::path> FilesWritten() const override;
    // Tells the desktop that entries came or went.
    void RefreshDesktopDatabase() const;
    void RefreshMenus() const override { RefreshDesktopDatabase(); }
    void JournalWrites(FilesJournal journal) override { journal_ = std::move(journal); }

    [[nodiscard]] std::filesystem::path DirectoryFile(std::string_view group) const;
    // In applications-merged; the desktop's prefixed folder (see MergedMenuFolders) reads it too.
    [[nodiscard]] std::filesystem::path MergedMenuFile(std::string_view group) const;
    // Where the running desktop's menu readers look for merged menus, as xdg-desktop-menu
    // makes them: applications-merged, and for the desktop's menu prefix and Debian's GNOME
    // menu their prefixed folder (a link to applications-merged where there is none).
    [[nodiscard]] std::vector<std::filesystem::path> MergedMenuFolders() const;
    // The entry an item of this title is first given; later items of the same run whose
    // names meet it get "-2", "-3", ... (NextEntryFile).
    [[nodiscard]] std::filesystem::path EntryFile(std::string_view group, std::string_view title) const;
    [[nodiscard]] std::filesystem::path NextEntryFile(std::string_view group, std::string_view title) const;

private:
    [[nodiscard]] bool HasApplicationsMenu() const;
    bool CreateGroup(const ShellCommand& command);
    bool ShowGroup(const ShellCommand& command);
    bool AddItem(const ShellCommand& command);
    struct Item {
        std::vector<std::string> argv;
        std::string icon;
    };
    [[nodiscard]] std::optional<Item> ItemOf(const ShellCommand& command);
    [[nodiscard]] std::string ProgramIcon(const std::filesystem::path& program);
    [[nodiscard]] std::string Category(std::string_view group) const;
    [[nodiscard]] bool WriteGroupMenu(std::string_view group);
    void NoteWritten(const std::filesystem::path& file);
    void FlushFolders();
    // The file journalled (when asked for) and written.
    bool WriteNoted(const std::filesystem::path& file, const std::string& text);
    bool CopyNoted(const std::filesystem::path& from, const std::filesystem::path& to);
    // The files not journalled yet, in one journal entry.
    [[nodiscard]] bool Journal(const std::vector<std::filesystem::path>& files);

    const DrivePlatform& drives_;
    std::string vendor_;
    DesktopMenuPlaces places_;
    DesktopMenuApplication application_;
    bool linked_ = false;
    bool wrote_ = false;
    std::string shownGroup_;                          // where AddItem puts its entries; empty: the menu's top level
    std::set<std::filesystem::path> entriesWritten_;  // by this run
    std::map<std::string, std::vector<std::string>, std::less<>> groupEntries_;  // desktop file ids, in order
    std::vector<std::filesystem::path> filesWritten_;                            // by this run, groups' files included
    FilesJournal journal_;
    std::set<std::filesystem::path> journalled_;
    std::set<std::filesystem::path> unflushedFolders_;  // hold new names not yet flushed
};

}  // namespace platform
