// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/VersionInstall.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "setup/system/Drives.h"
#include "setup/system/FileFacts.h"
#include "setup/system/testing/TempDriveMap.h"
#include "tests/setup/system/drives/ImageFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Exercises VersionInstaller on temporary host directories mapped to drive letters, checking
// result codes, file contents and what remains in the destination. Install runs VerInstallFile
// and, unless nameEachFile is off, MakeInstallsDurable, which gives new files their names. Tests
// about batches turn that flag off and make the second call themselves. An installer is built on
// one DrivePlatform, so tests that map another drive build both anew. Content returns an empty
// string for a file it cannot open, so absence is checked with fs::exists instead.
std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds an image whose version and file type are the only things a test chooses; two images made
// with equal arguments are compared byte for byte.
std::vector<std::byte> Pe(std::uint16_t major, std::uint16_t minor, std::uint32_t type = 1) {
    fixtures::PeVersion v;
    v.major = major;
    v.minor = minor;
    v.fileType = type;
    return fixtures::BuildPe(v);
}

// Turns an image into the form Content returns. The length is passed along because images contain
// zero bytes, which would otherwise end the string early.
std::string AsText(const std::vector<std::byte>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Drive A: is the source and C:\APPS the destination. Members are destroyed in reverse order, so
// the installer goes before the platform it was built on, and the map goes last of the three.
class VerInstall : public ::testing::Test {
protected:
    VerInstall() {
        source = map.HostDirectory('A');
        // The host name is mixed case while the tests pass C:\APPS, so an ordinary install also
        // depends on the lookup that ignores case.
        dest = map.HostDirectory('C') / "Apps";
        fs::create_directories(dest);
        drives = map.MakePlatform();
        installer = std::make_unique<VersionInstaller>(*drives);
    }

    std::uint32_t Install(std::uint32_t flags = 0, std::string_view sourceName = "QUANTAVO.EXE",
                          std::string_view destName = "QUANTAVO.EXE", std::string_view destDir = "C:\\APPS\\") {
        // A leftover value here lets tests prove that VerInstallFile clears the name: an empty
        // string afterwards cannot just be the initial one.
        tempName = "stale";
        const std::uint32_t result = installer->VerInstallFile(flags, sourceName, destName, "A:\\", destDir, "",
                                                               tempName, 255);
        // A new file takes its name with its batch; the run asks for that before it ends.
        if (nameEachFile) {
            // MakeInstallsDurable returns the failure, if there is one, so false means success. It
            // also runs after a refused install, where it must find nothing to complain about.
            EXPECT_FALSE(installer->MakeInstallsDurable());
        }
        return result;
    }

    // Only the destination itself is in its directory: no temporary file was left.
    void ExpectNoLeftovers() const {
        for (const auto& entry : fs::directory_iterator(dest)) {
            // With position 0, rfind can match only at the start of the name, which makes this a
            // prefix test.
            EXPECT_EQ(entry.path().filename().string().rfind("~VI", 0), std::string::npos) << entry.path();
        }
    }

    quantavo::testing::TempDriveMap map;
    fs::path source, dest;
    std::unique_ptr<DrivePlatform> drives;
    std::unique_ptr<VersionInstaller> installer;
    std::string tempName;
    // When false, new files stay unnamed after Install until the test calls MakeInstallsDurable,
    // so their paths do not exist yet.
    bool nameEachFile = true;
};

TEST_F(VerInstall, MissingDestinationIsInstalledWithTheSourceDateAndMode) {
    fixtures::WriteFile(source / "QUANTAVO.EXE", Pe(2, 0));
    ::chmod((source / "QUANTAVO.EXE").c_str(), 0755);
    // A date far in the past cannot be mistaken for the time of the copy. It is set after the file
    // is written, since writing would move the modification time to the present.
    const struct timespec old[2] = {{850000000, 0}, {850000000, 0}};
    ::utimensat(AT_FDCWD, (source / "QUANTAVO.EXE").c_str(), old, 0);

    EXPECT_EQ(Install(), 0u);
    EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), AsText(Pe(2, 0)));
    EXPECT_TRUE(tempName.empty());
    struct stat info {};
    ASSERT_EQ(::stat((dest / "QUANTAVO.EXE").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 850000000);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions to
    // compare.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    ExpectNoLeftovers();
}

struct VersionCase {
    const char* name;
    std::vector<std::byte> sourceImage;
    std::vector<std::byte> destImage;
    std::uint32_t flags;
    std::uint32_t expected;
};

// VerInstall already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class VerInstallVersions : public VerInstall, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VerInstallVersions, DecidesByVersionAndForce) {
    const VersionCase& c = GetParam();
    fixtures::WriteFile(source / "QUANTAVO.EXE", c.sourceImage);
    fixtures::WriteFile(dest / "QUANTAVO.EXE", c.destImage);
    EXPECT_EQ(Install(c.flags), c.expected);
    // One expectation covers both outcomes: code 0 means the source's bytes are in place, and a
    // refusal means the destination still holds its own.
    EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), AsText(c.expected == 0 ? c.sourceImage : c.destImage));
    ExpectNoLeftovers();
}

// Plain text that carries no version information, used on either side of the comparison.
const std::vector<std::byte> kNoVersion = {std::byte{'t'}, std::byte{'x'}, std::byte{'t'}};

INSTANTIATE_TEST_SUITE_P(
    Cases, VerInstallVersions,
    ::testing::Values(VersionCase{"NewerDestinationKept", Pe(1, 5), Pe(2, 0), 0, VifSourceOld},
                      VersionCase{"NewerDestinationForced", Pe(1, 5), Pe(2, 0), VIFF_FORCEINSTALL, 0},
                      VersionCase{"OlderDestinationReplaced", Pe(3, 0), Pe(2, 9), 0, 0},
                      VersionCase{"EqualVersionsReplaced", Pe(2, 0), Pe(2, 0), 0, 0},
                      VersionCase{"OtherFileType", Pe(2, 0, 1), Pe(1, 0, 2), 0, VifDiffType | VifMismatch},
                      VersionCase{"OtherFileTypeForced", Pe(2, 0, 1), Pe(1, 0, 2), VIFF_FORCEINSTALL, 0},
                      VersionCase{"UnversionedDestinationReplaced", Pe(1, 0), kNoVersion, 0, 0},
                      VersionCase{"UnversionedSourceReplaces", kNoVersion, Pe(9, 0), 0, 0},
                      VersionCase{"NewerNeDestinationKept", fixtures::BuildNe({.major = 1, .minor = 5}),
                                  fixtures::BuildNe({.major = 2}), 0, VifSourceOld}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// A joined split file: moved over the destination on its own file system, copied from any
// other; either way the destination ends up with its bytes, mode and date.
TEST_F(VerInstall, AThrowAwaySourceIsMovedIntoPlaceOrCopied) {
    struct Case {
        const char* name;
        fs::path sourceFolder;
        bool moved;
    };
    const fs::path shm = "/dev/shm";
    struct stat shmInfo {
    }, mapInfo{};
    // The copy case needs a second, writable file system. Where /dev/shm is missing, not writable
    // or on the same device as the destination, only the move case runs.
    const bool otherFileSystem = ::stat(shm.c_str(), &shmInfo) == 0 && ::stat(dest.c_str(), &mapInfo) == 0 &&
                                 shmInfo.st_dev != mapInfo.st_dev && ::access(shm.c_str(), W_OK) == 0;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path elsewhere = shm / ("quantavo-test-" + std::to_string(::getpid()));
    std::vector<Case> cases{{"same file system", source, true}};
    if (otherFileSystem) {
        fs::create_directories(elsewhere);
        cases.push_back({"other file system", elsewhere, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // T: points to a different folder in each round, so the platform and the installer are
        // rebuilt after the mapping changes.
        map.MapTo('T', c.sourceFolder);
        drives = map.MakePlatform();
        installer = std::make_unique<VersionInstaller>(*drives);
        const fs::path joined = c.sourceFolder / "QSJNTEMP.CCT";
        fixtures::WriteFile(joined, std::string_view("joined"));
        ::chmod(joined.c_str(), 0640);
        const struct timespec old[2] = {{850000000, 0}, {850000000, 0}};
        ::utimensat(AT_FDCWD, joined.c_str(), old, 0);
        fixtures::WriteFile(dest / "QUANTAVO.EXE", std::string_view("old"));
        int copies = 0;
        // Counts progress calls. Returning 0 lets the copy go on; another value would make it fail
        // with that error.
        installer->SetCopyObserver([&](std::uint64_t, std::uint64_t) {
            ++copies;
            return 0;
        });

        // The destination exists, so this is a replacement and its contents can be checked
        // straight away, with no MakeInstallsDurable call in between.
        EXPECT_EQ(installer->VerInstallFile(VIFF_CONSUMESOURCE, "QSJNTEMP.CCT", "QUANTAVO.EXE", "T:\\", "C:\\APPS", "",
                                            tempName, 255),
                  0u);
        EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), "joined");
        struct stat info {};
        ASSERT_EQ(::stat((dest / "QUANTAVO.EXE").c_str(), &info), 0);
        EXPECT_EQ(info.st_mtim.tv_sec, 850000000);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        // Linked from the open file, not renamed by name: the name stays the caller's to remove.
        EXPECT_EQ(fs::hard_link_count(joined), c.moved ? 2u : 1u);
        // Linking moves no bytes, so the observer must stay silent, while a copy reports at least
        // once even for these six bytes.
        EXPECT_EQ(copies > 0, !c.moved);
        ExpectNoLeftovers();
    }
    // Does nothing when the folder was not created, because remove_all accepts a path that does
    // not exist.
    fs::remove_all(elsewhere);
}

TEST_F(VerInstall, AThrowAwaySourceRefusedByVersionStaysWhereItIs) {
    fixtures::WriteFile(source / "QSJNTEMP.CCT", Pe(1, 5));
    fixtures::WriteFile(dest / "QUANTAVO.EXE", Pe(2, 0));
    // Version 1.5 is older than 2.0 and force is not set, so VIFF_CONSUMESOURCE must not use up a
    // source that was refused.
    EXPECT_EQ(Install(VIFF_CONSUMESOURCE, "QSJNTEMP.CCT"), VifSourceOld);
    EXPECT_EQ(Content(source / "QSJNTEMP.CCT"), AsText(Pe(1, 5)));
    EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), AsText(Pe(2, 0)));
}

TEST_F(VerInstall, ReplacesTheDestinationFoundWithoutRegardToCase) {
    fixtures::WriteFile(source / "quantavo.exe", std::string_view("new"));
    fixtures::WriteFile(dest / "Quantavo.Exe", std::string_view("old"));
    // The directory is given in lower case with a forward slash and no trailing separator, and
    // must still lead to C:\APPS.
    EXPECT_EQ(Install(0, "QUANTAVO.EXE", "QUANTAVO.EXE", "c:/apps"), 0u);
    EXPECT_EQ(Content(dest / "Quantavo.Exe"), "new");
    // A single entry shows that the existing file was replaced under its own spelling, with no
    // QUANTAVO.EXE created beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dest), fs::directory_iterator()), 1);
}

TEST_F(VerInstall, FailuresLeaveTheOldFileAsItWas) {
    fixtures::WriteFile(source / "QUANTAVO.EXE", std::string_view("new"));
    // The arrange step runs after the old destination is written, so it can change that file's
    // mode or lock it. The last two members default to the usual directory and source name.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::uint32_t expected;
        std::string_view destDir = "C:\\APPS";
        std::string_view sourceName = "QUANTAVO.EXE";
    };
    // Shared between the case that takes the lock and the loop that releases it; -1 means no lock
    // is held.
    int lock = -1;
    const Case cases[] = {
        {"source missing", [] {}, VifCannotReadSource, "C:\\APPS", "NOSUCH.EXE"},
        {"source is a directory", [&] { fs::create_directories(source / "DIR.EXE"); }, VifCannotReadSource, "C:\\APPS",
         "DIR.EXE"},
        {"read-only destination", [&] { ::chmod((dest / "QUANTAVO.EXE").c_str(), 0444); }, VifWriteProtected},
        {"destination locked by another program",
         [&] {
             lock = ::open((dest / "QUANTAVO.EXE").c_str(), O_RDWR);
             // The zeroed start and length, counted from SEEK_SET, cover the whole file however
             // long it is.
             struct flock whole {};
             whole.l_type = F_WRLCK;
             whole.l_whence = SEEK_SET;
             // An open file description lock conflicts with other descriptors of the same process
             // too. An ordinary F_SETLK lock would not, and the installer runs in this very
             // process.
             ASSERT_EQ(::fcntl(lock, F_OFD_SETLK, &whole), 0);
         },
         VifFileInUse},
        {"destination directory missing", [] {}, VifCannotCreate, "C:\\APPS\\MISSING"},
        {"destination drive unmapped", [] {}, VifCannotCreate, "Q:\\APPS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteFile(dest / "QUANTAVO.EXE", std::string_view("old"));
        c.arrange();
        EXPECT_EQ(Install(0, c.sourceName, "QUANTAVO.EXE", c.destDir), c.expected);
        EXPECT_TRUE(installer->LastError());
        EXPECT_TRUE(tempName.empty());
        ::chmod((dest / "QUANTAVO.EXE").c_str(), 0644);
        // The mode was reset to 0644 just before this, so that the next round can write the file
        // again after the read-only case.
        EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), "old");
        ExpectNoLeftovers();
        // Closing the descriptor releases the lock, and resetting it to -1 keeps later rounds from
        // closing the same number again.
        if (lock >= 0) {
            ::close(lock);
            lock = -1;
        }
    }
}

TEST_F(VerInstall, InstalledFilesAreFoundInAnyCaseRightAway) {
    // Asking before the file exists matters: if this lookup's answer were remembered, the file
    // would still seem to be missing after the install.
    EXPECT_FALSE(drives->PathOpensAsFile("C:\\APPS\\README.TXT"));
    fixtures::WriteFile(source / "README.TXT", std::string_view("one"));
    EXPECT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    EXPECT_TRUE(drives->PathOpensAsFile("c:\\apps\\readme.txt"));
    fixtures::WriteFile(source / "README.TXT", std::string_view("two"));
    // Both names differ in case from the files on disk, so this has to find README.TXT and replace
    // it rather than add a second file.
    EXPECT_EQ(Install(0, "readme.txt", "Readme.Txt"), 0u);
    EXPECT_EQ(Content(dest / "README.TXT"), "two");
    EXPECT_EQ(std::distance(fs::directory_iterator(dest), fs::directory_iterator()), 1);
}

// Listing the directory itself takes a descriptor, which is counted too. Since that happens on
// each call, two results can still be compared directly.
std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// New files are named at once and synced in batches: however many there are, the process
// never runs out of descriptors, and none is left open once they are durable.
TEST_F(VerInstall, ManyNewFilesAreMadeDurableWithinTheDescriptorLimit) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const std::size_t before = OpenDescriptors();
    rlimit low = saved;
    // Leaves room for 64 more descriptors, far fewer than the 600 files and 301 directories used
    // below, so holding one open for each would fail.
    low.rlim_cur = before + 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    installer = std::make_unique<VersionInstaller>(*drives);  // it sizes its batches when made
    nameEachFile = false;
    constexpr int kFiles = 300;
    int installed = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "F" + std::to_string(i) + ".DAT";
        fixtures::WriteFile(source / name, std::string_view(name));
        // Failures are counted rather than asserted, because leaving the test here would keep the
        // lowered limit for the tests that follow.
        installed += Install(0, name, name) == 0 ? 1 : 0;
        // As many folders again, each holding one file.
        const std::string folder = "D" + std::to_string(i);
        fs::create_directory(dest / folder);
        installed += Install(0, name, name, "C:\\APPS\\" + folder) == 0 ? 1 : 0;
    }
    // The last batch is finished while the low limit still applies; the limit is restored before
    // the checks that open more files.
    const auto failure = installer->MakeInstallsDurable();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(installed, 2 * kFiles);
    // The message is put together only if the expectation fails, so an empty failure is not
    // dereferenced.
    EXPECT_FALSE(failure) << failure->path << ": " << failure->error.message();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Content(dest / "F299.DAT"), "F299.DAT");
    EXPECT_EQ(Content(dest / "D299" / "F299.DAT"), "F299.DAT");
}

// A power cut must never find a name on a file whose bytes were not yet on the disk: a new
// file stays unnamed until its batch is synced.
TEST_F(VerInstall, NewFilesTakeTheirNamesOnlyOnceTheirBatchIsDurable) {
    nameEachFile = false;
    fixtures::WriteFile(source / "README.TXT", std::string_view("new contents"));
    // The throw-away source lies in the destination directory, hence on the same file system, so
    // the batch holds a linked file as well as a copied one.
    fixtures::WriteFile(dest / "JOINED.TMP", std::string_view("joined"));
    ASSERT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    ASSERT_EQ(installer->VerInstallFile(VIFF_CONSUMESOURCE, "JOINED.TMP", "JOINED.DAT", "C:\\APPS\\", "C:\\APPS\\", "",
                                        tempName, 255),
              0u);
    // Both calls have already returned 0, so success from VerInstallFile does not yet mean that a
    // new file can be found by name.
    EXPECT_FALSE(fs::exists(dest / "README.TXT"));
    EXPECT_FALSE(fs::exists(dest / "JOINED.DAT"));
    EXPECT_FALSE(installer->MakeInstallsDurable());
    EXPECT_EQ(Content(dest / "README.TXT"), "new contents");
    EXPECT_EQ(Content(dest / "JOINED.DAT"), "joined");
    ExpectNoLeftovers();
}

// The digest of each new file is taken from the file as it is named, and agrees with a read of
// it by its name; a file put in place over another is read by the record itself.
TEST_F(VerInstall, NewFilesAreKnownByTheDigestOfWhatWasNamed) {
    nameEachFile = false;
    const std::string large(3u << 20, 'q');  // more than one read of the digest
    fixtures::WriteFile(source / "README.TXT", std::string_view("read me"));
    fixtures::WriteFile(source / "LARGE.DAT", std::string_view(large));
    fixtures::WriteFile(source / "EMPTY.DAT", std::string_view());
    fixtures::WriteFile(source / "ORDER.TXT", std::string_view("new order"));
    // ORDER.TXT already exists in the destination, which makes it the one replacement among the
    // four files.
    fixtures::WriteFile(dest / "ORDER.TXT", std::string_view("old order"));
    for (const char* name : {"README.TXT", "LARGE.DAT", "EMPTY.DAT", "ORDER.TXT"}) {
        ASSERT_EQ(Install(0, name, name), 0u) << name;
    }
    EXPECT_FALSE(installer->MakeInstallsDurable());
    const auto& named = installer->NamedFiles();
    for (const char* name : {"README.TXT", "LARGE.DAT", "EMPTY.DAT"}) {
        // The map is keyed by the full host path in its native string form, not by the DOS path
        // passed to the installer.
        const auto found = named.find((dest / name).native());
        ASSERT_NE(found, named.end()) << name;
        const auto read = ReadFileFacts(dest / name);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(found->second.facts, *read) << name;
    }
    // A replacement gets no entry, so a reader of this map has to cope with installed files that
    // are not in it.
    EXPECT_FALSE(named.contains((dest / "ORDER.TXT").native()));
}

// A batch's files share their directory's descriptor only while the path names that
// directory: one moved away and made anew meanwhile gets the later replacements itself.
TEST_F(VerInstall, AReplacementGoesToTheDirectoryThePathNamesNow) {
    nameEachFile = false;
    fixtures::WriteFile(source / "README.TXT", std::string_view("read me"));
    ASSERT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    // README.TXT is still waiting for its name at this point, so the batch may be holding the
    // directory that is being moved away.
    fs::rename(dest, dest.parent_path() / "Moved");
    fs::create_directories(dest);
    // An old ORDER.TXT in the new directory makes the next install a replacement, which is the
    // case under test.
    fixtures::WriteFile(dest / "ORDER.TXT", std::string_view("old order"));
    fixtures::WriteFile(source / "ORDER.TXT", std::string_view("new order"));
    ASSERT_EQ(Install(0, "ORDER.TXT", "ORDER.TXT"), 0u);
    EXPECT_FALSE(installer->MakeInstallsDurable());
    EXPECT_EQ(Content(dest / "ORDER.TXT"), "new order");
    EXPECT_FALSE(fs::exists(dest.parent_path() / "Moved" / "ORDER.TXT"));
    ExpectNoLeftovers();
}

// The same name twice in one batch: the later copy wins, as a replacement would.
TEST_F(VerInstall, ANameTakenBeforeItsBatchIsNamedIsReplaced) {
    nameEachFile = false;
    fixtures::WriteFile(source / "README.TXT", std::string_view("first"));
    ASSERT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    fixtures::WriteFile(source / "README.TXT", std::string_view("second"));
    // The first copy has no name yet, so the destination looks empty to this call. The clash shows
    // only when the batch is named, and must not be reported as a failure there.
    ASSERT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    EXPECT_FALSE(installer->MakeInstallsDurable());
    EXPECT_EQ(Content(dest / "README.TXT"), "second");
    ExpectNoLeftovers();
}

// A source that grows while it is copied is installed as it was when the copy began.
TEST_F(VerInstall, ASourceGrowingDuringItsCopyIsCopiedAtItsOpeningSize) {
    // Large enough to be under way when the source grows, and not a round number, so a size
    // rounded to whole blocks would show.
    constexpr std::size_t kSize = (20u << 20) + 123;
    fixtures::WriteFile(source / "BIG.DAT", std::string(kSize, 'b'));
    bool grown = false;
    installer->SetCopyObserver([&](std::uint64_t, std::uint64_t) {
        if (!grown) {
            // The temporary stream is closed at the end of this statement, so the extra 8 MiB are
            // in the file before the copy goes on.
            std::ofstream(source / "BIG.DAT", std::ios::binary | std::ios::app) << std::string(8u << 20, 'x');
            grown = true;
        }
        return 0;
    });
    ASSERT_EQ(Install(0, "BIG.DAT", "BIG.DAT"), 0u);
    // Guards against an empty pass: had the observer not run, the size check below would prove
    // nothing.
    EXPECT_TRUE(grown);
    EXPECT_EQ(fs::file_size(dest / "BIG.DAT"), kSize);
    EXPECT_EQ(Content(dest / "BIG.DAT"), std::string(kSize, 'b'));
}

// Temporary copies that killed runs left behind go with the next run that copies there;
// a live run's copy (locked), a fresh one and another user's stay.
TEST_F(VerInstall, CopiesLeftByDeadRunsAreRemovedOthersStay) {
    // Writes a leftover and, when asked, backdates it; the write has to come first because it sets
    // the time to now.
    const auto plant = [&](const char* name, bool old) {
        fixtures::WriteFile(dest / name, std::string_view("left"));
        if (old) {
            const struct timespec times[2] = {{850000000, 0}, {850000000, 0}};
            ::utimensat(AT_FDCWD, (dest / name).c_str(), times, 0);
        }
    };
    // Only this one is old, unlocked, owned by the current user and named with hexadecimal digits,
    // so it alone is removed. Each of the other four misses one of these conditions; ~VIZZZZ.TMP
    // fails on its name.
    plant("~VI1A2B.TMP", true);
    plant("~VI0001.TMP", true);
    plant("~VI0002.TMP", false);
    plant("~VI0003.TMP", true);
    plant("~VIZZZZ.TMP", true);
    // Stands in for a live run. The flock belongs to this open description and lasts until the
    // descriptor closes at the end of the test, so it still holds during the install.
    const OwnedFd live(::open((dest / "~VI0001.TMP").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(live.get(), LOCK_EX), 0);
    // Giving a file to another user takes privileges; without them the test stops here as failed.
    ASSERT_EQ(::chown((dest / "~VI0003.TMP").c_str(), 1, 1), 0);
    fixtures::WriteFile(source / "README.TXT", std::string_view("new"));
    ASSERT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    EXPECT_FALSE(fs::exists(dest / "~VI1A2B.TMP"));
    for (const char* kept : {"~VI0001.TMP", "~VI0002.TMP", "~VI0003.TMP", "~VIZZZZ.TMP"}) {
        EXPECT_TRUE(fs::exists(dest / kept)) << kept;
    }
    // The Windows directory is cleared when asked, though nothing is copied there.
    fixtures::WriteFile(map.WindowsDirectory() / "~VI00AA.TMP", std::string_view("left"));
    const struct timespec times[2] = {{850000000, 0}, {850000000, 0}};
    ::utimensat(AT_FDCWD, (map.WindowsDirectory() / "~VI00AA.TMP").c_str(), times, 0);
    // W: is the drive under which the map offers its Windows directory. No install happens there,
    // so the call has to do the cleaning itself.
    installer->RemoveDeadLeftovers("W:\\");
    EXPECT_FALSE(fs::exists(map.WindowsDirectory() / "~VI00AA.TMP"));
}

// The parent of a directory the caller made is synced with the files; one that cannot be
// opened is reported, as a file that could not be made durable is.
TEST_F(VerInstall, TheParentsOfNewDirectoriesAreMadeDurable) {
    fs::create_directories(dest / "NEW");
    // The path is given in DOS form, and it is the parent, C:\APPS, that gets synced, since that
    // is where the new entry was written.
    installer->NoteNewDirectory("C:\\APPS\\NEW");
    EXPECT_FALSE(installer->MakeInstallsDurable());
    // C:\GONE does not exist, so the parent cannot be opened. The failure names it as a DOS path
    // with its trailing backslash.
    installer->NoteNewDirectory("C:\\GONE\\NEW");
    const auto failure = installer->MakeInstallsDurable();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, "C:\\GONE\\");
}

// A replacement and a throw-away source linked into place are made durable too.
TEST_F(VerInstall, ReplacementsAndLinkedSourcesAreMadeDurable) {
    fixtures::WriteFile(source / "README.TXT", std::string_view("one"));
    ASSERT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    fixtures::WriteFile(source / "README.TXT", std::string_view("two"));
    // Install has already named the first README.TXT, so this replaces a file that is really
    // there, unlike two copies waiting in one batch.
    ASSERT_EQ(Install(0, "README.TXT", "README.TXT"), 0u);
    fixtures::WriteFile(dest / "JOINED.TMP", std::string_view("joined"));
    ASSERT_EQ(installer->VerInstallFile(VIFF_CONSUMESOURCE, "JOINED.TMP", "JOINED.DAT", "C:\\APPS\\", "C:\\APPS\\", "",
                                        tempName, 255),
              0u);
    const auto failure = installer->MakeInstallsDurable();
    EXPECT_FALSE(failure) << failure->path << ": " << failure->error.message();
    EXPECT_EQ(Content(dest / "README.TXT"), "two");
    EXPECT_EQ(Content(dest / "JOINED.DAT"), "joined");
    // With nothing installed since the last call, a repeated one has no work and reports no
    // failure.
    EXPECT_FALSE(installer->MakeInstallsDurable());
}

TEST_F(VerInstall, DestinationNamesStayInsideTheirDirectory) {
    fixtures::WriteFile(source / "QUANTAVO.EXE", std::string_view("new"));
    // Covers both separators, the two dot names, an empty name and a drive prefix. Each is refused
    // as a name, before it can be joined to the directory.
    for (const char* name : {"..\\QUANTAVO.EXE", "SUB/QUANTAVO.EXE", "..", ".", "", "C:QUANTAVO.EXE"}) {
        EXPECT_EQ(Install(0, "QUANTAVO.EXE", name), VifCannotCreate) << name;
    }
    // This is where ..\QUANTAVO.EXE would have ended up, one level above C:\APPS.
    EXPECT_FALSE(fs::exists(map.HostDirectory('C') / "QUANTAVO.EXE"));
}

TEST_F(VerInstall, DirectoryInTheWayCannotBeDeleted) {
    fixtures::WriteFile(source / "QUANTAVO.EXE", std::string_view("new"));
    fs::create_directories(dest / "QUANTAVO.EXE");
    // A directory of that name is neither replaced nor emptied, and the result differs from that
    // of a destination that cannot be created.
    EXPECT_EQ(Install(), VifCannotDelete);
    EXPECT_TRUE(fs::is_directory(dest / "QUANTAVO.EXE"));
}

TEST_F(VerInstall, InjectedCopyFailuresKeepTheOldFileAndRemoveTheCopy) {
    // A source of several chunks, so the failure strikes in the middle of the copy.
    std::string big(40u << 20, 'n');
    fixtures::WriteFile(source / "QUANTAVO.EXE", big);
    struct Case {
        int error;
        std::uint32_t expected;
    };
    // Three of the errors have result codes of their own; ECANCELED falls back to VifCannotCreate,
    // as EIO does further down.
    for (const Case c : {Case{ENOSPC, VifOutOfSpace}, Case{ENOMEM, VifOutOfMemory}, Case{ECANCELED, VifCannotCreate},
                         Case{EACCES, VifAccessViolation}}) {
        SCOPED_TRACE(c.error);
        fixtures::WriteFile(dest / "QUANTAVO.EXE", std::string_view("old"));
        std::uint64_t seen = 0;
        installer->SetCopyObserver([&](std::uint64_t copied, std::uint64_t total) {
            EXPECT_EQ(total, big.size());
            seen = copied;
            // Fails at the first report that comes before the end. The checks below confirm that
            // some bytes, but not all 40 MiB, had been copied by then.
            return copied < total ? c.error : 0;
        });
        EXPECT_EQ(Install(VIFF_FORCEINSTALL), c.expected);
        // The observer's number must come back unchanged, so that a caller can learn the cause
        // behind the broader result code.
        EXPECT_EQ(installer->LastError(), std::error_code(c.error, std::generic_category()));
        EXPECT_GT(seen, 0u);
        EXPECT_LT(seen, big.size());
        EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), "old");
        ExpectNoLeftovers();
    }
    // A destination that did not exist is not there after a failed copy either.
    fs::remove(dest / "QUANTAVO.EXE");
    installer->SetCopyObserver([](std::uint64_t, std::uint64_t) { return EIO; });
    EXPECT_EQ(Install(), VifCannotCreate);
    EXPECT_FALSE(fs::exists(dest / "QUANTAVO.EXE"));
    EXPECT_TRUE(fs::is_empty(dest));

    // An empty function removes the observer. The same installer must then complete a full copy,
    // so the earlier failures leave no state that gets in the way.
    installer->SetCopyObserver({});
    EXPECT_EQ(Install(), 0u);
    EXPECT_EQ(Content(dest / "QUANTAVO.EXE").size(), big.size());
}

// A copy observer that ends the program by throwing leaves no copy behind: the copy is
// cleaned away before the exception goes on.
TEST_F(VerInstall, AnObserverThatThrowsLeavesNoTemporaryCopy) {
    // A type local to this test, so EXPECT_THROW cannot be satisfied by an exception from
    // somewhere else.
    struct Ended {};
    fixtures::WriteFile(source / "QUANTAVO.EXE", std::string(40u << 20, 'n'));
    installer->SetCopyObserver([](std::uint64_t, std::uint64_t) -> int { throw Ended{}; });
    // Replacing a file and creating one are tried separately, since a new file stays unnamed until
    // its batch is done while a replacement takes effect at once.
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "replacing" : "new");
        fs::remove(dest / "QUANTAVO.EXE");
        if (existing) {
            fixtures::WriteFile(dest / "QUANTAVO.EXE", std::string_view("old"));
        }
        EXPECT_THROW(Install(VIFF_FORCEINSTALL), Ended);
        // Lists the whole directory instead of looking for the ~VI prefix, so a leftover under
        // some other name is caught as well.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dest)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, existing ? std::vector<std::string>{"QUANTAVO.EXE"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), "old");
        }
    }
}

// A source cut short while it is copied is a read error, and the old file stays.
TEST_F(VerInstall, ASourceThatShrinksDuringTheCopyIsNotInstalled) {
    const std::string big(40u << 20, 'n');
    fixtures::WriteFile(source / "QUANTAVO.EXE", big);
    fixtures::WriteFile(dest / "QUANTAVO.EXE", std::string_view("old"));
    bool cut = false;
    installer->SetCopyObserver([&](std::uint64_t, std::uint64_t) {
        if (!cut) {
            cut = true;
            // Halves the file at the first report, so a copy that set out to read 40 MiB finds
            // only 20 MiB there.
            fs::resize_file(source / "QUANTAVO.EXE", 20u << 20);
        }
        return 0;
    });
    EXPECT_EQ(Install(VIFF_FORCEINSTALL), VifCannotReadSource);
    EXPECT_TRUE(cut);
    EXPECT_EQ(Content(dest / "QUANTAVO.EXE"), "old");
    ExpectNoLeftovers();
}

// Sources that are not plain files with their size known: a pipe is refused at once (it
// must not hang the installation), and a file that reports no size is read to its end.
TEST_F(VerInstall, SourcesBeyondPlainFiles) {
    // Opening a pipe for reading normally waits until a writer appears, and none ever does here,
    // so a plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo((source / "PIPE.DAT").c_str(), 0644), 0);
    EXPECT_EQ(Install(0, "PIPE.DAT", "PIPE.DAT"), VifCannotReadSource);
    EXPECT_FALSE(fs::exists(dest / "PIPE.DAT"));

    map.MapTo('P', "/proc/self");
    drives = map.MakePlatform();
    installer = std::make_unique<VersionInstaller>(*drives);
    // Confirms the premise that the file claims zero bytes although it has contents; trusting that
    // size would install an empty file.
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    EXPECT_EQ(installer->VerInstallFile(0, "STATUS", "STATUS.TXT", "P:\\", "C:\\APPS", "", tempName, 255), 0u);
    EXPECT_FALSE(installer->MakeInstallsDurable());
    // Only the beginning is compared, because the kernel generates this text anew for each read
    // and other fields may have changed since.
    EXPECT_EQ(Content(dest / "STATUS.TXT").rfind("Name:", 0), 0u);
}

}  // namespace
