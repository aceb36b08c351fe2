// SPDX-License-Identifier: LicenseRef-Quantavo
// The one atomic writer's rules: links, permissions, what it leaves behind and what it clears.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/OwnedFd.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileSizeCap.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;

// Checks what a save through platform::AtomicFile leaves on disk: content, mode, links and the
// exact set of names in the folder. Most cases are RuleCase rows: the test builds a Scene, lets
// the row change it, saves "new" over f.txt and compares the result. The tests after the table
// cover what a row can't express, such as a write that fails halfway, a save dropped before Commit
// and two saves that overlap.
constexpr uid_t kOtherUser = 4242;

// A folder holding "f.txt" ("old", mode 0640) and whatever a case puts beside it.
struct Scene {
    // The order of the members matters: dir is taken from scratch and file from dir, and members
    // are initialized in the order of declaration. The locks come last and so are released before
    // the folder goes.
    quantavo::testing::TempDirectory scratch{"quantavo-atomic"};
    fs::path dir = scratch.path();
    fs::path file = dir / "f.txt";
    std::vector<platform::OwnedFd> heldLocks;  // as a writer that still runs holds them

    void Put(const std::string& name, const std::string& bytes = "x") const { WriteWholeFile(dir / name, bytes); }
    // Creates the file, then locks it through a descriptor of its own. Moving that descriptor into
    // heldLocks keeps the lock past this call; otherwise it would end with the local fd and the
    // file would look abandoned.
    void PutLocked(const std::string& name) {
        Put(name);
        platform::OwnedFd fd(::open((dir / name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(platform::LockFile(fd.get(), LOCK_EX));
        heldLocks.push_back(std::move(fd));
    }
    // Lists directories and links as well as files. A set makes the comparison independent of the
    // order in which the folder is read.
    [[nodiscard]] std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    [[nodiscard]] mode_t ModeOf(const fs::path& path) const {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Keeps the permission, set-id and sticky bits and drops the file type. As stat follows
        // links, a link reports the mode of its target.
        return info.st_mode & 07777;
    }
};

struct RuleCase {
    std::string_view name;
    // Runs when f.txt already holds "old" with mode 0640, so a row only describes how it differs
    // from that.
    std::function<void(Scene&)> arrange;
    platform::AtomicFileOptions options;
    std::error_code failure;             // none: the save succeeds
    std::set<std::string> entriesAfter;  // the folder once the save is over
    // May be null when the list of entries says enough.
    std::function<void(const Scene&)> check;
};

class AtomicFileRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AtomicFileRule, Holds) {
    Scene scene;
    scene.Put("f.txt", "old");
    ::chmod(scene.file.c_str(), 0640);
    // Has to come after the file and its mode are set, since some rows rename or remove that file.
    GetParam().arrange(scene);

    const auto saved = platform::ReplaceFileAtomically(scene.file, "new", GetParam().options);

    // A default error_code has the value 0 and tests false, so {} in a row means that the save has
    // to succeed.
    if (GetParam().failure) {
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().code, GetParam().failure);
    } else {
        ASSERT_TRUE(saved) << saved.error().Describe();
    }
    // Compared after failures too: a refused save must not leave a temporary behind either.
    EXPECT_EQ(scene.Entries(), GetParam().entriesAfter);
    if (GetParam().check) {
        GetParam().check(scene);
    }
}

const platform::AtomicFileOptions kWriteThrough{};
// Only the link rule differs; the prefix stays empty, as it does for kWriteThrough.
const platform::AtomicFileOptions kRefuseLinks{platform::LinkRule::Refuse, {}};

INSTANTIATE_TEST_SUITE_P(
    Rules, AtomicFileRule,
    ::testing::Values(RuleCase{"mode_of_the_old_file_is_kept",
                               [](Scene&) {},
                               kWriteThrough,
                               {},
                               {"f.txt"},
                               [](const Scene& s) {
                                   EXPECT_EQ(ReadWholeFile(s.file), "new");
                                   // The save puts new content in place, yet the 0640 of the old
                                   // file has to survive, whatever the umask is.
                                   EXPECT_EQ(s.ModeOf(s.file), 0640U);
                               }},
                      RuleCase{"new_file_takes_the_umask",
                               [](Scene& s) { fs::remove(s.file); },
                               kWriteThrough,
                               {},
                               {"f.txt"},
                               [](const Scene& s) {
                                   // The mask can only be read by setting another, so it is set to
                                   // 0 and put back at once. With a mask of 022 the expected mode
                                   // is 0644.
                                   const mode_t mask = ::umask(0);
                                   ::umask(mask);
                                   EXPECT_EQ(s.ModeOf(s.file), 0666U & ~mask);
                               }},
                      RuleCase{"link_written_through_stays_a_link",
                               [](Scene& s) {
                                   fs::rename(s.file, s.dir / "real.txt");
                                   // The target is relative, so it is resolved from the link's own
                                   // folder, not from the working directory of the test.
                                   fs::create_symlink("real.txt", s.file);
                               },
                               kWriteThrough,
                               {},
                               {"f.txt", "real.txt"},
                               [](const Scene& s) {
                                   EXPECT_TRUE(fs::is_symlink(s.file));
                                   EXPECT_EQ(ReadWholeFile(s.dir / "real.txt"), "new");
                                   // The rename carried 0640 over to real.txt, so the mode is that
                                   // of the file behind the link.
                                   EXPECT_EQ(s.ModeOf(s.dir / "real.txt"), 0640U);
                               }},
                      RuleCase{"link_refused_changes_nothing",
                               [](Scene& s) {
                                   fs::rename(s.file, s.dir / "real.txt");
                                   fs::create_symlink("real.txt", s.file);
                               },
                               kRefuseLinks,
                               std::make_error_code(std::errc::too_many_symbolic_link_levels),
                               {"f.txt", "real.txt"},
                               [](const Scene& s) {
                                   EXPECT_TRUE(fs::is_symlink(s.file));
                                   // The refusal has to come before the target is touched: the old
                                   // text is still there and the link still stands.
                                   EXPECT_EQ(ReadWholeFile(s.dir / "real.txt"), "old");
                               }},
                      RuleCase{"link_loop_fails",
                               [](Scene& s) {
                                   fs::remove(s.file);
                                   // The link names itself, so following it never reaches a file
                                   // and the save has to report too many levels.
                                   fs::create_symlink("f.txt", s.file);
                               },
                               kWriteThrough,
                               std::make_error_code(std::errc::too_many_symbolic_link_levels),
                               {"f.txt"},
                               [](const Scene& s) { EXPECT_TRUE(fs::is_symlink(s.file)); }},
                      RuleCase{"dead_writers_temporaries_go",
                               [](Scene& s) {
                                   // Nobody holds a lock on these two, which marks their writers
                                   // as gone; compare the next row, where the same name is locked
                                   // and stays.
                                   s.Put(".f.txt.tmp-Ab12Cd");
                                   s.Put(".f.txt.tmp-123-0");  // as the settings writer named them before
                               },
                               kWriteThrough,
                               {},
                               {"f.txt"},
                               nullptr},
                      RuleCase{"live_writers_temporary_stays",
                               [](Scene& s) { s.PutLocked(".f.txt.tmp-Ab12Cd"); },
                               kWriteThrough,
                               {},
                               {"f.txt", ".f.txt.tmp-Ab12Cd"},
                               nullptr},
                      RuleCase{"names_of_other_patterns_stay",
                               [](Scene& s) {
                                   // Each name misses the pattern in one way: another file's name,
                                   // four characters instead of six, one number instead of two, a
                                   // letter where a number belongs, no leading dot, and a name
                                   // with nothing in common. Clearing any of them would delete a
                                   // file that isn't a leftover of this save.
                                   for (const char* name : {".g.txt.tmp-Ab12Cd", ".f.txt.tmp-Ab12", ".f.txt.tmp-12",
                                                            ".f.txt.tmp-a-1", "f.txt.tmp-Ab12Cd", "notes.txt"}) {
                                       s.Put(name);
                                   }
                                   // The name fits the six-character pattern, but it is a folder,
                                   // and the cleanup must leave it.
                                   fs::create_directory(s.dir / ".f.txt.tmp-Dir123");
                               },
                               kWriteThrough,
                               {},
                               {"f.txt", ".g.txt.tmp-Ab12Cd", ".f.txt.tmp-Ab12", ".f.txt.tmp-12", ".f.txt.tmp-a-1",
                                "f.txt.tmp-Ab12Cd", "notes.txt", ".f.txt.tmp-Dir123"},
                               nullptr},
                      RuleCase{"own_prefix_clears_its_own_pattern",
                               [](Scene& s) {
                                   // With ".save-" as the prefix only this file is a leftover. The
                                   // one with the usual name stays, although it would be cleared
                                   // without a prefix.
                                   s.Put(".save-Ab12Cd");
                                   s.Put(".f.txt.tmp-Ab12Cd");
                               },
                               platform::AtomicFileOptions{platform::LinkRule::WriteThrough, ".save-"},
                               {},
                               {"f.txt", ".f.txt.tmp-Ab12Cd"},
                               nullptr}),
    quantavo::testing::CaseName());

using quantavo::testing::FileSizeCap;

// Only root can make a file of another user here.
TEST(AtomicFile, AnotherUsersTemporaryStays) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    Scene scene;
    scene.Put(".f.txt.tmp-Ab12Cd");
    // Root is allowed to delete this file, so its survival shows that the owner is taken into
    // account and not just the permission to remove it.
    ASSERT_EQ(::chown((scene.dir / ".f.txt.tmp-Ab12Cd").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_TRUE(platform::ReplaceFileAtomically(scene.file, "new"));
    EXPECT_EQ(scene.Entries(), (std::set<std::string>{"f.txt", ".f.txt.tmp-Ab12Cd"}));
}

TEST(AtomicFile, AFailureMidWriteLeavesTheOldFileAndNoTemporary) {
    Scene scene;
    scene.Put("f.txt", "old");
    {
        // The cap of 100 bytes is below the 4096 to be written, so the write fails partway. The
        // inner block limits the cap to the save and keeps it away from the checks that follow.
        FileSizeCap cap(100);
        const auto saved = platform::ReplaceFileAtomically(scene.file, std::string(4096, 'x'));
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().code, std::errc::file_too_large);
    }
    EXPECT_EQ(ReadWholeFile(scene.file), "old");
    EXPECT_EQ(scene.Entries(), std::set<std::string>{"f.txt"});
}

TEST(AtomicFile, ASaveNotCommittedRollsBack) {
    Scene scene;
    scene.Put("f.txt", "old");
    {
        auto save = platform::AtomicFile::Open(scene.file);
        ASSERT_TRUE(save);
        ASSERT_TRUE(save->Write("new"));
        // Shows that the temporary was really there; without this, its absence after the block
        // would prove nothing.
        EXPECT_TRUE(fs::exists(save->Temporary()));
    }
    // The save was destroyed without Commit, so the text written to the temporary must not reach
    // f.txt.
    EXPECT_EQ(ReadWholeFile(scene.file), "old");
    EXPECT_EQ(scene.Entries(), std::set<std::string>{"f.txt"});
}

// Its own temporary is locked while it writes, so a second save beside it leaves it alone.
TEST(AtomicFile, TwoSavesAtOnceKeepEachOthersTemporary) {
    Scene scene;
    // Opened before the second save starts, so its temporary lies in the folder while that save
    // does its cleanup.
    auto first = platform::AtomicFile::Open(scene.file);
    ASSERT_TRUE(first);
    ASSERT_TRUE(platform::ReplaceFileAtomically(scene.file, "second"));
    ASSERT_TRUE(first->Write("first"));
    // Commits last and so wins: "first" replaces "second". It could not do so if the second save
    // had cleared the temporary.
    ASSERT_TRUE(first->Commit());
    EXPECT_EQ(ReadWholeFile(scene.file), "first");
    EXPECT_EQ(scene.Entries(), std::set<std::string>{"f.txt"});
}

TEST(AtomicFile, MissingFoldersAreMadeOnlyByTheWholeSave) {
    Scene scene;
    const auto nested = scene.dir / "a" / "b" / "f.txt";
    // Opening a save on its own doesn't create a/b and reports the missing folder;
    // ReplaceFileAtomically on the same path does create it.
    const auto opened = platform::AtomicFile::Open(nested);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, std::errc::no_such_file_or_directory);
    ASSERT_TRUE(platform::ReplaceFileAtomically(nested, "new"));
    EXPECT_EQ(ReadWholeFile(nested), "new");
}

}  // namespace
