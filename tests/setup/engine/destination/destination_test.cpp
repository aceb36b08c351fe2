// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>

#include "setup/engine/Destination.h"
#include "tests/setup/support/SetupRunFixture.h"
#include "tests/setup/support/FlowOutcomes.h"

namespace setup {
using namespace quantavo::testing;
namespace {

using platform::MessageButtons;
using platform::MessageIcon;

// Checks how a typed directory becomes a full path, which destinations are refused, and how the
// disk space for a file list is worked out and compared with what is free. The fixture supplies
// mapped drives, volume sizes, environment variables and scripted answers, and the tests read back
// the message boxes, the space dialog and the shared run record. In the space tests the list is
// written first, Tally then fills the drive table in run, and VerifyFreeSpace works from that
// table. Answers must be set before the call that asks the question.
const std::string kInvalidTail =
    "\n\nis invalid, incomplete, or write protected.  Please type a full path with drive letter; "
    "for example 'C:\\APPS'.";

class QualifyDirectoryTest : public SetupRunFixture {};

TEST_F(QualifyDirectoryTest, AcceptsFullPathsAndDriveRoots) {
    std::filesystem::create_directories(HostFile('C', "APPS"));
    struct Case {
        std::string text;
        bool mustExist;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\", true, "C:\\"},
        {"C:\\APPS", true, "C:\\APPS\\"},
        {"c:\\apps\\", true, "C:\\apps\\"},
        {"C:\\NEW\\SUB", false, "C:\\NEW\\SUB\\"},
        {"C:\\APPS\\..\\OTHER", false, "C:\\OTHER\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(destination->QualifyDirectory(c.text, c.mustExist, true), c.expected);
        EXPECT_TRUE(ui.boxes.shown.empty());
    }
}

TEST_F(QualifyDirectoryTest, RejectsIncompleteTextsWithTheInvalidDirectoryMessage) {
    WriteWholeFile(HostFile('C', "README.TXT"), "text");
    // The first has no directory, the next two have no drive, README.TXT is a file, and the last
    // is a network path without a drive letter. The file is refused even though the directory need
    // not exist.
    for (const std::string text : {"C:", "APPS", "\\APPS", "C:\\README.TXT", "\\\\SERVER\\SHARE\\DIR"}) {
        SCOPED_TRACE(text);
        // Clears the box of the previous text, so that Box(0) belongs to this one.
        ui.boxes.Reset();
        EXPECT_EQ(destination->QualifyDirectory(text, false, true), "");
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(Box(0).text, "The specified directory:\n\n" + text + kInvalidTail);
        EXPECT_EQ(Box(0).title, "Invalid Directory Name");
        EXPECT_EQ(Box(0).icon, MessageIcon::Exclamation);
        EXPECT_EQ(Box(0).buttons, MessageButtons::OK);
    }
}

TEST_F(QualifyDirectoryTest, QuietWhenNoMessageIsWanted) {
    EXPECT_EQ(destination->QualifyDirectory("C:", false, false), "");
    EXPECT_TRUE(ui.boxes.shown.empty());
}

// The note about the missing directory goes in front of the usual text, in the same single box.
TEST_F(QualifyDirectoryTest, AMissingDirectoryThatMustExistIsNamedFirst) {
    EXPECT_EQ(destination->QualifyDirectory("C:\\MISSING", true, true), "");
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(Box(0).text, "The directory doesn't exist!\n\nThe specified directory:\n\nC:\\MISSING" + kInvalidTail);
}

// Answers are used up in order. Retry probes the drive again and brings the same box a second
// time, Cancel gives up, and the refusal of the path then adds the third box.
TEST_F(QualifyDirectoryTest, ADriveThatCannotBeReadOffersRetryThenRejects) {
    ui.boxes.Answer(platform::MessageResult::Retry);
    ui.boxes.Answer(platform::MessageResult::Cancel);
    EXPECT_EQ(destination->QualifyDirectory("Q:\\APPS", false, true), "");
    ASSERT_EQ(ui.boxes.shown.size(), 3u);
    for (std::size_t i : {0u, 1u}) {
        EXPECT_NE(Box(i).text.find("\n\nCannot read drive Q:\\APPS\n\nPlease verify the drive door is "
                                   "closed and that the disk is formatted and free of errors."),
                  std::string::npos)
            << Box(i).text;
        EXPECT_FALSE(Box(i).text.starts_with("\n"));  // an error description comes first
        EXPECT_EQ(Box(i).buttons, MessageButtons::RetryCancel);
        EXPECT_EQ(Box(i).title, "Quantavo Setup");
    }
    EXPECT_EQ(Box(2).title, "Invalid Directory Name");
    // The pointer must be back to normal even though the probe failed.
    EXPECT_EQ(ui.pointer, kPointerDefault);
}

// ShareRoot cuts a network path after the share name, leaves a bare server as it is and gives
// nothing for a drive path. The message still names the full path that was asked for.
TEST_F(QualifyDirectoryTest, ANetworkPathIsProbedAtItsShare) {
    EXPECT_EQ(ShareRoot("\\\\SERVER\\SHARE\\DIR\\SUB"), "\\\\SERVER\\SHARE");
    EXPECT_EQ(ShareRoot("\\\\SERVER\\SHARE"), "\\\\SERVER\\SHARE");
    EXPECT_EQ(ShareRoot("\\\\SERVER"), "\\\\SERVER");
    EXPECT_EQ(ShareRoot("C:\\DIR"), "");

    ui.boxes.Answer(platform::MessageResult::Cancel);
    // The second argument turns up as the title of the box.
    EXPECT_FALSE(destination->ProbeDrive("\\\\SERVER\\SHARE\\DIR", "Install From"));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_NE(Box(0).text.find("\n\nCannot read network path '\\\\SERVER\\SHARE\\DIR'.\n\nPlease verify "
                               "that this path is correct and that you have permission to access it."),
              std::string::npos);
    EXPECT_EQ(Box(0).title, "Install From");
}

TEST_F(SetupRunFixture, DestinationMustLieOutsideTheSourcesFirstLevelDirectory) {
    struct Case {
        std::string source;
        std::string destination;
        bool clear;
    };
    const Case cases[] = {
        {"A:\\", "A:\\", false},
        {"A:\\", "A:\\APPS\\", true},
        {"A:\\", "C:\\QUANTAVO\\", true},
        {"C:\\SRC\\", "C:\\SRC\\", false},
        {"C:\\SRC\\", "c:\\src\\sub\\", false},
        {"C:\\SRC\\DISK1\\", "C:\\SRC\\OTHER\\", false},
        {"C:\\SRC\\", "C:\\SRCX\\", true},
        {"C:\\SRC\\", "C:\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " / " + c.destination);
        ui.boxes.Reset();
        run.Globals.SourceDir = c.source;
        EXPECT_EQ(destination->DestinationClearOfSource(c.destination), c.clear);
        if (c.clear) {
            EXPECT_TRUE(ui.boxes.shown.empty());
        } else {
            ASSERT_EQ(ui.boxes.shown.size(), 1u);
            EXPECT_EQ(Box(0).text, "The specified directory:\n" + c.destination +
                                       "\nis in the Setup source files directory.  Please type a "
                                       "different directory.");
            EXPECT_EQ(Box(0).title, "Quantavo Setup");
        }
    }
}

TEST_F(SetupRunFixture, SizesRoundUpToWholeAllocationUnits) {
    run.DrivesUsed = "CDE";
    // The letters in DrivesUsed and the rows in Drives run in step, so both must be set in the
    // same order. The last number in a row is the allocation unit, with -1 where it could not be
    // read.
    run.Drives = {{'C', 0, 0, 2048}, {'D', 0, 0, 4096}, {'E', 0, 0, -1}};
    struct Case {
        std::int64_t size;
        std::string drive;
        std::int64_t rounded;
    };
    // Sizes go up to the next whole unit: 2049 on C needs two units of 2048, which is 4096, while
    // an exact 2048 stays. Only the letter of the drive text matters, in either case. Without a
    // usable unit the size comes back unchanged. The 3 GiB case checks that the sum is done in 64
    // bits.
    const Case cases[] = {
        {1, "C", 2048},
        {0, "C:", 0},
        {2048, "c:\\APPS\\", 2048},
        {2049, "C", 4096},
        {4096, "D", 4096},
        {4097, "D", 8192},
        {3 * static_cast<std::int64_t>(kGiB) + 1, "D", 3 * static_cast<std::int64_t>(kGiB) + 4096},
        {5, "E", 5},  // unit unreadable
        {5, "F", 5},  // drive not in the table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedSize(run, c.size, c.drive), c.rounded) << c.size << " on " << c.drive;
    }
}

// Halves round up: 511 bytes give 0 K, 512 give 1 K, and 1536, which is 1.5 K, gives 2 K. A result
// of zero is shown without a minus sign, even for -1.
TEST(FormatKilobytes, WholeRoundedKilobytes) {
    EXPECT_EQ(FormatKilobytes(0), "0 K");
    EXPECT_EQ(FormatKilobytes(511), "0 K");
    EXPECT_EQ(FormatKilobytes(512), "1 K");
    EXPECT_EQ(FormatKilobytes(1536), "2 K");
    EXPECT_EQ(FormatKilobytes(-1), "0 K");
    EXPECT_EQ(FormatKilobytes(5 * static_cast<std::int64_t>(kGiB)), "5242880 K");
    // INT64_MAX is one byte short of 2^53 K and rounds up to it. Adding 512 before dividing would
    // overflow here.
    EXPECT_EQ(FormatKilobytes(INT64_MAX), "9007199254740992 K");  // a saturated sum
    EXPECT_EQ(FormatKilobytes(INT64_MIN), "-9007199254740992 K");
}

class SpaceTallyTest : public SetupRunFixture {
protected:
    // Starting the tally clears the sums of an earlier one, which lets a test call this again
    // after changing the list or the environment.
    void Tally() {
        destination->StartSpaceTally();
        EXPECT_EQ(destination->TallySpaceNeeded(*list, "Files"), GoesOn());
    }
};

// The old file is looked up under the fourth field, so the line for SMALL.DAT is set against
// SMALLER.DAT on disk. In units of 2048, the 3000 bytes of SAME.DAT take 4096 both before and
// after, a growth of 0. SMALLER.DAT grows from 2048 to 6144.
TEST_F(SpaceTallyTest, CountsRoundedSizesLessWhatTheyReplace) {
    SetVolume('C', 2048, 100 * 1024 * 1024);
    WriteWholeFile(HostFile('C', "QUANTAVO/SAME.DAT"), std::string(3000, 'x'));
    WriteWholeFile(HostFile('C', "QUANTAVO/SMALLER.DAT"), std::string(100, 'x'));
    WriteList({
        "1,,ONE.DAT,ONE.DAT,C:\\QUANTAVO,,,1/1/97,1",
        "1,,SAME.DAT,SAME.DAT,C:\\QUANTAVO,,,1/1/97,3000",
        "1,,SMALL.DAT,SMALLER.DAT,C:\\QUANTAVO,,,1/1/97,5000",
        "1,,HUGE.DAT,HUGE.DAT,C:\\QUANTAVO,,,1/1/97,3000000000",
    });
    Tally();
    ASSERT_EQ(run.DrivesUsed, "C");
    EXPECT_EQ(run.Drives[0].AllocUnit, 2048);
    EXPECT_EQ(run.Drives[0].FreeSpace, 100 * 1024 * 1024);
    const std::int64_t huge = 3000000000 + 512;  // 3e9 rounded up to whole 2048-byte units
    // The total adds up the rounded sizes in full and takes nothing off for files that are
    // replaced; only the need of each drive does that.
    EXPECT_EQ(run.TotalSpace, 2048 + 4096 + 6144 + huge);
    // And room for the largest replacing copy while its old file is still there (SAME.DAT).
    EXPECT_EQ(run.Drives[0].SpaceNeeded, 2048 + 0 + (6144 - 2048) + huge + 4096);
    // No line in this list is part of a split file.
    EXPECT_EQ(run.LargestSplitSize, 0);
}

// Space is measured on the file system that holds each directory: a temporary folder on a
// small volume of its own below its drive's root, a destination not made yet on the volume
// of its nearest existing folder.
TEST_F(SpaceTallyTest, FreeSpaceIsTheVolumeOfEachDirectory) {
    map.Map('D');
    std::filesystem::create_directories(HostFile('D', "TMP/SMALL"));
    std::filesystem::create_directories(HostFile('C', "APPS"));
    volumes[HostFile('D', "TMP/SMALL")] = platform::VolumeStats{1024, 1024, 1024};
    // Free space is the unit times the last number, here 8192 * 100, and the one file of 10 bytes
    // takes a whole unit of 8192.
    volumes[HostFile('C', "APPS")] = platform::VolumeStats{8192, 8192, 100};
    environment["TMP"] = "D:\\TMP\\SMALL";
    Rebuild();
    WriteList({"1,,A.DAT,A.DAT,C:\\APPS\\NEW\\SUB,,,1/1/97,10"});
    Tally();
    // The drive of the temporary folder is entered before those of the files, so index 0 is D: and
    // index 1 is C:.
    ASSERT_EQ(run.DrivesUsed, "DC");
    EXPECT_EQ(run.Drives[0].FreeSpace, 1024 * 1024);
    EXPECT_EQ(run.Drives[0].AllocUnit, 1024);
    EXPECT_EQ(run.Drives[1].FreeSpace, 8192 * 100);
    EXPECT_EQ(run.Drives[1].AllocUnit, 8192);
    EXPECT_EQ(run.TotalSpace, 8192);
    EXPECT_EQ(drives->CurrentDirectory('C'), "C:\\") << "the drives' current directories are left as they were";
    EXPECT_EQ(drives->CurrentDirectory('D'), "D:\\");
}

// A replacement is a complete copy renamed over the old file: for a moment both are there.
TEST_F(SpaceTallyTest, ReplacingAFileNeedsRoomForBothCopies) {
    struct Case {
        const char* name;
        std::size_t oldSize;
        std::int64_t newSize;
        std::int64_t needed;
    };
    // With a single file the need comes to the full size of the new copy in each case, since the
    // old file gives up its space only after the rename. For "larger" that is a growth of 4096
    // plus 4096 for the old file still in place.
    const Case cases[] = {
        {"same size", 8192, 8192, 8192},
        {"larger", 4096, 8192, 4096 + 4096},
        {"smaller", 8192, 4096, 4096},
        {"empty old file", 0, 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVolume('C', 4096, 8192);
        // Written anew on each pass, so the old size is the one this case asks for.
        WriteWholeFile(HostFile('C', "QUANTAVO/DATA.BIN"), std::string(c.oldSize, 'o'));
        WriteList({"1,,DATA.BIN,DATA.BIN,C:\\QUANTAVO,,,1/1/97," + std::to_string(c.newSize)});
        Tally();
        EXPECT_EQ(run.Drives[0].SpaceNeeded, c.needed);
    }
    // The same-size replacement on a volume with just its own size free is short.
    spaceDialog.shown.clear();
    SetVolume('C', 4096, 8192);
    WriteWholeFile(HostFile('C', "QUANTAVO/DATA.BIN"), std::string(8192, 'o'));
    WriteList({"1,,DATA.BIN,DATA.BIN,C:\\QUANTAVO,,,1/1/97,8192"});
    Tally();
    // The tally has filled in the free space from the volume, so a lower figure has to be set
    // after it: 8192 needed against 4096 free.
    run.Drives[0].FreeSpace = 4096;
    EXPECT_EQ(destination->VerifyFreeSpace(), GoesOn(false));
    EXPECT_EQ(spaceDialog.shown.size(), 1u);
}

// Sizes at the largest a line may give add up to the largest sum, never round to nothing.
TEST_F(SpaceTallyTest, SumsOfTheLargestSizesStopAtTheTop) {
    SetVolume('C', 4096, kGiB);
    std::vector<std::string> lines;
    // Names differ, so each line counts as a file of its own. The number of lines must be large
    // enough for 1100 times kLargestListedSize to pass INT64_MAX; with a smaller constant the sums
    // would no longer reach the limit.
    for (int i = 0; i < 1100; ++i) {
        lines.push_back("1,,F" + std::to_string(i) + ",F" + std::to_string(i) + ",C:\\QUANTAVO,,,1/1/97," +
                        std::to_string(kLargestListedSize));
    }
    WriteList(lines);
    Tally();
    EXPECT_EQ(run.TotalSpace, INT64_MAX);
    EXPECT_EQ(run.Drives[0].SpaceNeeded, INT64_MAX);
    EXPECT_EQ(destination->VerifyFreeSpace(), GoesOn(false));
    ASSERT_EQ(spaceDialog.shown.size(), 1u);
}

// INT64_MAX - 1 plus 1 lands exactly on the limit. The last two sums would overflow, which is
// undefined for signed integers, so the limit has to be checked before adding.
TEST(AddSaturating, StopsAtTheLimits) {
    EXPECT_EQ(AddSaturating(1, 2), 3);
    EXPECT_EQ(AddSaturating(INT64_MAX - 1, 1), INT64_MAX);
    EXPECT_EQ(AddSaturating(INT64_MAX, INT64_MAX), INT64_MAX);
    EXPECT_EQ(AddSaturating(INT64_MIN, -1), INT64_MIN);
}

// Files in a directory that is not there replace nothing; the next directory's still do.
TEST_F(SpaceTallyTest, AMissingDirectoryReplacesNothingAndTheNextOneIsLookedAt) {
    SetVolume('C', 4096, kGiB);
    WriteWholeFile(HostFile('C', "QUANTAVO/SAME.DAT"), std::string(3000, 'x'));
    // The third line repeats the name SAME.DAT in a directory that does not exist, and must not be
    // matched with the file of that name in C:\QUANTAVO.
    WriteList({
        "1,,NEW.DAT,NEW.DAT,C:\\MISSING,,,1/1/97,3000",
        "1,,SAME.DAT,SAME.DAT,C:\\QUANTAVO,,,1/1/97,3000",
        "1,,SAME.DAT,SAME.DAT,C:\\MISSING,,,1/1/97,3000",
    });
    Tally();
    EXPECT_EQ(run.TotalSpace, 3 * 4096);
    // Two new files take 4096 each and the replacement grows by 0; the last 4096 is its copy while
    // the old file is still there.
    EXPECT_EQ(run.Drives[0].SpaceNeeded, 2 * 4096 + 4096);  // the replacing copy beside the old one
}

TEST_F(SpaceTallyTest, ASplitFileCountsOnceOnItsDestinationDrive) {
    SetVolume('C', 4096, kGiB);
    SetVolume('D', 4096, kGiB);
    // The x in the second field says that another piece follows. Only the first piece carries a
    // directory and a size, and that size stands for the whole file: 10000 bytes rounded up to
    // three units of 4096 make 12288.
    WriteList({
        "1,,MAIN.EXE,MAIN.EXE,C:\\QUANTAVO,,,1/1/97,100",
        "1,x,BIG.1,BIG.DAT,D:\\DATA,,,1/1/97,10000",
        "2,x,BIG.2,BIG.DAT",
        "3,,BIG.3,BIG.DAT",
    });
    Tally();
    EXPECT_EQ(run.DrivesUsed, "CD");
    EXPECT_EQ(run.Drives[0].SpaceNeeded, 4096);
    EXPECT_EQ(run.Drives[1].SpaceNeeded, 12288);
    EXPECT_EQ(run.TotalSpace, 4096 + 12288);
    EXPECT_EQ(run.LargestSplitSize, 12288);
}

TEST_F(SpaceTallyTest, TheTemporaryDriveComesFirst) {
    map.Map('D');
    // The path comes out in upper case with a closing backslash, and D: leads the table although
    // no file goes there.
    environment["TEMP"] = "d:\\tmp";
    Rebuild();
    WriteList({"1,,ONE.DAT,ONE.DAT,C:\\QUANTAVO,,,1/1/97,1"});
    Tally();
    EXPECT_EQ(run.TempDir, "D:\\TMP\\");
    EXPECT_EQ(run.DrivesUsed, "DC");

    // TEMP is still set, so this also shows that TMP is preferred. The host path is turned back
    // into a drive path, and C: is entered once although it holds both the temporary folder and
    // the file.
    environment["TMP"] = map.HostDirectory('C').string() + "/temp";  // a host path
    Tally();
    EXPECT_EQ(run.TempDir, "C:\\TEMP\\");
    EXPECT_EQ(run.DrivesUsed, "C");
}

// Cancelling the probe does not stop the run: the tally still reports that it goes on, only
// without a temporary directory or a drive entry for it.
TEST_F(SpaceTallyTest, ATemporaryDriveThatIsNotReadyIsDropped) {
    environment["TMP"] = "Q:\\TEMP";
    ui.boxes.Answer(platform::MessageResult::Cancel);
    WriteList({});
    Tally();
    EXPECT_EQ(run.TempDir, "");
    EXPECT_EQ(run.DrivesUsed, "");
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(Box(0).title, "The drive specified by the 'TMP' or 'TEMP' environment variable is not ready.");
}

// With no drives in the table there is nothing that could be short, so the check passes without a
// dialog.
TEST_F(SpaceTallyTest, AnEmptyListCountsNothing) {
    WriteList({});
    Tally();
    EXPECT_EQ(run.TotalSpace, 0);
    EXPECT_TRUE(run.Drives.empty());
    EXPECT_EQ(destination->VerifyFreeSpace(), GoesOn(true));
}

// The pieces of BIG.DAT must be joined somewhere, and that needs another 12288 bytes. D: has 5 GiB
// free against 10 MiB on C:, so the join is added to the 4096 already needed on D:. On C: the
// 12288 is the finished BIG.DAT beside MAIN.EXE.
TEST_F(SpaceTallyTest, WithoutTmpOrTempTheRoomiestDriveHoldsTheJoin) {
    SetVolume('C', 4096, 10 * 1024 * 1024);
    SetVolume('D', 4096, 5 * kGiB);  // beyond 32 bits: no shortage, most room
    WriteList({
        "1,,MAIN.EXE,MAIN.EXE,C:\\QUANTAVO,,,1/1/97,100",
        "1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,10000",
        "2,,BIG.2,BIG.DAT",
        "1,,DATA.DAT,DATA.DAT,D:\\DATA,,,1/1/97,100",
    });
    Tally();
    EXPECT_EQ(destination->VerifyFreeSpace(), GoesOn(true));
    EXPECT_TRUE(spaceDialog.shown.empty());
    EXPECT_EQ(run.TempDir, "D:\\");
    EXPECT_EQ(run.Drives[1].SpaceNeeded, 4096 + 12288);
    EXPECT_EQ(run.Drives[0].SpaceNeeded, 4096 + 12288);
}

// The join stays on the drive named by TMP even though only 8192 bytes are free there and C: has
// far more room. The shortage is put to the user instead of moving the work elsewhere.
TEST_F(SpaceTallyTest, AGivenTemporaryDriveHoldsTheJoin) {
    SetVolume('C', 4096, kGiB);
    SetVolume('D', 4096, 8192);
    environment["TMP"] = "D:\\";
    Rebuild();
    WriteList({"1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,10000", "2,,BIG.2,BIG.DAT"});
    Tally();
    ASSERT_EQ(run.DrivesUsed, "DC");
    spaceDialog.answer = kDialogInstallNow;
    EXPECT_EQ(destination->VerifyFreeSpace(), GoesOn(true));
    EXPECT_EQ(run.TempDir, "D:\\");
    EXPECT_EQ(run.Drives[0].SpaceNeeded, 12288);  // the join does not fit: asked once
    EXPECT_EQ(spaceDialog.shown.size(), 1u);
    EXPECT_EQ(run.Drives[1].SpaceNeeded, 12288);
}

// Each file of 10000 bytes needs 12288, shown as 12 K. With 4 K free, 8 K is lacking, and both
// drives appear as rows of one dialog.
TEST_F(SpaceTallyTest, AShortageAsksOnceAndChangeDriveGoesBack) {
    SetVolume('C', 4096, 4096);
    SetVolume('D', 4096, 4096);
    WriteList({
        "1,,ONE.DAT,ONE.DAT,C:\\QUANTAVO,,,1/1/97,10000",
        "1,,TWO.DAT,TWO.DAT,D:\\DATA,,,1/1/97,10000",
    });
    Tally();
    // An answer other than kDialogInstallNow sends the user back and leaves SpaceDialogAccepted
    // unset, so a later check may ask again.
    spaceDialog.answer = 2;
    EXPECT_EQ(destination->VerifyFreeSpace(), GoesOn(false));
    ASSERT_EQ(spaceDialog.shown.size(), 1u);
    const std::vector<DiskSpaceRow> expected{{"C:", "12 K", "4 K", "8 K"}, {"D:", "12 K", "4 K", "8 K"}};
    ASSERT_EQ(spaceDialog.shown[0].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(spaceDialog.shown[0][i].Drive, expected[i].Drive);
        EXPECT_EQ(spaceDialog.shown[0][i].SpaceRequired, expected[i].SpaceRequired);
        EXPECT_EQ(spaceDialog.shown[0][i].SpaceAvailable, expected[i].SpaceAvailable);
        EXPECT_EQ(spaceDialog.shown[0][i].SpaceNeeded, expected[i].SpaceNeeded);
    }
    EXPECT_FALSE(run.SpaceDialogAccepted);

    Tally();
    spaceDialog.answer = kDialogInstallNow;
    EXPECT_EQ(destination->VerifyFreeSpace(), GoesOn(true));
    // The count covers both rounds, one dialog each.
    EXPECT_EQ(spaceDialog.shown.size(), 2u);  // D: is short too, but nobody is asked again
    EXPECT_TRUE(run.SpaceDialogAccepted);
}

TEST_F(SetupRunFixture, DriveQueriesReportFailureAsMinusOne) {
    // Asking about another drive must leave the current drive as it was, after a failure as well
    // as after a success.
    const char before = drives->CurrentDrive();
    EXPECT_EQ(destination->DriveAllocUnit("Q:\\APPS"), -1);
    EXPECT_EQ(destination->DriveFreeSpace("q"), -1);
    ASSERT_EQ(ui.boxes.shown.size(), 2u);
    // Only the end of the text is compared, since a description of the error comes before it. The
    // drive is named by its letter as typed plus a colon: "Q:\APPS" gives Q: and "q" gives q:.
    EXPECT_TRUE(Box(0).text.ends_with("\n\nError determining allocation unit for drive Q:")) << Box(0).text;
    EXPECT_TRUE(Box(1).text.ends_with("\n\nError determining disk space free for drive q:")) << Box(1).text;
    EXPECT_EQ(Box(0).title, "Quantavo Setup");
    EXPECT_EQ(drives->CurrentDrive(), before);

    // 3 GiB is more than a signed 32-bit number can hold, so this also checks that the free space
    // is not cut short.
    SetVolume('C', 8192, 3 * kGiB);
    EXPECT_EQ(destination->DriveAllocUnit("C:\\QUANTAVO\\"), 8192);
    EXPECT_EQ(destination->DriveFreeSpace("C:"), static_cast<std::int64_t>(3 * kGiB));
    EXPECT_EQ(drives->CurrentDrive(), before);
}

class ChooseDirectoryTest : public SetupRunFixture {};

// The question shows the qualified name, with its closing backslash. No gives an empty result, so
// the caller keeps what it had; Yes returns the qualified path.
TEST_F(ChooseDirectoryTest, ANewDestinationIsConfirmedBeforeItIsTaken) {
    ui.boxes.Answer(platform::MessageResult::No);
    EXPECT_EQ(destination->ChooseDirectory("C:\\NEWAPP", PathMode::Destination), std::nullopt);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(Box(0).text,
              "The destination directory:\n\nC:\\NEWAPP\\\n\ndoes not exist.  Do you want "
              "the directory to be created?");
    EXPECT_EQ(Box(0).buttons, MessageButtons::YesNo);
    EXPECT_EQ(Box(0).icon, MessageIcon::Question);

    ui.boxes.Answer(platform::MessageResult::Yes);
    EXPECT_EQ(destination->ChooseDirectory("C:\\NEWAPP", PathMode::Destination), "C:\\NEWAPP\\");
    EXPECT_EQ(ui.pointer, kPointerDefault);
}

TEST_F(ChooseDirectoryTest, TheCurrentDestinationIsTakenWithoutQuestions) {
    EXPECT_EQ(destination->ChooseDirectory("C:\\QUANTAVO", PathMode::Destination), "C:\\QUANTAVO\\");
    EXPECT_TRUE(ui.boxes.shown.empty());
}

TEST_F(ChooseDirectoryTest, ADestinationInsideTheSourceIsRefused) {
    run.Globals.SourceDir = "C:\\SRC\\";
    // The folder is made first so that the question about creating it cannot come up, and the one
    // box shown is the refusal.
    std::filesystem::create_directories(HostFile('C', "SRC/SUB"));
    EXPECT_EQ(destination->ChooseDirectory("C:\\SRC\\SUB", PathMode::Destination), std::nullopt);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_TRUE(
        Box(0).text.ends_with("is in the Setup source files directory.  Please type a "
                              "different directory."));
}

// For a source there is no offer to create the directory: a missing one is refused with a message,
// and the same kind of path is accepted once the folder exists.
TEST_F(ChooseDirectoryTest, ASourceMustExist) {
    EXPECT_EQ(destination->ChooseDirectory("C:\\NODISK", PathMode::Source), std::nullopt);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_TRUE(Box(0).text.starts_with("The directory doesn't exist!\n\n"));
    std::filesystem::create_directories(HostFile('C', "DISK1"));
    EXPECT_EQ(destination->ChooseDirectory("C:\\DISK1", PathMode::Source), "C:\\DISK1\\");
}

}  // namespace
}  // namespace setup
