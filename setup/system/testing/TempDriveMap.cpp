// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/testing/TempDriveMap.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/Profile.h"

namespace quantavo::testing {

namespace fs = std::filesystem;

namespace {

// Keeps a temporary set of drive mappings in memory and mirrors it to platform.ini, so that code
// reading the file and code taking Config see the same drives. Each change passes through MapTo or
// SetKind, which update the shared Impl and then rewrite the whole file. Map makes the drive's
// folder first and leaves the rest to MapTo. Letters are upper-cased before they are stored or
// looked up.
char Upper(char letter) { return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter; }

}  // namespace

struct TempDriveMap::Impl {
    fs::path root;
    fs::path windows;
    std::map<char, platform::DriveMapping> drives;
    platform::PlatformKind kind = platform::PlatformKind::WindowsNT;

    // Both sections walk the same sorted map, so a letter listed under [Drives] also has its type.
    // The Windows directory must exist by now, as opening the stream does not create folders.
    void Write() const {
        std::ofstream out(windows / "platform.ini", std::ios::trunc);
        out << "[Drives]\n";
        for (const auto& [letter, mapping] : drives) {
            out << letter << '=' << mapping.root.string() << '\n';
        }
        out << "\n[DriveTypes]\n";
        for (const auto& [letter, mapping] : drives) {
            out << letter << '=' << platform::DriveTypeName(mapping.type) << '\n';
        }
        out << "\n[Platform]\nKind=" << platform::PlatformKindName(kind) << '\n';
        // Flushing here turns a failed open or write into an exception; the stream's destructor
        // would swallow it.
        if (!out.flush()) {
            throw std::runtime_error("cannot write platform.ini");
        }
    }
};

TempDriveMap::TempDriveMap() : impl_(std::make_unique<Impl>()) {
    std::string pattern = (fs::temp_directory_path() / "quantavo-drives-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary drive map");
    }
    impl_->root = pattern;
    impl_->windows = impl_->root / "WINDOWS";
    // Must come before the first Map, which already writes platform.ini into this directory.
    fs::create_directories(impl_->windows / "SYSTEM");
    Map('A', platform::DriveType::Removable);
    Map('C', platform::DriveType::Fixed);
}

TempDriveMap::~TempDriveMap() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(impl_->root, ignored);
}

fs::path TempDriveMap::Map(char letter, platform::DriveType type) {
    const char upper = Upper(letter);
    fs::path folder = impl_->root / (std::string("drive_") + static_cast<char>(upper - 'A' + 'a'));
    // Succeeds when the folder is already there, so mapping a letter again changes its type and
    // keeps its files.
    fs::create_directories(folder);
    MapTo(upper, folder, type);
    return folder;
}

void TempDriveMap::MapTo(char letter, const fs::path& hostDirectory, platform::DriveType type) {
    impl_->drives[Upper(letter)] = platform::DriveMapping{hostDirectory, type};
    impl_->Write();
}

void TempDriveMap::SetKind(platform::PlatformKind kind) {
    impl_->kind = kind;
    impl_->Write();
}

const fs::path& TempDriveMap::Root() const { return impl_->root; }

const fs::path& TempDriveMap::WindowsDirectory() const { return impl_->windows; }

fs::path TempDriveMap::HostDirectory(char letter) const {
    const auto found = impl_->drives.find(Upper(letter));
    return found == impl_->drives.end() ? fs::path() : found->second.root;
}

platform::DriveConfig TempDriveMap::Config() const {
    platform::DriveConfig config = platform::DefaultDriveConfig(impl_->windows);
    for (const auto& [letter, mapping] : impl_->drives) {
        // The keys are upper case, so C goes to index 2; letters not mapped here keep what
        // DefaultDriveConfig gave them.
        config.drives[letter - 'A'] = mapping;
    }
    config.kind = impl_->kind;
    return config;
}

std::unique_ptr<platform::DrivePlatform> TempDriveMap::MakePlatform() const {
    platform::ProfileService profiles;
    return std::make_unique<platform::DrivePlatform>(profiles, impl_->windows);
}

}  // namespace quantavo::testing
