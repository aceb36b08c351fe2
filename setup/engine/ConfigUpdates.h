// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// System configuration updates after copying: the Btrieve options in WIN.INI and the
// file-sharing driver line in the [386Enh] section of SYSTEM.INI.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Profile.h"
#include "setup/engine/InstalledRecord.h"
#include "setup/engine/SetupUi.h"
#include "setup/engine/SupportLibrary.h"

namespace platform {
class DrivePlatform;
}

namespace setup {

// What the updates need of the system beyond the profile service. The driver passes a
// SystemConfigPlatform; tests pass a fake.
class IConfigPlatform {
public:
    virtual ~IConfigPlatform() = default;
    // GetWinPlatform: kWinPlatform95 and kWinPlatformNT bits; neither means Windows 3.x.
    [[nodiscard]] virtual std::int32_t GetWinPlatform() const = 0;
    // The host path of a file of the Windows directory ("SYSTEM.INI", "SYSTEM.000").
    [[nodiscard]] virtual std::filesystem::path WindowsFile(std::string_view name) const = 0;
    // GetTempFileName with drive 0, no prefix and number 0: a new empty file; nullopt when
    // none can be made.
    virtual std::optional<std::filesystem::path> GetTempFileName() = 0;
    // Puts a finished file in its place (see MoveFileAcrossVolumes); false when it is not there.
    virtual bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

// Rename when both are on one volume, else a flushed copy beside the target renamed over it,
// and the source deleted; false when the target was not replaced (it is then as it was).
bool MoveFileAcrossVolumes(const std::filesystem::path& from, const std::filesystem::path& to);
// Flushes the directory holding the file, so that its renames survive a power cut.
bool SyncDirectoryOf(const std::filesystem::path& file);

inline constexpr std::string_view kBtrieveOptionsPrefix = "/m:64 /p:4096 /b:16 /f:20 /l:40 /n:12 /t:";

// The bytes of a SYSTEM.INI without the share driver line setup adds, exactly as it adds it, in
// the [386Enh] section; nullopt when there is no such line.
std::optional<std::string> WithoutShareDriverLine(std::string_view bytes);

// Told of each change before it is made, with the name its file's backup will have; a failure
// leaves the change unmade.
using ChangeJournal = std::function<platform::Result<>(const RecordedSetting&)>;

class ConfigUpdates {
public:
    ConfigUpdates(platform::ProfileService& profiles, IConfigPlatform& system, ISetupUi& ui, ChangeJournal journal = {})
        : profiles_(profiles), system_(system), ui_(ui), journal_(std::move(journal)) {}

    // Gives [Btrieve] OPTIONS of WIN.INI the option text unless it already holds a value of
    // more than one character. An empty btrieveTrnPath (no transaction file was copied)
    // becomes destDir followed by "BTRIEVE.TRN" first.
    void WriteBtrieveOptions(std::string& btrieveTrnPath, std::string_view destDir);

    // On Windows 3.x, adds "DEVICE=VSHARE.386" to the [386Enh] section of SYSTEM.INI when no
    // device line there names it, keeping the old file as the next free SYSTEM.nnn. Any
    // failure shows text 448 (titled setupTitle); a SYSTEM.INI is in place at every moment.
    void EnsureShareDriver(std::string_view setupTitle);

    // What the updates changed, in order, for the installation record. The share driver is a
    // line added, so it has no old value.
    [[nodiscard]] const std::vector<RecordedSetting>& Changes() const { return changes_; }

private:
    bool AddShareDriverLine();
    bool ReplaceKeepingBackup(const std::filesystem::path& newFile, const std::filesystem::path& systemIni,
                              const std::filesystem::path& backup);
    // The first SYSTEM.nnn not yet taken.
    [[nodiscard]] std::string FreeBackupName() const;
    bool Journal(const RecordedSetting& change) const;

    platform::ProfileService& profiles_;
    IConfigPlatform& system_;
    ISetupUi& ui_;
    ChangeJournal journal_;
    std::vector<RecordedSetting> changes_;
};

// IConfigPlatform over the support library and the drive map.
class SystemConfigPlatform : public IConfigPlatform {
public:
    SystemConfigPlatform(const SupportLibrary& support, const platform::DrivePlatform& drives)
        : support_(support), drives_(drives) {}

    [[nodiscard]] std::int32_t GetWinPlatform() const override { return support_.GetWinPlatform(); }
    [[nodiscard]] std::filesystem::path WindowsFile(std::string_view name) const override;
    std::optional<std::filesystem::path> GetTempFileName() override;
    bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return MoveFileAcrossVolumes(from, to);
    }

private:
    const SupportLibrary& support_;
    const platform::DrivePlatform& drives_;
};

}  // namespace setup
