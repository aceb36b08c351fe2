// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/flow/frmPath.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "setup/system/Drives.h"
#include "setup/flow/SetupText.h"

namespace setup::flow {

namespace {

// Lets the user choose a source or destination directory by typing it, from a directory list or
// through a drive box. ShowDirectory rebuilds the list for one path and moves the drive box to
// match; list items show a short name and carry the full path as data. DriveChosen and
// DirectoryChosen share the changing_ flag, which drops a choice that arrives while another is
// being handled. Only the text field counts when Ok asks the destination object to accept a
// directory, and chosen_ keeps the answer.
constexpr int kPathRole = Qt::UserRole;

std::string WithSeparator(std::string path) {
    AppendSeparator(path);
    return path;
}

// The levels of a path from its root: "C:\", "C:\APPS\", "C:\APPS\SUB\".
std::vector<std::string> Levels(const std::string& path) {
    // Each level keeps its closing backslash. Whatever follows the last backslash is no level, and
    // a path without one gives an empty list.
    std::vector<std::string> levels;
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        levels.push_back(path.substr(0, at + 1));
    }
    return levels;
}

}  // namespace

frmPath::frmPath(ISetupUi& ui, PathMode mode, Destination& destination, platform::DrivePlatform& drives,
                 const InstallGlobals& globals, const std::string& appName, const std::string& programDirectory,
                 QWidget* parent)
    : SetupDialog(ui, parent), mode_(mode), destination_(destination), drives_(drives) {
    // The busy pointer lasts until the constructor returns, which covers the drive and directory
    // lookups below.
    BusyPointerScope busy(ui);
    const bool source = mode == PathMode::Source;
    setObjectName("frmPath");
    setWindowTitle(Text(source ? text::InstallFromCaption : text::ChangeDirectoryCaption));
    caption_ = windowTitle().toStdString();
    auto* lblPrompt = new QLabel(source ? Text(text::SourcePrompt, appName) : Text(text::DestinationPrompt), this);
    lblPrompt->setObjectName("lblPrompt");
    lblPrompt->setWordWrap(true);
    txtPath_ = new QLineEdit(this);
    txtPath_->setObjectName("txtPath");
    dirDirs_ = new QListWidget(this);
    dirDirs_->setObjectName("dirDirs");
    drvDrives_ = new QComboBox(this);
    drvDrives_->setObjectName("drvDrives");
    auto* lblPath = new QLabel(Text(text::PathLabel), this);
    lblPath->setObjectName("lblPath");
    lblPath->setBuddy(txtPath_);
    auto* lblDirs = new QLabel(Text(text::DirectoriesLabel), this);
    lblDirs->setObjectName("lblDirs");
    lblDirs->setBuddy(dirDirs_);
    auto* lblDrives = new QLabel(Text(text::DrivesLabel), this);
    lblDrives->setObjectName("lblDrives");
    lblDrives->setBuddy(drvDrives_);
    auto* cmdOK = new QPushButton(Text(text::OkButton), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(Text(source ? text::ExitSetupButton : text::CancelButton), this);
    cmdCancel->setObjectName("cmdCancel");

    auto* grid = new QGridLayout;
    grid->addWidget(lblPath, 0, 0);
    grid->addWidget(txtPath_, 1, 0);
    grid->addWidget(lblDirs, 2, 0);
    grid->addWidget(dirDirs_, 3, 0);
    grid->addWidget(lblDrives, 4, 0);
    grid->addWidget(drvDrives_, 5, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(body);
    resize(460, 360);

    // The drives must be in the box first, because ShowDirectory looks up its path's drive there.
    FillDrives();
    const auto start = StartDirectory(globals, programDirectory);
    ShowDirectory(start);
    // A destination is shown as it was set, even when it does not exist and the list had to start
    // somewhere else.
    txtPath_->setText(Q(source ? listPath_ : globals.DestDir));
    // Called by hand, as no signal is connected yet: it probes the starting drive and records it
    // as the one to fall back to.
    DriveChosen(drvDrives_->currentIndex());
    CenterWindow(ui, *this);
    txtPath_->selectAll();
    txtPath_->setFocus();

    // The activated signal comes only from the user's choice, so the setCurrentIndex calls below
    // do not lead back into DriveChosen.
    connect(drvDrives_, &QComboBox::activated, this, [this](int index) { DriveChosen(index); });
    connect(dirDirs_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { DirectoryChosen(dirDirs_->row(item)); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

std::string frmPath::StartDirectory(const InstallGlobals& globals, const std::string& programDirectory) const {
    // The first three characters are the drive's root: "C:\APPS\SETUP" gives "C:\".
    const std::string fallback = programDirectory.substr(0, 3);
    if (mode_ == PathMode::Source) {
        return drives_.DirectoryExists(globals.SourceDir) ? globals.SourceDir : fallback;
    }
    // A destination that does not exist yet, such as "D:\NEW\APP", falls back to "D:\" if that can
    // be found, and otherwise to the program's drive.
    if (!globals.DestDir.empty() && drives_.DirectoryExists(globals.DestDir)) {
        return globals.DestDir;
    }
    // A destination on a drive that is not ready starts at the program's own drive.
    if (globals.DestDir.size() >= 2 && globals.DestDir[1] == ':' &&
        drives_.DirectoryExists(globals.DestDir.substr(0, 3))) {
        return globals.DestDir.substr(0, 3);
    }
    return fallback;
}

void frmPath::FillDrives() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Letters without a mapping are left out, so an index in the box says nothing about the
        // letter. The capital letter stored as item data is what the other methods go by.
        if (const auto* mapping = drives_.Mapping(letter)) {
            const auto name = std::string(1, static_cast<char>(letter - 'A' + 'a')) + ":  [" +
                              std::string(platform::DriveTypeName(mapping->type)) + "]";
            drvDrives_->addItem(Q(name), QChar(letter));
        }
    }
}

void frmPath::ShowDirectory(const std::string& path) {
    // Levels counts only parts closed by a backslash; without the separator the last directory
    // would be missing from the list.
    listPath_ = WithSeparator(path);
    dirDirs_->clear();
    const auto levels = Levels(listPath_);
    for (std::size_t depth = 0; depth < levels.size(); ++depth) {
        const auto& level = levels[depth];
        // The root is shown whole, and deeper levels lose their parent and the closing backslash:
        // "C:\APPS\" after "C:\" takes 8 - 3 - 1 = 4 characters, "APPS".
        const auto name = depth == 0
                              ? level
                              : level.substr(levels[depth - 1].size(), level.size() - levels[depth - 1].size() - 1);
        auto* item = new QListWidgetItem(QString(static_cast<int>(depth) * 2, ' ') + Q(name), dirDirs_);
        item->setData(kPathRole, Q(level));
    }
    std::vector<std::string> children;
    std::error_code error;
    // Without a host path the list shows just the levels. A directory that cannot be opened sets
    // the error code and yields no entries, where the overload without it would throw.
    if (const auto host = drives_.HostPath(listPath_)) {
        for (const auto& entry : std::filesystem::directory_iterator(*host, error)) {
            if (entry.is_directory(error)) {
                children.push_back(entry.path().filename().string());
            }
        }
    }
    // A directory iterator promises no order. This sort goes by character code, so capitals come
    // before small letters.
    std::sort(children.begin(), children.end());
    for (const auto& child : children) {
        auto* item = new QListWidgetItem(QString(static_cast<int>(levels.size()) * 2, ' ') + Q(child), dirDirs_);
        item->setData(kPathRole, Q(listPath_ + child + "\\"));
    }
    if (!levels.empty()) {
        // The last level is the directory being shown, so it is the selected row: row 1 for
        // "C:\APPS\".
        dirDirs_->setCurrentRow(static_cast<int>(levels.size()) - 1);
    }
    const int drive = drvDrives_->findData(QChar(listPath_.empty() ? 'C' : listPath_[0]));
    // A drive that is not in the box leaves the box's selection as it is.
    if (drive >= 0) {
        drvDrives_->setCurrentIndex(drive);
    }
}

void frmPath::DriveChosen(int index) {
    if (changing_ || index < 0) {
        return;
    }
    changing_ = true;
    const char letter = drvDrives_->itemData(index).toChar().toLatin1();
    const std::string root = std::string(1, letter) + ":\\";
    if (destination_.ProbeDrive(root, caption_)) {
        lastGoodDrive_ = index;
        // A list already on this drive stays put, which is how the constructor's call keeps the
        // starting directory. Otherwise the list goes to that drive's own current directory.
        if (listPath_.empty() || listPath_[0] != letter) {
            ShowDirectory(drives_.CurrentDirectory(letter));
        }
    } else if (lastGoodDrive_ >= 0) {
        // The drive failed its probe, so the box returns to the last one that passed while the
        // list stays unchanged.
        drvDrives_->setCurrentIndex(lastGoodDrive_);
    }
    changing_ = false;
}

void frmPath::DirectoryChosen(int row) {
    if (changing_ || row < 0) {
        return;
    }
    changing_ = true;
    // The path is copied out first, because ShowDirectory clears the list and deletes the item
    // that holds it.
    const auto path = dirDirs_->item(row)->data(kPathRole).toString().toStdString();
    // If the change is refused, both the list and the typed path stay as they were.
    if (drives_.ChangeDirectory(path)) {
        ShowDirectory(path);
        txtPath_->setText(Q(listPath_));
    }
    changing_ = false;
}

void frmPath::Ok() {
    chosen_ = destination_.ChooseDirectory(txtPath_->text().toStdString(), mode_);
    if (chosen_) {
        CloseOnPurpose(QDialog::Accepted);
        return;
    }
    // The directory was not accepted, so the dialog stays open with the text selected, ready to be
    // typed over.
    txtPath_->setFocus();
    txtPath_->selectAll();
}

void frmPath::Cancel() {
    // In source mode cancelling means leaving setup. If the user takes that back, ExitSetup
    // returns and the dialog is still open.
    if (mode_ == PathMode::Source) {
        ExitSetup();
        return;
    }
    // Clears the answer so that a cancelled dialog leaves no directory behind.
    chosen_.reset();
    CloseOnPurpose(QDialog::Rejected);
}

// The close box and Esc do what the Cancel button does, so in destination mode they close only
// this dialog.
void frmPath::OnCloseRequest() { Cancel(); }

}  // namespace setup::flow
