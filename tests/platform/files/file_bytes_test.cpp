// SPDX-License-Identifier: LicenseRef-Quantavo
// Whole-file reads that report a failing read instead of throwing it.
#include "platform/FileBytes.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct ReadCase {
    std::string name;
    std::string file;  // below the scratch folder, or absolute
    int error;         // 0: read
};

class ReadFileBytesTest : public ::testing::TestWithParam<ReadCase> {
protected:
    quantavo::testing::TempDirectory scratch_{"filebytes"};
};

TEST_P(ReadFileBytesTest, ReadsOrSaysWhy) {
    const std::string bytes(200000, 'q');  // more than one read's worth
    quantavo::testing::WriteWholeFile(scratch_.path() / "full.bin", bytes);
    quantavo::testing::WriteWholeFile(scratch_.path() / "empty.bin", "");
    const fs::path file = fs::path(GetParam().file).is_absolute() ? fs::path(GetParam().file)
                                                                  : scratch_.path() / GetParam().file;
    const auto read = platform::ReadFileBytes(file);
    EXPECT_EQ(read ? 0 : read.error().code.value(), GetParam().error) << (read ? "" : read.error().Describe());
    if (!read) {
        EXPECT_EQ(read.error().subject, file.string());
    }
    if (read && GetParam().file == "full.bin") {
        EXPECT_EQ(*read, bytes);
    }
    if (read && GetParam().file == "empty.bin") {
        EXPECT_TRUE(read->empty());
    }
}

// The process's own memory file opens, but its first page is never mapped: every read of it
// fails, as one on a failing disk would.
INSTANTIATE_TEST_SUITE_P(Files, ReadFileBytesTest,
                         ::testing::Values(ReadCase{"WholeFile", "full.bin", 0}, ReadCase{"EmptyFile", "empty.bin", 0},
                                           ReadCase{"MissingFile", "absent.bin", ENOENT},
                                           ReadCase{"Directory", ".", EISDIR},
                                           ReadCase{"FailingRead", "/proc/self/mem", EIO}),
                         quantavo::testing::CaseName());

struct RegularCase {
    std::string name;
    std::string file;  // below the scratch folder, or absolute
    std::size_t mostBytes;
    int error;  // 0: read
};

class ReadRegularFileTest : public ::testing::TestWithParam<RegularCase> {
protected:
    quantavo::testing::TempDirectory scratch_{"regularfile"};
};

// What another user may plant where a configuration file is expected: refused at once.
TEST_P(ReadRegularFileTest, ReadsOnlyRegularFilesUpToTheLimit) {
    quantavo::testing::WriteWholeFile(scratch_.path() / "ten.ini", "[A]\nb=1234");
    ::mkfifo((scratch_.path() / "fifo").c_str(), 0600);
    const fs::path file = fs::path(GetParam().file).is_absolute() ? fs::path(GetParam().file)
                                                                  : scratch_.path() / GetParam().file;
    const auto read = platform::ReadRegularFile(file, GetParam().mostBytes);
    EXPECT_EQ(read ? 0 : read.error().code.value(), GetParam().error) << (read ? "" : read.error().Describe());
    if (read) {
        EXPECT_EQ(*read, "[A]\nb=1234");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadRegularFileTest,
                         ::testing::Values(RegularCase{"AtTheLimit", "ten.ini", 10, 0},
                                           RegularCase{"PastTheLimit", "ten.ini", 9, EFBIG},
                                           RegularCase{"FifoWithoutWriter", "fifo", 100, ENODEV},
                                           RegularCase{"EndlessDevice", "/dev/zero", 100, ENODEV},
                                           RegularCase{"Folder", ".", 100, EISDIR},
                                           RegularCase{"Missing", "absent.ini", 100, ENOENT}),
                         quantavo::testing::CaseName());

}  // namespace
