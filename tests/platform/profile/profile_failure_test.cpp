// SPDX-License-Identifier: LicenseRef-Quantavo
// A failed write returns false and leaves the old file whole, with no temporary file behind.
#include <sys/resource.h>

#include <csignal>

#include <gmock/gmock.h>

#include "ProfileFixture.h"
#include "tests/support/FileSizeCap.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// The key line comes last and is ended, so a key added to this section is expected exactly at the
// end of these bytes.
const std::string kOld = "; keep me\r\n[Quantavo]\r\nTop=1200\r\n";

using quantavo::testing::FileSizeCap;

TEST_F(ProfileFixture, DiskFullMidWriteKeepsTheOldFile) {
    Put(file_, kOld);
    // Fills the cache before the failure, so the read after it can show whether the failed value
    // got in.
    ASSERT_EQ(profiles_.ReadString(file_, "Quantavo", "Top", ""), "1200");
    {
        // Room for the old content and 10 bytes more, while the new value alone needs 4,096: the
        // write can start but cannot finish.
        FileSizeCap cap(kOld.size() + 10);
        EXPECT_FALSE(profiles_.WriteString(file_, "Quantavo", "Left", std::string(4096, 'x')));
    }
    EXPECT_EQ(Get(file_), kOld);
    EXPECT_THAT(DirectoryEntries(), ElementsAre("quantavo.ini"));
    EXPECT_EQ(profiles_.ReadString(file_, "Quantavo", "Left", "none"), "none")
        << "the cache must not keep a value that never reached the disk";
    EXPECT_TRUE(profiles_.WriteString(file_, "Quantavo", "Left", "0"));
    EXPECT_EQ(Get(file_), kOld + "Left=0\r\n");
}

TEST_F(ProfileFixture, TargetThatIsADirectoryIsNeitherReadNorReplaced) {
    std::filesystem::create_directory(file_);
    // A file inside shows that neither the write nor the deletion touched the directory's content.
    Put(file_ / "inside", kOld);
    EXPECT_EQ(profiles_.ReadString(file_, "Quantavo", "Top", "dflt"), "dflt");
    EXPECT_FALSE(profiles_.WriteString(file_, "Quantavo", "Top", "1"));
    EXPECT_FALSE(profiles_.DeleteFile(file_));
    EXPECT_EQ(Get(file_ / "inside"), kOld);
    EXPECT_THAT(DirectoryEntries(), ElementsAre("quantavo.ini"));
}

TEST_F(ProfileFixture, DirectoryThatCannotBeMadeFailsTheWrite) {
    // A plain file stands where the path needs a directory, so the missing folder below it cannot
    // be created.
    Put(dir_ / "blocker", kOld);
    EXPECT_FALSE(profiles_.WriteString(dir_ / "blocker" / "sub" / "quantavo.ini", "S", "K", "v"));
    EXPECT_EQ(Get(dir_ / "blocker"), kOld);
}

// A folder on the way that cannot even be looked at (a link that loops, a name too long)
// fails the write with its reason; it never throws out of the caller.
TEST_F(ProfileFixture, AFolderThatCannotBeLookedAtFailsTheWrite) {
    // The link points to itself, so resolving it never ends at a file. The other path has a
    // component of 300 characters, beyond the 255 that common file systems allow.
    std::filesystem::create_symlink("loop", dir_ / "loop");
    const std::string tooLong(300, 'n');
    for (const auto& file : {dir_ / "loop" / "sub" / "quantavo.ini", dir_ / tooLong / "quantavo.ini"}) {
        // Declared outside the no-throw check so that the result can still be examined after it.
        platform::Result<> written;
        EXPECT_NO_THROW(written = profiles_.WriteString(file, "S", "K", "v")) << file;
        ASSERT_FALSE(written) << file;
        EXPECT_TRUE(written.error().code) << file;
    }
}

TEST_F(ProfileFixture, MissingDirectoriesAreMade) {
    const auto nested = dir_ / "a" / "b" / "quantavo.ini";
    ASSERT_TRUE(profiles_.WriteString(nested, "S", "K", "v"));
    EXPECT_EQ(Get(nested), "[S]\r\nK=v\r\n");
    EXPECT_THAT(DirectoryEntries(), UnorderedElementsAre("a"));
}

TEST_F(ProfileFixture, ReadingGarbageDoesNotCrashAndKeepsItsBytes) {
    std::string garbage;
    // As 131 is odd, the bytes run through all 256 values in turn, NUL, CR, LF and brackets among
    // them.
    for (int i = 0; i < 300000; ++i) {
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    }
    Put(file_, garbage);
    EXPECT_EQ(profiles_.ReadString(file_, "S", "K", "dflt"), "dflt");
    ASSERT_TRUE(profiles_.WriteString(file_, "Added", "K", "v"));
    const auto after = Get(file_);
    // The new section may only be appended: everything before it must be the old bytes,
    // unconverted.
    EXPECT_EQ(after.substr(0, garbage.size()), garbage);
    EXPECT_EQ(profiles_.ReadString(file_, "added", "k", ""), "v");
}

TEST_F(ProfileFixture, AFileTooLargeToRewriteIsReadButNeverCut) {
    // One byte more than 16 MiB of blank lines on top of the old content. Reading still works, but
    // a rewrite must be refused as a whole, even though the new value is shorter than the old one.
    const std::string huge = kOld + std::string((16 << 20) + 1, '\n');
    Put(file_, huge);
    EXPECT_EQ(profiles_.ReadString(file_, "Quantavo", "Top", ""), "1200");
    const auto written = profiles_.WriteString(file_, "Quantavo", "Top", "0");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, std::errc::file_too_large);
    EXPECT_EQ(Get(file_), huge);
    EXPECT_THAT(DirectoryEntries(), ElementsAre("quantavo.ini"));
}

TEST_F(ProfileFixture, AWriteThatWouldPassTheLimitIsRefused) {
    Put(file_, kOld);
    // Here the file on disk is small and the value is 17 MiB, so the limit has to be applied to
    // the result as well as to the file found.
    const auto written = profiles_.WriteString(file_, "Quantavo", "Left", std::string(17 << 20, 'x'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, std::errc::file_too_large);
    EXPECT_EQ(Get(file_), kOld);
}

}  // namespace
