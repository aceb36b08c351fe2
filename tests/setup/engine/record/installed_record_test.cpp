// SPDX-License-Identifier: LicenseRef-Quantavo
// The installation record's file: what is written is read back as it was, whatever the
// values hold, and a damaged file is refused with what is wrong in it.
#include <fcntl.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "setup/engine/InstalledRecord.h"
#include "platform/OwnedFd.h"
#include "setup/engine/RecordInstall.h"
#include "setup/system/Drives.h"
#include "setup/system/FileFacts.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using quantavo::testing::WriteWholeFile;

// Writes an installation record to text, reads it back, and compares recorded files with the disk.
// One record full of difficult values serves the round trip and, with a single piece of its text
// replaced, the damaged cases. The disk tests take a file's facts, change the file in one
// particular way, and check which differences are noticed. The last group does the same for facts
// taken through an open file, which may stand in for a new read only while the name still leads to
// that unwritten file.
setup::InstalledRecord AwkwardRecord() {
    setup::InstalledRecord record;
    // Outer blanks and inner quotes must survive, although the file itself puts values in quotes.
    record.Title = " Quantavo \"Pro\" ";
    record.Version = "3.00";
    record.Destination = "C:\\PROGRAM FILES\\QUANTAVO CAFÉ\\";
    // The first file carries a backup path and its time; the second has size 0, a negative time
    // and no backup, so neither zero nor a minus sign may be taken for a missing value.
    record.Files = {
        {"C:\\PROGRAM FILES\\QUANTAVO CAFÉ\\QUANTAVO.EXE", 123456, 1'700'000'000'123'456'789, std::string(64, 'a'),
         false, true, "C:\\PROGRAM FILES\\QUANTAVO CAFÉ\\.QUANTAVO.EXE.qsbak", 1'700'000'000'987'654'321},
        {"C:\\WINDOWS\\SYSTEM\\VBRUN300.DLL", 0, -5, std::string(64, '0'), true, false, ""}};
    record.Folders = {"C:\\PROGRAM FILES\\QUANTAVO CAFÉ", "C:\\PROGRAM FILES\\QUANTAVO CAFÉ\\DATA"};
    // The fourth value is in turn a quoted text, none at all and an empty text. The last two must
    // stay distinct after reading, or the records would not compare equal.
    record.Settings = {{"WIN.INI", "Btrieve", "OPTIONS", "\"x\"", "/m:64 /t:C:\\Q\\BTRIEVE.TRN", ""},
                       {"SYSTEM.INI", "386Enh", "DEVICE", std::nullopt, "VSHARE.386", "SYSTEM.001"},
                       {"WIN.INI", "Btrieve", "OPTIONS", "", "a=b; c", ""}};
    record.MenuFiles = {"/home/u/.local/share/applications/quantavo-quantavo.desktop"};
    record.Registrations = {{"C:\\WINDOWS\\SYSTEM\\QCALC.DLL", "$(DLLSelfRegister)"}};
    record.MenuRefreshPending = true;
    // The unfinished run has lists of its own, with similar entries to the record's. Its two files
    // differ in that one has an empty second path and the other names a backup.
    record.Unfinished = setup::UnfinishedRun{
        {{"C:\\PROGRAM FILES\\QUANTAVO CAFÉ\\NEW.TXT", ""}, {"C:\\WINDOWS\\OLD.DLL", "C:\\WINDOWS\\.OLD.DLL.qsbak"}},
        {"C:\\PROGRAM FILES\\QUANTAVO CAFÉ\\NEW"},
        {{"WIN.INI", "Btrieve", "OPTIONS", std::nullopt, "/m:64", ".WIN.INI.qsbak"}},
        {"/home/u/.local/share/desktop-directories/quantavo-quantavo.directory"}};
    return record;
}

TEST(InstalledRecordFile, ReadsBackWhatWasWrittenInWindows1252) {
    const auto record = AwkwardRecord();
    const auto text = setup::RecordText(record);

    EXPECT_NE(text.find("CAF\xC9"), std::string::npos);  // É as one Windows-1252 byte
    // These two bytes are É in UTF-8; finding them would mean that a value was written without
    // conversion.
    EXPECT_EQ(text.find("\xC3\x89"), std::string::npos);
    const auto read = setup::ParseRecord(text);
    // Stops here with the parser's description, since the next line may only look at a record that
    // was read.
    ASSERT_TRUE(read) << read.error().Describe();
    EXPECT_EQ(*read, record);
}

TEST(InstalledRecordFile, AnEmptyRecordReadsBackEmpty) {
    setup::InstalledRecord record;
    record.Title = "Q";
    record.Version = "1";
    record.Destination = "C:\\Q\\";
    // The lists are left empty, and they must come back empty rather than be reported as missing.
    // A failed read does not equal the record, so it needs no check of its own.
    EXPECT_EQ(setup::ParseRecord(setup::RecordText(record)), record);
}

TEST(InstalledRecordFile, AValueWithALineBreakIsNotWritten) {
    auto record = AwkwardRecord();
    // Written as it stands, this value would put a second line, Files=0, into the file, where it
    // could be read as an entry. RecordText throws instead of writing such a text.
    record.Settings[0].OldValue = "one\r\nFiles=0";
    EXPECT_THROW(static_cast<void>(setup::RecordText(record)), std::invalid_argument);
}

// Each case makes one replacement in a good record's text and names the section and key that the
// error must point to.
struct DamagedCase {
    std::string_view name;
    std::string_view from;  // replaced in a good record's text
    std::string_view to;
    std::string_view problem;
};

class DamagedRecord : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecord, IsRefusedNamingWhatIsWrong) {
    auto text = setup::RecordText(AwkwardRecord());
    const auto at = text.find(GetParam().from);
    // If the written format changes and the piece is no longer there, the case fails here instead
    // of parsing an undamaged record.
    ASSERT_NE(at, std::string::npos);
    // Only the first occurrence is replaced.
    text.replace(at, GetParam().from.size(), GetParam().to);

    const auto read = setup::ParseRecord(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, std::errc::invalid_argument);
    // The error's subject is a fixed prefix followed by the place, for example "installation
    // record: [File 3] Path".
    EXPECT_EQ(read.error().subject, "installation record: " + std::string(GetParam().problem));
}

// A count that is too high shows up at the first entry it promises: with Files raised from 2 to 3,
// the path of file 3 is not found. Numbers must be valid as a whole, so "123456k" is refused and
// not cut to 123456. Renaming a key or a section makes the entry looked for there missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecord,
    ::testing::Values(DamagedCase{"more_files_than_sections", "Files=\"2\"", "Files=\"3\"", "[File 3] Path"},
                      DamagedCase{"count_not_a_number", "Folders=\"2\"", "Folders=\"two\"", "[Installation] Folders"},
                      DamagedCase{"negative_count", "Settings=\"3\"", "Settings=\"-1\"", "[Installation] Settings"},
                      DamagedCase{"size_with_junk", "Size=\"123456\"", "Size=\"123456k\"", "[File 1] Size"},
                      DamagedCase{"flag_not_0_or_1", "Replaced=\"1\"", "Replaced=\"yes\"", "[File 1] Replaced"},
                      DamagedCase{"no_title", "Title=", "Name=", "[Installation] Title"},
                      DamagedCase{"menu_file_missing", "[Menu]", "[Menus]", "[Menu] 1"}),
    quantavo::testing::CaseName());

// Empty text, a long run of zero bytes and a count too large for 64 bits must each end in an
// error, not in a record.
TEST(InstalledRecordFile, GarbageIsNoRecord) {
    EXPECT_FALSE(setup::ParseRecord(""));
    EXPECT_FALSE(setup::ParseRecord(std::string(100000, '\0')));
    EXPECT_FALSE(setup::ParseRecord("[Installation]\r\nFiles=99999999999999999999999\r\n"));
}

// A recorded file compared with the disk: each kind of change is told apart.
class RecordedFileChanges : public ::testing::Test {
protected:
    // Writes the file first and records the facts read from it, so record and disk agree when each
    // test starts. The recorded path is the drive-letter name, while host_ is the same file under
    // its real path, which the tests use to change it.
    RecordedFileChanges() {
        map_.Map('C');
        host_ = map_.HostDirectory('C') / "Q.DAT";
        WriteWholeFile(host_, "quantavo");
        const auto facts = platform::ReadFileFacts(host_);
        // ChangedNs is not filled in here; the test that needs it sets it.
        file_ = {"C:\\Q.DAT", facts->size, facts->modifiedNs, facts->sha256, false, false, ""};
    }
    // Builds the drive platform anew for each comparison from the temporary map, through which
    // C:\Q.DAT leads to the file at host_.
    setup::FileChanges Compare() {
        const platform::DrivePlatform drives(map_.Config(), map_.WindowsDirectory());
        return setup::CompareWithRecord(file_, drives);
    }

    quantavo::testing::TempDriveMap map_;
    fs::path host_;
    setup::RecordedFile file_;
};

TEST_F(RecordedFileChanges, AFileAsInstalledIsUnchanged) { EXPECT_FALSE(Compare().Any()); }

TEST_F(RecordedFileChanges, SameSizeOtherBytesIsAHashAndTimeChange) {
    // Both texts are eight bytes long, so the size cannot give the change away.
    WriteWholeFile(host_, "QUANTAVO");
    // Two quick writes may get the same time stamp, so the time is moved on by five seconds to
    // make the difference certain.
    fs::last_write_time(host_, fs::last_write_time(host_) + std::chrono::seconds(5));
    const auto changes = Compare();
    EXPECT_FALSE(changes.size);
    EXPECT_TRUE(changes.time);
    EXPECT_TRUE(changes.hash);
}

TEST_F(RecordedFileChanges, ATouchedFileIsOnlyATimeChange) {
    // The time goes backwards here: an older time counts as a change just as a newer one does.
    fs::last_write_time(host_, fs::last_write_time(host_) - std::chrono::hours(1));
    const auto changes = Compare();
    EXPECT_TRUE(changes.time);
    EXPECT_FALSE(changes.size || changes.hash || changes.missing);
}

// With the change time recorded, the bytes are read only once it moved: a write whose size and
// last-write time are put back is still seen.
TEST_F(RecordedFileChanges, OtherBytesUnderTheRecordedSizeAndTimeAreAHashChange) {
    file_.ChangedNs = platform::ReadFileStamp(host_)->changedNs;
    // Shows that the recorded change time matches before anything is written, so the difference
    // found later comes from the write.
    EXPECT_FALSE(Compare().Any());
    const auto written = fs::last_write_time(host_);
    WriteWholeFile(host_, "QUANTAVO");
    // Putting the last-write time back is itself a change to the file's metadata, so it moves the
    // change time and cannot hide the write.
    fs::last_write_time(host_, written);
    const auto changes = Compare();
    EXPECT_FALSE(changes.size || changes.time);
    EXPECT_TRUE(changes.hash);
}

TEST_F(RecordedFileChanges, ALinkInTheFilesPlaceIsNoFileOfTheInstallation) {
    const auto other = map_.HostDirectory('C') / "OTHER";
    fs::rename(host_, other);
    fs::create_symlink(other, host_);  // the very bytes, through a link
    // Following the link would find matching size, time and bytes, so this result shows that the
    // name itself is examined.
    EXPECT_TRUE(Compare().missing);
}

TEST_F(RecordedFileChanges, ADeletedFileIsMissing) {
    fs::remove(host_);
    EXPECT_TRUE(Compare().missing);
}

}  // namespace

// The facts an installer took of a file as it named it stand for the file only while its name
// still leads to that very file, unwritten since.
struct KnownFileCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the cases capture nothing.
    void (*change)(const fs::path& file);  // what happens to the file after it was named
    bool knownFactsHold;
};

class KnownFileFacts : public ::testing::TestWithParam<KnownFileCase> {};

// Facts are taken through an open descriptor and given a made-up digest, then the file is changed.
// Reading once with the known facts and once without them shows whether the known ones were used.
TEST_P(KnownFileFacts, HoldOnlyForTheSameFileUnwritten) {
    quantavo::testing::TempDriveMap map;
    map.Map('C');
    const auto file = map.HostDirectory('C') / "Q.DAT";
    WriteWholeFile(file, "quantavo");
    // The descriptor stays open until the test ends, so the original file lives on even when its
    // name is removed or given to another file.
    const platform::OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // A digest no read of the bytes gives: where it comes back, the file was not read again.
    auto known = platform::KnownFileOf(fd.get(), std::string(64, 'f'), file.string());
    ASSERT_TRUE(known);
    // Known facts are looked up by the file's path, so the key must be the same path that is read
    // below.
    const platform::KnownFiles named{{file.native(), *known}};
    GetParam().change(file);

    const auto facts = platform::ReadFileFacts(file, named);
    const auto fresh = platform::ReadFileFacts(file);
    // Known facts must not make a vanished file appear readable: both reads succeed or both fail.
    // It also guards the dereferences that follow.
    ASSERT_EQ(facts.has_value(), fresh.has_value());
    if (GetParam().knownFactsHold) {
        // The made-up digest of 64 f characters can come only from the known facts.
        EXPECT_EQ(facts->sha256, known->facts.sha256);
    } else if (fresh) {
        // Where they no longer hold, all the facts must equal those of a plain read, not just the
        // digest.
        EXPECT_EQ(*facts, *fresh);
    } else {
        EXPECT_EQ(facts.error().code, fresh.error().code);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, KnownFileFacts,
                         ::testing::Values(KnownFileCase{"Untouched", [](const fs::path&) {}, true},
                                           KnownFileCase{"RewrittenUnderItsSizeAndTime",
                                                         [](const fs::path& file) {
                                                             // Size and last-write time end up as they were, so a
                                                             // check of those two alone would wrongly accept the
                                                             // old digest.
                                                             const auto written = fs::last_write_time(file);
                                                             WriteWholeFile(file, "QUANTAVO");
                                                             fs::last_write_time(file, written);
                                                         },
                                                         false},
                                           KnownFileCase{"ReplacedByAnotherFile",
                                                         [](const fs::path& file) {
                                                             const auto other = file.parent_path() / "OTHER";
                                                             WriteWholeFile(other, "QUANTAVO");
                                                             // The other file gets the same size and time before
                                                             // it takes over the name, which leaves its identity
                                                             // and change time to tell it apart.
                                                             fs::last_write_time(other, fs::last_write_time(file));
                                                             fs::rename(other, file);
                                                         },
                                                         false},
                                           KnownFileCase{"ALinkInItsPlace",
                                                         [](const fs::path& file) {
                                                             const auto other = file.parent_path() / "OTHER";
                                                             fs::rename(file, other);
                                                             // The name still reaches the original bytes, but
                                                             // through a link, and that is enough to drop the
                                                             // known facts.
                                                             fs::create_symlink(other, file);
                                                         },
                                                         false},
                                           KnownFileCase{"Deleted", [](const fs::path& file) { fs::remove(file); },
                                                         false}),
                         quantavo::testing::CaseName());
