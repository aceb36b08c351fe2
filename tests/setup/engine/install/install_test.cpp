// SPDX-License-Identifier: LicenseRef-Quantavo
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <ctime>
#include <deque>
#include <chrono>
#include <functional>

#include "setup/system/VersionInstall.h"
#include "setup/engine/Install.h"
#include "tests/setup/support/SetupRunFixture.h"
#include "tests/setup/support/FlowOutcomes.h"

namespace setup {
using namespace quantavo::testing;
namespace {

using platform::MessageButtons;
using platform::MessageIcon;
namespace fs = std::filesystem;

// Checks an Installer on drive letters that stand for host folders: single files, whole [Files]
// sections, files split over disks, the join file, directories and version stamps. A test lays out
// files, writes a list, queues the user's answers in ui.boxes, and then runs the installer, which
// takes the answers in order. What happened is read from the boxes shown, the files on the host,
// this recorder of the installer's callbacks, and run, whose Copy part carries state from one file
// to the next. Build decides whether copies go through the real version installer or one that
// answers from a script.
class RecordingHost : public IInstallHost {
public:
    // Kept in call order, so a test can see that a file joined from several pieces is announced
    // once, under its destination path, and that a file kept as current is announced too.
    void ShowDestinationFile(const std::string& path) override { files.push_back(path); }
    void ShowProgress(double fraction) override { progress.push_back(fraction); }
    // With no hook set the flow goes on. A hook may return an ended flow, as when the user cancels
    // during a copy, and the installer has to pass that end up to its caller.
    Flow<> ProcessEvents() override {
        ++eventRounds;
        return onEvents ? onEvents() : Flow<>();
    }
    // The count goes up before the hook runs. The hook may change the contents of A:, so the next
    // disk is in place by the time the prompt that follows is answered.
    void Beep() override {
        ++beeps;
        if (onBeep) {
            onBeep();
        }
    }
    // Counted because an RPCREG.DAT entry leads to this call and not to a copied file.
    Flow<> WriteRpcRegData() override {
        ++rpcDataWrites;
        return {};
    }
    // Lets each new folder go ahead, so a folder that cannot be made in these tests fails for a
    // reason on the drive itself.
    platform::Result<> BeforeNewFolder(const std::string&) override { return {}; }

    std::vector<std::string> files;
    std::vector<double> progress;
    int eventRounds = 0;
    std::function<Flow<>()> onEvents;  // what the user does while events run
    int beeps = 0;
    int rpcDataWrites = 0;
    std::function<void()> onBeep;  // a disk prompt is coming: the test may change disks
};

// Answers VerInstallFile from a script and records the flags of every call.
class ScriptedInstaller : public platform::IVersionInstaller {
public:
    // The names and paths are ignored and nothing is written, so tests with this installer look at
    // flags, boxes and records. Once the script has run out the answer is 0, which means success;
    // a test therefore lists the failures and may leave out the success after them. tempName is
    // set on each call and is empty unless tempToReport was filled.
    std::uint32_t VerInstallFile(std::uint32_t flags, std::string_view, std::string_view, std::string_view,
                                 std::string_view, std::string_view, std::string& tempName, std::size_t) override {
        flags_.push_back(flags);
        tempName = tempToReport;
        if (results.empty()) {
            return 0;
        }
        const std::uint32_t result = results.front();
        results.pop_front();
        return result;
    }
    // Notes how many installs had been done at the time of the request. The exchange hands out a
    // scripted failure once and clears it, so a later request succeeds.
    std::optional<platform::SyncFailure> MakeInstallsDurable() override {
        durableAfter.push_back(flags_.size());
        return std::exchange(syncFailure, std::nullopt);
    }
    // The view is copied into a string because the characters behind it need not outlive the call.
    void NoteNewDirectory(std::string_view directory) override { newDirectories.emplace_back(directory); }
    std::vector<std::string> newDirectories;
    // Taken from the front, one for each call; an empty queue answers 0.
    std::deque<std::uint32_t> results;
    std::vector<std::uint32_t> flags_;
    std::string tempToReport;
    std::vector<std::size_t> durableAfter;  // the installs done at each request to make them durable
    std::optional<platform::SyncFailure> syncFailure;
};

// A test that calls Rebuild calls Build after it, so that the installer is made from the new list
// and drives and not from the ones before.
class InstallTest : public SetupRunFixture {
protected:
    // TempDir ends in a backslash because the join file's name is put straight after it: "Q:\" in
    // a later test gives "Q:\QSJNTEMP.CCT". The folder itself has to exist on the host, or no join
    // file could be created in it.
    InstallTest() {
        run.TempDir = "C:\\TEMP\\";
        fs::create_directories(HostFile('C', "TEMP"));
        Build();
    }

    // An installer over the drive map as it stands, real or scripted.
    void Build(platform::IVersionInstaller* custom = nullptr, BufferSizer sizer = HeapBufferSizer(),
               KernelCopier kernelCopier = CopyFileRange()) {
        // Made even when a custom installer is passed, so realInstaller is set after each Build. A
        // copy observer belongs to this object and is lost with it; a test must set its observer
        // after its last Build.
        realInstaller = std::make_unique<platform::VersionInstaller>(*drives);
        installer = std::make_unique<Installer>(run, *list, *drives, custom ? *custom : *realInstaller, ui, host,
                                                std::move(sizer), std::move(kernelCopier));
    }

    // Expects the section to run to its end. A file that was skipped or ignored still counts as
    // going on, so tests of such files also look at the boxes or the drive.
    void InstallFiles() { EXPECT_EQ(TallyAndInstall(), GoesOn()); }

    // Runs an installation that the user ends, then cleans up as the driver's EndSetup does.
    int InstallFilesUntilEnded() {
        // Returns the exit code the flow ended with, or 0 when the installation went through
        // without being ended.
        const auto installed = TallyAndInstall();
        if (installed) {
            return 0;
        }
        // Tests that look for a left join file or temporary copy after an ended run see the drive
        // as it is after this call, not as InstallSection alone left it.
        DiscardInstallLeftovers(run, *drives);
        return installed.error().exitCode;
    }

    // The tally has to come first: progress is reported as a share of run.TotalSpace, which the
    // tally fills. If the tally itself is ended, the end is passed on and no file is touched.
    Flow<> TallyAndInstall() {
        destination->StartSpaceTally();
        if (auto tallied = destination->TallySpaceNeeded(*list, "Files"); !tallied) {
            return tallied;
        }
        return installer->InstallSection("Files");
    }

    // Sets both file times to noon of the given local day. std::tm counts years from 1900 and
    // months from 0, so 1998, 6, 1 becomes 98, 5, 1; tm_isdst of -1 lets mktime work out whether
    // summer time applies. Noon matters to tests that list a time of day for the same date.
    static void SetLocalDate(const fs::path& file, int year, int month, int day) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        const std::time_t when = std::mktime(&local);
        const utimbuf times{when, when};
        ASSERT_EQ(::utime(file.c_str(), &times), 0);
    }

    // A destination file listed as older than the one on the disks.
    static void WriteOldFile(const fs::path& path) {
        // The text is 12 bytes long, which is also the size some lists give for BIG.DAT. There the
        // sizes agree, and the 1990 date is what makes this file older than the listed 1/1/97.
        WriteWholeFile(path, "old contents");
        SetLocalDate(path, 1990, 1, 1);
    }

    // What this run has joined so far, read from its own join file.
    [[nodiscard]] std::string JoinContents() const {
        // Reads through the run's own descriptor, so the result does not depend on what stands
        // under the join file's name. pread leaves the file offset alone, so looking does not
        // disturb later appends. A failed read gives an empty string and a short one is cut to the
        // bytes that came.
        std::string content(run.Copy.JoinFile.Written(), '\0');
        const ssize_t got = ::pread(run.Copy.JoinFile.Descriptor(), content.data(), content.size(), 0);
        content.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return content;
    }

    // Comparing the whole list, and not just one box, also shows that no further box came up.
    [[nodiscard]] std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.boxes.shown) {
            texts.push_back(box.text);
        }
        return texts;
    }

    RecordingHost host;
    std::unique_ptr<platform::VersionInstaller> realInstaller;
    std::unique_ptr<Installer> installer;
};

// ---- Installer results and their reactions ----

class InstallResultTest : public InstallTest {
protected:
    // The base constructor has already built an installer over the real one; this Build replaces
    // it with the scripted one. SRC.DAT must be on A:, because a missing source is asked about
    // before the version installer is called at all.
    InstallResultTest() {
        WriteWholeFile(HostFile('A', "SRC.DAT"), "new");
        Build(&scripted);
    }
    // Installs one file without a list or a tally. The flow carries true when the file was
    // installed or a newer one kept, false when it was skipped, and an end when the user aborts.
    Flow<bool> InstallSource() {
        return installer->InstallOneFile("A:\\", "C:\\QUANTAVO\\", "SRC.DAT", "DEST.DAT", false);
    }
    ScriptedInstaller scripted;
};

TEST_F(InstallResultTest, RecoverableFailuresOfferAbortRetryIgnore) {
    struct Case {
        std::uint32_t bits;
        std::string reason;
    };
    // Two rows carry a second bit to show which one decides the text: VifTempFile beside
    // VifFileInUse changes nothing in the message, and VifWriteProtected is reported ahead of
    // VifCannotRename.
    const Case cases[] = {
        {platform::VifWriteProtected, "The destination file is write protected."},
        {platform::VifFileInUse | platform::VifTempFile,
         "The destination file in in-use.  Please ensure that all other applications are closed."},
        {platform::VifOutOfSpace, "Out of space on destination drive C:"},
        {platform::VifAccessViolation, "An access violation occurred while copying the file."},
        {platform::VifSharingViolation, "A sharing violation occurred while copying the file."},
        {platform::VifOutOfMemory, "Out of memory trying to copy the file."},
        {platform::VifWriteProtected | platform::VifCannotRename, "The destination file is write protected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ui.boxes.Reset();
        scripted.flags_.clear();
        // One failure, then success. Retry has to call the installer again for the same file,
        // which gives two calls, one box and a result of true.
        scripted.results = {c.bits, 0};
        ui.boxes.Answer(platform::MessageResult::Retry);
        EXPECT_EQ(InstallSource(), GoesOn(true));
        EXPECT_EQ(scripted.flags_.size(), 2u);
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(Box(0).text, "C:\\QUANTAVO\\DEST.DAT\n\n" + c.reason);
        EXPECT_EQ(Box(0).buttons, MessageButtons::AbortRetryIgnore);
        EXPECT_EQ(Box(0).defaultButton, 2);
        EXPECT_EQ(Box(0).icon, MessageIcon::Exclamation);
        EXPECT_EQ(Box(0).title, "Quantavo Setup");
    }
}

TEST_F(InstallResultTest, FileErrorsAreReportedAndTheFileSkipped) {
    struct Case {
        std::uint32_t bits;
        std::string reason;
    };
    const Case cases[] = {
        {platform::VifCannotCreate, "Cannot create temporary file."},
        {platform::VifCannotDelete, "Cannot delete existing destination file."},
        {platform::VifCannotRename | platform::VifTempFile, "Cannot rename temporary file."},
        {platform::VifCannotReadSource, "Cannot read source file."},
        {platform::VifCannotReadDest, "Cannot read destination file attributes."},
        {platform::VifBufferTooSmall, "Internal copy error."},
        {platform::VifCannotDeleteCurrent, "Internal copy error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ui.boxes.Reset();
        scripted.flags_.clear();
        // A single result is enough to catch a wrong retry: a second call would find the script
        // empty, answer 0 and count as a success, and the test expects false after exactly one
        // call.
        scripted.results = {c.bits};
        EXPECT_EQ(InstallSource(), GoesOn(false));
        EXPECT_EQ(scripted.flags_.size(), 1u);
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(Box(0).text, c.reason + "  The file could not be installed.");
        EXPECT_EQ(Box(0).buttons, MessageButtons::OK);
        EXPECT_EQ(Box(0).title, "Quantavo Setup");
    }
}

// The section's files are made durable once, after the last of them, before setup can
// report success.
TEST_F(InstallResultTest, TheInstalledFilesAreMadeDurableAtTheEndOfTheSection) {
    WriteWholeFile(HostFile('A', "TWO.DAT"), "two");
    WriteList({"1,,SRC.DAT,ONE.DAT,C:\\QUANTAVO,,,1/1/97,3", "1,,TWO.DAT,TWO.DAT,C:\\QUANTAVO,,,1/1/97,3"});
    InstallFiles();
    EXPECT_EQ(scripted.flags_.size(), 2u);
    // One entry with the value 2 means one request, made after both installs. A request after each
    // file would give 1 and 2.
    EXPECT_EQ(scripted.durableAfter, (std::vector<std::size_t>{2}));
}

// A file that could not be made durable may be lost at the next power cut: the run says which
// and ends without success.
TEST_F(InstallResultTest, AFileThatCouldNotBeMadeDurableEndsSetupUnsuccessfully) {
    WriteList({"1,,SRC.DAT,ONE.DAT,C:\\QUANTAVO,,,1/1/97,3"});
    // Both the copy and its result are fine here; the failure comes from the request at the end of
    // the section. It still ends setup with kExitFatal, and the message names the file the
    // installer reported.
    scripted.syncFailure = platform::SyncFailure{"C:\\QUANTAVO\\ONE.DAT", std::make_error_code(std::errc::io_error)};
    EXPECT_EQ(InstallFilesUntilEnded(), kExitFatal);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(Box(0).text,
              "Device I/O error\n\nCould not write to the file named:\nC:\\QUANTAVO\\ONE.DAT\n\n"
              "Please verify that the destination drive has enough disk space.");
    EXPECT_EQ(Box(0).icon, MessageIcon::Exclamation);
    EXPECT_EQ(Box(0).title, "Quantavo Setup");
}

TEST_F(InstallResultTest, ANewerDestinationIsKeptWithoutAWord) {
    // VifSourceOld decides even with an error bit beside it: nothing needed to be written, so a
    // protected destination is no problem. The result is true, which lets a kept file go on to
    // registration.
    scripted.results = {platform::VifSourceOld | platform::VifWriteProtected};
    EXPECT_EQ(InstallSource(), GoesOn(true));
    EXPECT_TRUE(ui.boxes.shown.empty());
}

TEST_F(InstallResultTest, AMismatchIsInstalledByForce) {
    // The first call goes without flags and is refused for a mismatch; the second forces the
    // install. No box is involved, as the flags recorded below show the whole exchange.
    scripted.results = {platform::VifDiffType | platform::VifMismatch, 0};
    EXPECT_EQ(InstallSource(), GoesOn(true));
    EXPECT_EQ(scripted.flags_, (std::vector<std::uint32_t>{0, platform::VIFF_FORCEINSTALL}));

    // Refused again under force, it is an error rather than a loop.
    scripted.flags_.clear();
    // Both calls are refused. If the installer went on forcing, the third call would find the
    // script empty and succeed, giving three calls and true in place of two calls and false.
    scripted.results = {platform::VifDiffLang, platform::VifDiffLang};
    EXPECT_EQ(InstallSource(), GoesOn(false));
    EXPECT_EQ(scripted.flags_.size(), 2u);
    EXPECT_EQ(ui.boxes.Last().text, "Internal copy error.  The file could not be installed.");
}

TEST_F(InstallResultTest, OnlyTheFirstIgnoreIsQuestioned) {
    // The first failure is answered Ignore, and No to the question that follows, so the file is
    // tried again. The second failure is answered Ignore and the file is skipped without a
    // question. That makes three boxes, message, question, message, from two calls, and leaves the
    // third result unused.
    scripted.results = {platform::VifFileInUse, platform::VifFileInUse, platform::VifFileInUse};
    ui.boxes.Answer(platform::MessageResult::Ignore);
    ui.boxes.Answer(platform::MessageResult::No);  // not ignored after all: try again
    ui.boxes.Answer(platform::MessageResult::Ignore);
    EXPECT_EQ(InstallSource(), GoesOn(false));
    ASSERT_EQ(ui.boxes.shown.size(), 3u);
    const std::string message =
        "C:\\QUANTAVO\\DEST.DAT\n\nThe destination file in in-use.  Please ensure that all other "
        "applications are closed.";
    EXPECT_EQ(Box(1).text, message +
                               "\n\nIf you ignore a copy error, the file will not be copied.  The "
                               "application may not function properly as a result.  Do you "
                               "want to ignore the error?");
    EXPECT_EQ(Box(1).buttons, MessageButtons::YesNo);
    EXPECT_EQ(Box(1).defaultButton, 2);
    EXPECT_EQ(Box(1).icon, MessageIcon::Question);
    EXPECT_EQ(Box(2).text, message);  // the second Ignore skips at once
    // Set by the question having been asked, even though the user answered No to it.
    EXPECT_TRUE(run.Copy.IgnoreWarned);

    // A further file in the same run: the warning mark is kept in run.Copy, so its first Ignore
    // skips at once and a single box is shown.
    ui.boxes.Reset();
    scripted.results = {platform::VifWriteProtected};
    ui.boxes.Answer(platform::MessageResult::Ignore);
    EXPECT_EQ(InstallSource(), GoesOn(false));
    EXPECT_EQ(ui.boxes.shown.size(), 1u);
}

TEST_F(InstallResultTest, AbortEndsSetupUnlessTheUserTakesItBack) {
    scripted.results = {platform::VifWriteProtected, platform::VifWriteProtected};
    // The first request to end setup is declined, so the first Abort leads to another try at the
    // same file. That try fails as well, and the second Abort ends the flow with kExitAbort. Both
    // requests are recorded.
    ui.DeclineNextExit();
    ui.boxes.Answer(platform::MessageResult::Abort);
    ui.boxes.Answer(platform::MessageResult::Abort);
    EXPECT_EQ(InstallSource(), EndedWith(kExitAbort));
    EXPECT_EQ(ui.endRequests, (std::vector<int>{kExitAbort, kExitAbort}));
    EXPECT_EQ(ui.boxes.shown.size(), 2u);
}

TEST_F(InstallResultTest, ALeftTemporaryCopyIsDeleted) {
    WriteWholeFile(HostFile('C', "QUANTAVO/~VIF0001.TMP"), "partial");
    scripted.tempToReport = "C:\\QUANTAVO\\~VIF0001.TMP";
    // VifTempFile says that a copy was left under the reported name. The installer has to delete
    // that file itself, and clears LastTempFile so that the run no longer names a file that is
    // gone.
    scripted.results = {platform::VifTempFile | platform::VifCannotRename};
    EXPECT_EQ(InstallSource(), GoesOn(false));
    EXPECT_FALSE(fs::exists(HostFile('C', "QUANTAVO/~VIF0001.TMP")));
    EXPECT_EQ(run.Copy.LastTempFile, "");
}

TEST_F(InstallResultTest, AMissingSourceCanBeIgnored) {
    ui.boxes.Answer(platform::MessageResult::Retry);
    // Unlike the Ignore of a copy error, this one is not questioned: the two boxes are the same
    // message shown before and after the Retry. The version installer is not reached, so no flags
    // are recorded.
    ui.boxes.Answer(platform::MessageResult::Ignore);
    EXPECT_EQ(installer->InstallOneFile("A:\\", "C:\\QUANTAVO\\", "GONE.DAT", "GONE.DAT", false), GoesOn(false));
    ASSERT_EQ(ui.boxes.shown.size(), 2u);
    EXPECT_EQ(Box(0).text, "Could not open the file named:\n\nA:\\GONE.DAT");
    EXPECT_EQ(Box(0).title, "Setup Message");
    EXPECT_EQ(Box(0).buttons, MessageButtons::AbortRetryIgnore);
    EXPECT_TRUE(scripted.flags_.empty());
}

TEST_F(InstallResultTest, TheBtrieveTransactionFileIsRemembered) {
    // The name is matched whatever its case and remembered in upper case, together with the
    // destination directory.
    EXPECT_EQ(installer->InstallOneFile("A:\\", "C:\\BTI\\", "SRC.DAT", "btrieve.trn", false), GoesOn(true));
    EXPECT_EQ(run.Copy.BtrieveTrnPath, "C:\\BTI\\BTRIEVE.TRN");
}

// ---- Whole sections on the real installer ----

TEST_F(InstallTest, NoVersionsOnEitherSideTheDatesDecide) {
    // "listed" and "before" are both 6 bytes, the listed size, so size plays no part. OLDER.TXT is
    // listed for 10:00 on 6/1/98 and the destination is from noon that day, so it is kept.
    // NEWER.TXT is listed for the next day and replaces it. FRESH.TXT has no file in its place, so
    // its 1990 date does not matter.
    WriteWholeFile(HostFile('A', "OLDER.TXT"), "listed");
    WriteWholeFile(HostFile('A', "NEWER.TXT"), "listed");
    WriteWholeFile(HostFile('A', "FRESH.TXT"), "listed");
    WriteWholeFile(HostFile('C', "QUANTAVO/OLDER.TXT"), "before");
    WriteWholeFile(HostFile('C', "QUANTAVO/NEWER.TXT"), "before");
    SetLocalDate(HostFile('C', "QUANTAVO/OLDER.TXT"), 1998, 6, 1);
    SetLocalDate(HostFile('C', "QUANTAVO/NEWER.TXT"), 1998, 6, 1);
    WriteList({
        "1,,OLDER.TXT,OLDER.TXT,C:\\QUANTAVO,,,6/1/98 10:00,6",
        "1,,NEWER.TXT,NEWER.TXT,C:\\QUANTAVO,,,6/2/98,6",
        "1,,FRESH.TXT,FRESH.TXT,C:\\QUANTAVO,,,1/1/90,6",
    });
    InstallFiles();
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/OLDER.TXT")), "before");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/NEWER.TXT")), "listed");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/FRESH.TXT")), "listed");
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(host.files, (std::vector<std::string>{"C:\\QUANTAVO\\OLDER.TXT", "C:\\QUANTAVO\\NEWER.TXT",
                                                    "C:\\QUANTAVO\\FRESH.TXT"}));
}

// A destination seen free is taken as free only while nothing could have come in between: one
// that appears while a missing source is asked for is replaced as any file standing there is,
// its backup kept and the replacement recorded.
TEST_F(InstallTest, ADestinationThatAppearsWhileTheSourceIsAskedForIsBackedUp) {
    WriteList({"1,,LATE.TXT,README.TXT,C:\\QUANTAVO,,,1/1/97,6"});
    ui.boxes.Answer(platform::MessageResult::Retry);
    // Runs while the first box is up, after the installer has already looked for both files.
    // Source and destination appear together, so the Retry finds the source and has to look at the
    // destination again. Taking it as still free would overwrite README.TXT with no backup.
    ui.boxes.onShow = [this](const platform::MessageRequest&) {
        WriteWholeFile(HostFile('A', "LATE.TXT"), "listed");
        WriteOldFile(HostFile('C', "QUANTAVO/README.TXT"));
    };
    InstallFiles();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/README.TXT")), "listed");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/.README.TXT.qsbak")), "old contents");
    EXPECT_EQ(run.Copy.Record.Replaced, std::vector<std::string>{"C:\\QUANTAVO\\README.TXT"});
}

// What a power cut leaves, an empty or short file with the source's date or version, is
// never taken for the listed file: a rerun makes it whole.
TEST_F(InstallTest, ADestinationOfAnotherSizeIsNeverCurrent) {
    // EMPTIED.TXT is listed with 6 bytes and has 0, so it is replaced in spite of its 2020 date.
    // SHORT.VBR is listed with 18 bytes and has 14, so the same version 2.0.1 does not save it.
    // WHOLE.TXT has its 6 bytes and the later date, and is kept.
    WriteWholeFile(HostFile('A', "EMPTIED.TXT"), "listed");
    WriteWholeFile(HostFile('A', "SHORT.VBR"), "Version=2.0.1\nrest");
    WriteWholeFile(HostFile('A', "WHOLE.TXT"), "listed");
    WriteWholeFile(HostFile('C', "QUANTAVO/EMPTIED.TXT"), "");
    WriteWholeFile(HostFile('C', "QUANTAVO/SHORT.VBR"), "Version=2.0.1\n");
    WriteWholeFile(HostFile('C', "QUANTAVO/WHOLE.TXT"), "before");
    for (const char* name : {"QUANTAVO/EMPTIED.TXT", "QUANTAVO/WHOLE.TXT"}) {
        SetLocalDate(HostFile('C', name), 2020, 1, 1);
    }
    // The number in a Remote key is that of the file's line: SHORT.VBR is the second entry, so its
    // data stands in Remote2, although it is the first remote component.
    WriteList(
        {
            "1,,EMPTIED.TXT,EMPTIED.TXT,C:\\QUANTAVO,,,6/1/98,6",
            "1,,SHORT.VBR,SHORT.VBR,C:\\QUANTAVO,$(REMOTE),,6/1/98,18,2.0.1",
            "1,,WHOLE.TXT,WHOLE.TXT,C:\\QUANTAVO,,,6/1/98,6",
        },
        {"Remote2=host1,ncacn_ip_tcp,2"});
    InstallFiles();
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/EMPTIED.TXT")), "listed");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/SHORT.VBR")), "Version=2.0.1\nrest");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/WHOLE.TXT")), "before");
}

TEST_F(InstallTest, ANewerDestinationIsKeptAndStillRegistered) {
    WriteWholeFile(HostFile('A', "SERVER.VBR"), "Version=1.5.0\n");
    WriteWholeFile(HostFile('A', "LATER.VBR"), "Version=3.0.0\n");
    // Version 2.0.1 is higher than the listed 1.5, so this file is kept although its 37 bytes are
    // not the listed 30. LATER.VBR has the same 2.0.1 against a listed 3.0 and is replaced.
    WriteWholeFile(HostFile('C', "QUANTAVO/SERVER.VBR"), "AppDescription=Units\r\nVersion=2.0.1\r\n");
    WriteWholeFile(HostFile('C', "QUANTAVO/LATER.VBR"), "Version=2.0.1\r\n");
    WriteList({"1,,SERVER.VBR,SERVER.VBR,C:\\QUANTAVO,$(REMOTE),,1/1/97,30,1.5",
               "1,,LATER.VBR,LATER.VBR,C:\\QUANTAVO,$(REMOTE),,1/1/97,30,3.0"},
              {"Remote1=host1,ncacn_ip_tcp,2", "Remote2=,ncalrpc,0"});
    InstallFiles();
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/SERVER.VBR")), "AppDescription=Units\r\nVersion=2.0.1\r\n");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/LATER.VBR")), "Version=3.0.0\n");
    ASSERT_EQ(run.Copy.RegistrationQueue.size(), 2u);
    // The kept file is queued like an installed one, in list order, with the address, protocol and
    // authentication level from Remote1. Without this entry a component already on the drive would
    // go unregistered.
    const RegistrationEntry& kept = run.Copy.RegistrationQueue[0];
    EXPECT_EQ(kept.FilePath, "C:\\QUANTAVO\\SERVER.VBR");
    EXPECT_EQ(kept.RegisterAs, "$(REMOTE)");
    EXPECT_EQ(kept.NetworkAddress, "host1");
    EXPECT_EQ(kept.NetworkProtocol, "ncacn_ip_tcp");
    EXPECT_EQ(kept.AuthLevel, 2);
    // The empty first field of Remote2 keeps its place: the address is empty and the protocol is
    // still read from the second field.
    EXPECT_EQ(run.Copy.RegistrationQueue[1].NetworkAddress, "");
    EXPECT_EQ(run.Copy.RegistrationQueue[1].NetworkProtocol, "ncalrpc");
}

TEST_F(InstallTest, ARemoteComponentWithoutItsRemoteKeyEndsSetup) {
    WriteWholeFile(HostFile('A', "SERVER.VBR"), "Version=1.0.0\n");
    WriteList({"1,,SERVER.VBR,SERVER.VBR,C:\\QUANTAVO,$(REMOTE),,1/1/97,30"});
    // No choice to go on is offered: the missing key ends setup. The message works out the key's
    // name from the entry's place, so the first file is said to need Remote1.
    EXPECT_EQ(InstallFilesUntilEnded(), kExitFatal);
    ASSERT_FALSE(ui.boxes.shown.empty());
    EXPECT_EQ(ui.boxes.Last().text,
              "Error: 'SETUP.LST' contains no information on how to register the remote component "
              "'SERVER.VBR'.  This information should have been found in a 'Remote1' key in SETUP.LST");
}

TEST_F(InstallTest, RegistrationRequestsAreQueuedForInstalledFilesOnly) {
    for (const char* name : {"A.DLL", "B.EXE", "C.DAT", "D.DAT"}) {
        WriteWholeFile(HostFile('A', name), name);
    }
    // The registration field is treated in three ways. A macro is queued as it is written, C.REG
    // without a path is taken to lie in the file's destination directory, and W:\REG\D.REG already
    // has a path and stays as it is.
    WriteList({
        "1,,A.DLL,A.DLL,C:\\QUANTAVO,$(DLLSelfRegister),,1/1/97,5",
        "1,,B.EXE,B.EXE,C:\\QUANTAVO\\BIN,$(EXESELFREGISTER),,1/1/97,5",
        "1,,C.DAT,C.DAT,C:\\QUANTAVO,C.REG,,1/1/97,5",
        "1,,D.DAT,D.DAT,C:\\QUANTAVO,W:\\REG\\D.REG,,1/1/97,5",
        "1,,MISSING.DAT,MISSING.DAT,C:\\QUANTAVO,M.REG,,1/1/97,5",
    });
    ui.boxes.Answer(platform::MessageResult::Ignore);  // MISSING.DAT is not on the disk
    InstallFiles();
    // Just the path and the registration field are compared, as none of these entries is a remote
    // component. MISSING.DAT was ignored, so it must not appear.
    std::vector<std::pair<std::string, std::string>> queued;
    for (const RegistrationEntry& entry : run.Copy.RegistrationQueue) {
        queued.emplace_back(entry.FilePath, entry.RegisterAs);
    }
    EXPECT_EQ(queued, (std::vector<std::pair<std::string, std::string>>{
                          {"C:\\QUANTAVO\\A.DLL", "$(DLLSelfRegister)"},
                          {"C:\\QUANTAVO\\BIN\\B.EXE", "$(EXESELFREGISTER)"},
                          {"C:\\QUANTAVO\\C.DAT", "C:\\QUANTAVO\\C.REG"},
                          {"C:\\QUANTAVO\\D.DAT", "W:\\REG\\D.REG"},
                      }));
}

TEST_F(InstallTest, AFailedFileDoesNotSkipTheNextEntryOfTheSameName) {
    WriteWholeFile(HostFile('A', "README.TXT"), "readme");
    // The second field of the first entry is empty, so the file is not split and the next line is
    // no continuation of it, although both install README.TXT. The failure in C:\ONE must not pass
    // over the file for C:\TWO.
    WriteList({"1,,GONE.TXT,README.TXT,C:\\ONE,,,1/1/97,6", "1,,README.TXT,README.TXT,C:\\TWO,,,1/1/97,6"});
    ui.boxes.Answer(platform::MessageResult::Ignore);
    InstallFiles();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Could not open the file named:\n\nA:\\GONE.TXT"}));
    EXPECT_FALSE(fs::exists(HostFile('C', "ONE/README.TXT")));
    EXPECT_EQ(ReadWholeFile(HostFile('C', "TWO/README.TXT")), "readme");
}

TEST_F(InstallTest, ProgressFollowsTheRoundedSizesAndNamedFilesAreNoted) {
    // With 1024-byte units the listed 3000, 100 and 1000 bytes round up to 3072, 1024 and 1024,
    // together 5120. Build comes after the change of volume, before anything is tallied.
    SetVolume('C', 1024, kGiB);
    Build();
    WriteWholeFile(HostFile('A', "QUANTAVO.EXE"), "exe");
    WriteWholeFile(HostFile('A', "HELP.HLP"), "hlp");
    // Lower case here and upper case in the list: the names have to match all the same for
    // AppExeDir to be noted.
    run.AppExe = "quantavo.exe";
    WriteList({
        "1,,QUANTAVO.EXE,QUANTAVO.EXE,C:\\QUANTAVO\\BIN,,,1/1/97,3000",
        "1,,RPCREG.DAT,RPCREG.DAT,C:\\QUANTAVO,,,1/1/97,100",
        "1,,HELP.HLP,HELP.HLP,C:\\QUANTAVO,,,1/1/97,1000",
    });
    InstallFiles();
    EXPECT_EQ(run.TotalSpace, 3072 + 1024 + 1024);
    // Both sums have to use the same rounding, or the last progress report would not come out at
    // 1.0. RPCREG.DAT adds its 1024 too, although its data is written by the host and no file is
    // copied.
    EXPECT_EQ(run.Copy.CopiedSpace, run.TotalSpace);
    ASSERT_EQ(host.progress.size(), 3u);
    EXPECT_DOUBLE_EQ(host.progress[0], 3072.0 / 5120.0);
    EXPECT_DOUBLE_EQ(host.progress[1], 4096.0 / 5120.0);
    EXPECT_DOUBLE_EQ(host.progress[2], 1.0);
    EXPECT_EQ(host.eventRounds, 3);
    EXPECT_EQ(run.Copy.AppExeDir, "C:\\QUANTAVO\\BIN\\");
    EXPECT_EQ(host.rpcDataWrites, 1);
    EXPECT_FALSE(fs::exists(HostFile('C', "QUANTAVO/RPCREG.DAT")));
}

// ---- Disks ----

class DisksTest : public InstallTest {
protected:
    // Disk n is a folder of its own; "inserting" it copies it into A:'s folder.
    fs::path Disk(int number) { return map.Root() / ("disk" + std::to_string(number)); }
    // A: is emptied first, so pieces of the disk before cannot be found by mistake. The disk's
    // folder must exist, since fs::copy throws when its source is missing.
    void Insert(int number) {
        for (const auto& item : fs::directory_iterator(map.HostDirectory('A'))) {
            fs::remove_all(item.path());
        }
        fs::copy(Disk(number), map.HostDirectory('A'), fs::copy_options::recursive);
        inserted = number;
    }
    // Each beep moves on by one disk, whatever disk the prompt asks for, so a test using it lists
    // its disks in rising order without gaps.
    void InsertNextDiskOnBeep() {
        host.onBeep = [this] { Insert(inserted + 1); };
    }
    [[nodiscard]] std::string Prompt(int disk) const {
        return "Please insert the disk labeled:\n'Disk " + std::to_string(disk) + "' into drive A:";
    }
    // The number of the disk whose files are in A:, 0 before the first Insert.
    int inserted = 0;
};

TEST_F(DisksTest, ASplitFileIsJoinedAcrossThreeDisksAndReplacesTheOldOneWhole) {
    WriteWholeFile(Disk(1) / "BIG.1", "first-");
    WriteWholeFile(Disk(2) / "BIG.2", "second-");
    WriteWholeFile(Disk(3) / "BIG.3", "third");
    WriteWholeFile(Disk(3) / "AFTER.TXT", "after");
    WriteOldFile(HostFile('C', "QUANTAVO/BIG.DAT"));
    Insert(1);
    InsertNextDiskOnBeep();
    // An x in the second field says that more pieces follow; the last piece leaves it empty. The
    // three pieces have 6, 7 and 5 bytes, the 18 listed on the first line, which alone carries the
    // destination and the date. AFTER.TXT is on disk 3, already in the drive by then, so there are
    // two prompts and not three.
    WriteList({
        "1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,18",
        "2,x,BIG.2,BIG.DAT",
        "3,,BIG.3,BIG.DAT",
        "3,,AFTER.TXT,AFTER.TXT,C:\\QUANTAVO,,,1/1/97,5",
    });
    InstallFiles();
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/BIG.DAT")), "first-second-third");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/AFTER.TXT")), "after");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Prompt(2), Prompt(3)}));
    EXPECT_EQ(Box(0).title, "Setup Message");
    EXPECT_EQ(Box(0).buttons, MessageButtons::OKCancel);
    EXPECT_EQ(host.beeps, 2);
    EXPECT_EQ(run.Copy.CurrentDisk, 3);
    EXPECT_FALSE(fs::exists(HostFile('C', "TEMP/QSJNTEMP.CCT")));
    EXPECT_FALSE(run.Copy.JoinFile.IsOpen());
    EXPECT_EQ(host.files, (std::vector<std::string>{"C:\\QUANTAVO\\BIG.DAT", "C:\\QUANTAVO\\AFTER.TXT"}));
}

TEST_F(DisksTest, DiskFoldersSideBySideOnAFixedDriveAreFoundWithoutAsking) {
    // The host folders are in lower case and SourceDir is in upper case, so the search for disk2
    // beside disk1 has to ignore case.
    const auto dist = map.Map('D') / "DIST";
    WriteWholeFile(dist / "disk1" / "BIG.1", "first-");
    WriteWholeFile(dist / "disk2" / "BIG.2", "second");
    WriteWholeFile(dist / "disk2" / "AFTER.TXT", "after");
    // D: was mapped after the fixture was set up, so the drives and then the installer are made
    // anew to know of it.
    Rebuild();
    Build();
    run.Globals.SourceDir = "D:\\DIST\\DISK1\\";
    WriteList({
        "1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,12",
        "2,,BIG.2,BIG.DAT",
        "2,,AFTER.TXT,AFTER.TXT,C:\\QUANTAVO,,,1/1/97,5",
    });
    // Read and execute for the group but nothing for others is unlike what a newly made file would
    // get, so finding it on BIG.DAT shows that it was carried over from the first piece. It is set
    // before the installation, which reads it.
    fs::permissions(dist / "disk1" / "BIG.1", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    InstallFiles();
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/BIG.DAT")), "first-second");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/AFTER.TXT")), "after");
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(fs::status(HostFile('C', "QUANTAVO/BIG.DAT")).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
        << "a joined file keeps its first piece's permissions";
}

TEST(SourceDirOfDiskTest, OnlyAFolderNamedForItsDiskHasSiblings) {
    quantavo::testing::TempDriveMap map;
    fs::create_directories(map.Map('D') / "DIST" / "Disk2");
    const auto drives = map.MakePlatform();
    // The number at the end of the folder's name is changed to the disk's, and the folder must
    // exist: Disk2 is found whatever its case, while for disk 3 the directory comes back
    // unchanged. DIST and DISKETTE carry no disk number, and the root of A: has no folder name to
    // change, so these come back unchanged too.
    EXPECT_EQ(setup::SourceDirOfDisk(*drives, "D:\\DIST\\DISK1\\", 2), "D:\\DIST\\DISK2\\");
    EXPECT_EQ(setup::SourceDirOfDisk(*drives, "D:\\DIST\\DISK1\\", 3), "D:\\DIST\\DISK1\\") << "no such disk";
    EXPECT_EQ(setup::SourceDirOfDisk(*drives, "D:\\DIST\\", 2), "D:\\DIST\\");
    EXPECT_EQ(setup::SourceDirOfDisk(*drives, "D:\\DISKETTE\\", 2), "D:\\DISKETTE\\");
    EXPECT_EQ(setup::SourceDirOfDisk(*drives, "A:\\", 2), "A:\\");
}

// Continuations may stop after their names or carry every field; either way they are
// pieces of one file, counted once and joined whole.
struct ContinuationCase {
    const char* name;
    std::vector<std::string> lines;
    // Found by GoogleTest through the argument's type, so a failing case is reported by its name
    // and not as raw bytes.
    friend void PrintTo(const ContinuationCase& c, std::ostream* out) { *out << c.name; }
};

class ContinuationTest : public InstallTest, public ::testing::WithParamInterface<ContinuationCase> {};

TEST_P(ContinuationTest, PiecesAreJoinedWhateverFieldsTheyCarry) {
    WriteWholeFile(HostFile('A', "BIG.1"), "first-");
    WriteWholeFile(HostFile('A', "BIG.2"), "second-");
    WriteWholeFile(HostFile('A', "BIG.3"), "third");
    WriteWholeFile(HostFile('A', "AFTER.TXT"), "after");
    WriteOldFile(HostFile('C', "QUANTAVO/BIG.DAT"));
    std::vector<std::string> lines = GetParam().lines;
    lines.push_back("1,,AFTER.TXT,AFTER.TXT,C:\\QUANTAVO,,,1/1/97,5");
    WriteList(lines);
    InstallFiles();
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/BIG.DAT")), "first-second-third");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/AFTER.TXT")), "after");
    EXPECT_TRUE(ui.boxes.shown.empty());
    // The 18 bytes of BIG.DAT take one 4096-byte unit and AFTER.TXT another. Counting each full
    // continuation as a file of its own would give four units. LargestSplitSize likewise takes the
    // split file once, at its rounded size.
    EXPECT_EQ(run.TotalSpace, 4096 + 4096);
    EXPECT_EQ(run.LargestSplitSize, 4096);
    EXPECT_EQ(host.files, (std::vector<std::string>{"C:\\QUANTAVO\\BIG.DAT", "C:\\QUANTAVO\\AFTER.TXT"}));
}

// The third piece of the mixed case writes its directory in lower case with a closing backslash.
// It is still the same destination, so the comparison must not depend on spelling.
INSTANTIATE_TEST_SUITE_P(
    Lists, ContinuationTest,
    ::testing::Values(
        ContinuationCase{"short",
                         {"1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,18", "1,x,BIG.2,BIG.DAT", "1,,BIG.3,BIG.DAT"}},
        ContinuationCase{"full",
                         {"1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,18", "1,x,BIG.2,BIG.DAT,C:\\QUANTAVO,,,1/1/97,18",
                          "1,,BIG.3,BIG.DAT,C:\\QUANTAVO,,,1/1/97,18"}},
        ContinuationCase{"mixed",
                         {"1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,18", "1,x,BIG.2,BIG.DAT",
                          "1,,BIG.3,BIG.DAT,c:\\quantavo\\,,,1/1/97,18"}}),
    [](const ::testing::TestParamInfo<ContinuationCase>& info) { return std::string(info.param.name); });

// A failed first piece passes over its full continuations too: none of them starts a file
// of its own over the good one.
TEST_F(DisksTest, AFailedFirstPieceSkipsFullContinuations) {
    // Pieces 2 and 3 are on the disk while BIG.1 is missing. If one of them were taken as a file
    // of its own, BIG.DAT would no longer hold its old contents.
    WriteWholeFile(HostFile('A', "BIG.2"), "second-");
    WriteWholeFile(HostFile('A', "BIG.3"), "third");
    WriteOldFile(HostFile('C', "QUANTAVO/BIG.DAT"));
    WriteList({
        "1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,12",
        "1,x,BIG.2,BIG.DAT,C:\\QUANTAVO,,,1/1/97,12",
        "1,,BIG.3,BIG.DAT,C:\\QUANTAVO,,,1/1/97,12",
    });
    ui.boxes.Answer(platform::MessageResult::Ignore);
    InstallFiles();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Could not open the file named:\n\nA:\\BIG.1"}));
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/BIG.DAT")), "old contents");
    EXPECT_FALSE(fs::exists(HostFile('C', "TEMP/QSJNTEMP.CCT")));
}

TEST_F(DisksTest, AFailedFirstPieceSkipsTheRestWithoutAskingForDisks) {
    WriteWholeFile(Disk(1) / "OTHER.TXT", "other");
    WriteWholeFile(Disk(2) / "BIG.2", "second-");
    WriteWholeFile(Disk(3) / "BIG.3", "third");
    WriteOldFile(HostFile('C', "QUANTAVO/BIG.DAT"));
    Insert(1);
    // Any prompt would swap disk 1 out of A:, and OTHER.TXT, which comes last in the list but lies
    // on disk 1, could not be found. Its arrival and the count of no beeps show that the skipped
    // pieces asked for nothing.
    InsertNextDiskOnBeep();
    WriteList({
        "1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,12",
        "2,x,BIG.2,BIG.DAT",
        "3,,BIG.3,BIG.DAT",
        "1,,OTHER.TXT,OTHER.TXT,C:\\QUANTAVO,,,1/1/97,5",
    });
    ui.boxes.Answer(platform::MessageResult::Ignore);
    InstallFiles();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Could not open the file named:\n\nA:\\BIG.1"}));
    EXPECT_EQ(host.beeps, 0);
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/BIG.DAT")), "old contents");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/OTHER.TXT")), "other");
    EXPECT_FALSE(fs::exists(HostFile('C', "TEMP/QSJNTEMP.CCT")));
}

TEST_F(DisksTest, CancellingMidwayLeavesTheOldFileAndNoJoinFile) {
    WriteWholeFile(Disk(1) / "BIG.1", "first-");
    WriteWholeFile(Disk(2) / "BIG.2", "second");
    WriteOldFile(HostFile('C', "QUANTAVO/BIG.DAT"));
    Insert(1);
    WriteList({"1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,12", "2,,BIG.2,BIG.DAT"});
    // The first Cancel asks to end setup and is declined, so the same prompt for disk 2 comes up
    // again; the second Cancel ends the run. By then the first piece is already in the join file,
    // which has to be closed and removed while BIG.DAT is still untouched.
    ui.DeclineNextExit();
    ui.boxes.Answer(platform::MessageResult::Cancel);  // exit taken back: asked again
    ui.boxes.Answer(platform::MessageResult::Cancel);
    EXPECT_EQ(InstallFilesUntilEnded(), kExitUserCancel);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Prompt(2), Prompt(2)}));
    EXPECT_EQ(ui.endRequests, (std::vector<int>{kExitUserCancel, kExitUserCancel}));
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/BIG.DAT")), "old contents");
    EXPECT_FALSE(fs::exists(HostFile('C', "TEMP/QSJNTEMP.CCT")));
    EXPECT_FALSE(run.Copy.JoinFile.IsOpen());
}

TEST_F(DisksTest, AFixedDiskSourceIsNeverPrompted) {
    run.Globals.SourceDir = "C:\\SRC\\";
    WriteWholeFile(HostFile('C', "SRC/TWO.TXT"), "two");
    // The entries name disks 2 and 3, but a fixed drive has no disk to change. The missing file is
    // therefore reported as one that cannot be opened, and CurrentDisk still follows the list to
    // 3.
    WriteList({"2,,TWO.TXT,TWO.TXT,C:\\QUANTAVO,,,1/1/97,3", "3,,GONE.TXT,GONE.TXT,C:\\QUANTAVO,,,1/1/97,3"});
    ui.boxes.Answer(platform::MessageResult::Ignore);
    InstallFiles();
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/TWO.TXT")), "two");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Could not open the file named:\n\nC:\\SRC\\GONE.TXT"}));
    EXPECT_EQ(host.beeps, 0);
    EXPECT_EQ(run.Copy.SourceDriveType, 3);
    EXPECT_EQ(run.Copy.CurrentDisk, 3);
}

TEST_F(DisksTest, EveryLocalDriveThatIsNotFixedAsksForTheDisk) {
    for (const platform::DriveType type : {platform::DriveType::Removable, platform::DriveType::CdRom}) {
        SCOPED_TRACE(static_cast<int>(type));
        map.Map('D', type);
        Rebuild();
        Build();
        ui.boxes.Reset();
        // Cleared so that the second pass finds and records the type of its own drive instead of
        // using the one noted in the first.
        run.Copy.SourceDriveType = 0;
        run.Globals.SourceDir = "D:\\";
        WriteList({"2,,TWO.TXT,TWO.TXT,C:\\QUANTAVO,,,1/1/97,3"});
        ui.boxes.Answer(platform::MessageResult::Cancel);
        EXPECT_EQ(InstallFilesUntilEnded(), kExitUserCancel);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please insert the disk labeled:\n'Disk 2' into drive D:"}));
        EXPECT_EQ(run.Copy.SourceDriveType, static_cast<int>(type));
    }
}

TEST_F(DisksTest, ANetworkSourceAsksForTheConnection) {
    // A network path has no disk to insert, so the prompt names the whole source directory, even
    // for an entry on disk 1. It beeps once like a disk prompt, and Cancel ends setup with the
    // same exit code.
    run.Globals.SourceDir = "\\\\SERVER\\SHARE\\";
    WriteList({"1,,ONE.TXT,ONE.TXT,C:\\QUANTAVO,,,1/1/97,3"});
    ui.boxes.Answer(platform::MessageResult::Cancel);
    EXPECT_EQ(InstallFilesUntilEnded(), kExitUserCancel);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please check the connection to drive \\\\SERVER\\SHARE\\"}));
    EXPECT_EQ(Box(0).icon, MessageIcon::Exclamation);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(run.Copy.SourceDriveType, 4);
}

// ---- Joining and directories ----

// What the kernel will not copy goes through the buffer, from where the kernel stopped.
TEST_F(InstallTest, PiecesAreAppendedInSmallerChunksWhenMemoryIsShort) {
    std::string piece(100000, '\0');
    for (std::size_t i = 0; i < piece.size(); ++i) {
        // The letters repeat every 26 bytes, and 1000, where the kernel copy stops, is no multiple
        // of 26. Going on from a wrong offset would shift the pattern and show in the comparison.
        piece[i] = static_cast<char>('a' + i % 26);
    }
    WriteWholeFile(HostFile('A', "PIECE.1"), piece);
    // Copies the first 1000 bytes of each piece, then gives up as across file systems.
    const KernelCopier kernelCopy = CopyFileRange();
    const KernelCopier giveUpAfterAStart = [kernelCopy](int from, std::uint64_t fromOffset, int to,
                                                        std::uint64_t toOffset, std::size_t) -> long {
        // The offset is that of the source, so each piece starts with a kernel copy of 1000 bytes
        // and fails on the next call. The rest, from byte 1000 on, has to come through the buffer.
        if (fromOffset > 0) {
            errno = EXDEV;
            return -1;
        }
        return kernelCopy(from, fromOffset, to, toOffset, 1000);
    };
    std::vector<std::size_t> asked;
    // Makes a sizer that notes each size asked for and refuses those above the limit. asked is
    // shared by reference between the sizers of both builds, which is why it is cleared before the
    // second.
    const auto limitedTo = [&asked](std::size_t limit) {
        return [&asked, limit](std::vector<std::byte>& buffer, std::size_t bytes) {
            asked.push_back(bytes);
            if (bytes > limit) {
                return false;
            }
            buffer.resize(bytes);
            return true;
        };
    };
    // With room for 20000 bytes, 64512 and its half 32256 are refused and the next half, 16128, is
    // granted.
    Build(nullptr, limitedTo(20000), giveUpAfterAStart);
    ASSERT_EQ(installer->OpenJoinFile(), GoesOn(true));
    EXPECT_EQ(installer->AppendPiece("A:\\PIECE.1"), GoesOn(true));
    EXPECT_EQ(installer->AppendPiece("A:\\PIECE.1"), GoesOn(true));
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 200000 bytes.
    EXPECT_TRUE(JoinContents() == piece + piece);
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(std::vector<std::size_t>(asked.begin(), asked.begin() + 3),
              (std::vector<std::size_t>{64512, 32256, 16128}));

    asked.clear();
    Build(nullptr, limitedTo(3000), giveUpAfterAStart);
    ASSERT_EQ(installer->OpenJoinFile(), GoesOn(true));
    // No size is granted under this limit, so the user is asked. Ignore gives up the piece: the
    // result is false, but the flow goes on.
    ui.boxes.Answer(platform::MessageResult::Ignore);
    EXPECT_EQ(installer->AppendPiece("A:\\PIECE.1"), GoesOn(false));
    EXPECT_EQ(asked, (std::vector<std::size_t>{64512, 32256, 16128, 8064}));  // 4032 is too small
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_TRUE(Box(0).text.ends_with("\n\nOut of memory trying to copy the file.\nA:\\PIECE.1")) << Box(0).text;
    EXPECT_EQ(Box(0).title, "Setup Message");
}

TEST_F(InstallTest, AnOldJoinFileOrALinkInItsPlaceIsNeitherFollowedNorWritten) {
    WriteWholeFile(HostFile('C', "VICTIM.TXT"), "keep me");
    // The link stands where the join file would be made. Opening that name for writing would
    // follow the link and overwrite VICTIM.TXT.
    fs::create_symlink(HostFile('C', "VICTIM.TXT"), HostFile('C', "TEMP/QSJNTEMP.CCT"));
    WriteWholeFile(HostFile('A', "PIECE.1"), "piece");
    ASSERT_EQ(installer->OpenJoinFile(), GoesOn(true));
    EXPECT_EQ(installer->AppendPiece("A:\\PIECE.1"), GoesOn(true));
    EXPECT_EQ(JoinContents(), "piece");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "VICTIM.TXT")), "keep me");
}

// Two runs sharing a temporary folder (two users, or two setups at once) each join into a
// file of their own; a file of the well-known name that belongs to someone else is neither
// written nor in the way, and stays.
TEST_F(DisksTest, RunsSharingATemporaryFolderJoinTheirOwnFiles) {
    const fs::path foreign = HostFile('C', "TEMP/QSJNTEMP.CCT");
    WriteWholeFile(foreign, "someone else's");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0) << "the tests run as root";
    WriteWholeFile(HostFile('A', "ONE.1"), "one-");
    WriteWholeFile(HostFile('A', "ONE.2"), "first");
    WriteWholeFile(HostFile('A', "TWO.1"), "two-");
    WriteWholeFile(HostFile('A', "TWO.2"), "second");
    WriteList({"1,x,ONE.1,ONE.DAT,C:\\FIRST,,,1/1/97,9", "1,,ONE.2,ONE.DAT"});
    environment["TMP"] = "C:\\TEMP";
    Rebuild();
    // The second run reads its own list and installs while the first appends its first piece.
    SetupRun other;
    other.Globals = run.Globals;
    other.TempDir = "C:\\TEMP\\";
    const fs::path otherList = map.WindowsDirectory() / "OTHER.LST";
    WriteWholeFile(otherList,
                   "[Files]\r\nFile1=1,x,TWO.1,TWO.DAT,C:\\SECOND,,,1/1/97,10\r\nFile2=1,,TWO.2,TWO.DAT\r\n");
    // The second run has its own list, run state and version installer, and shares the drives, the
    // boxes and the temporary folder, which is where the two could get in each other's way.
    SetupList secondList(profiles, otherList, other.Globals, *driveTypes, *destination, ui);
    platform::VersionInstaller secondInstaller(*drives);
    Installer second(other, secondList, *drives, secondInstaller, ui, host);
    bool secondDone = false;
    const KernelCopier kernelCopy = CopyFileRange();
    Build(nullptr, HeapBufferSizer(),
          [&](int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::size_t bytes) -> long {
              // Called when the first run is about to copy its first piece, so its join file is
              // already open while the whole second installation runs and cleans up. The mark is
              // set before that installation, so it is started once.
              if (!secondDone) {
                  secondDone = true;
                  EXPECT_EQ(second.InstallSection("Files"), GoesOn());
              }
              return kernelCopy(from, fromOffset, to, toOffset, bytes);
          });
    InstallFiles();
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(ReadWholeFile(HostFile('C', "FIRST/ONE.DAT")), "one-first");
    EXPECT_EQ(ReadWholeFile(HostFile('C', "SECOND/TWO.DAT")), "two-second");
    EXPECT_EQ(ReadWholeFile(foreign), "someone else's");
    EXPECT_TRUE(ui.boxes.shown.empty());
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(HostFile('C', "TEMP"))) {
        left.push_back(item.path().filename().string());
    }
    // The foreign file alone is left, so both runs have removed their own join files and nothing
    // else.
    EXPECT_EQ(left, (std::vector<std::string>{"QSJNTEMP.CCT"}));
}

// A pipe or a device named as a piece has no contents to join: it is a piece that does
// not open, never an empty one.
TEST_F(InstallTest, OnlyPlainFilesArePieces) {
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here: a piece opened without care would hang the run.
    ASSERT_EQ(::mkfifo(HostFile('A', "PIPE.2").c_str(), 0644), 0);
    // The link is followed to a device that can be read without end, so reading this piece to its
    // end would not finish. The check has to be made on what the name leads to, not on the link.
    fs::create_symlink("/dev/zero", HostFile('A', "ZERO.2"));
    WriteWholeFile(HostFile('A', "BIG.1"), "first-");
    for (const char* piece : {"PIPE.2", "ZERO.2"}) {
        SCOPED_TRACE(piece);
        ui.boxes.Reset();
        WriteOldFile(HostFile('C', "QUANTAVO/BIG.DAT"));
        WriteList({"1,x,BIG.1,BIG.DAT,C:\\QUANTAVO,,,1/1/97,12", std::string("1,,") + piece + ",BIG.DAT"});
        Rebuild();  // a run reads its list once
        Build();
        ui.boxes.Answer(platform::MessageResult::Ignore);
        InstallFiles();
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        // The first piece has been joined by now, and the second is the one reported. Ignoring it
        // gives up the whole file, so the old BIG.DAT stays and is not replaced by the first piece
        // alone.
        EXPECT_TRUE(Box(0).text.ends_with(std::string("Could not open the file named:\nA:\\") + piece)) << Box(0).text;
        EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/BIG.DAT")), "old contents");
    }
}

TEST_F(InstallTest, AJoinFileThatCannotBeCreatedCanBeIgnored) {
    // This test maps no drive Q:, so the join file cannot be created there. Ignore makes
    // OpenJoinFile return false without ending setup.
    run.TempDir = "Q:\\";
    Build();
    ui.boxes.Answer(platform::MessageResult::Ignore);
    EXPECT_EQ(installer->OpenJoinFile(), GoesOn(false));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(Box(0).text,
              "Could not create the file named:\n\nQ:\\QSJNTEMP.CCT\n\nPlease verify that "
              "destination drive is not write protected.");
}

TEST_F(InstallTest, DirectoriesAreMadeLevelByLevel) {
    EXPECT_EQ(installer->EnsureDirectory("C:\\ONE\\TWO\\THREE"), GoesOn(true));
    EXPECT_TRUE(fs::is_directory(HostFile('C', "ONE/TWO/THREE")));
    // The first two levels are there already, and that counts as success. A closing backslash is
    // accepted as well as none.
    EXPECT_TRUE(installer->CreateDirectoryChain("C:\\ONE\\TWO\\"));
    // Making directories must leave the drive's current directory as it was, since paths without a
    // directory are resolved against it.
    EXPECT_EQ(drives->CurrentDirectory('C'), "C:\\");

    // A file stands where the first level should be, so SUB cannot be made under it. The message
    // names the whole path asked for and not the level that failed.
    WriteWholeFile(HostFile('C', "BLOCK"), "a file in the way");
    ui.boxes.Answer(platform::MessageResult::Ignore);
    EXPECT_EQ(installer->EnsureDirectory("C:\\BLOCK\\SUB\\"), GoesOn(false));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(Box(0).text, "Could not create directory:\nC:\\BLOCK\\SUB\\");
    EXPECT_EQ(Box(0).buttons, MessageButtons::AbortRetryIgnore);
}

// A power cut after the run said it was complete must not lose a folder it made: every
// directory made is handed to the installer, whose sync makes its parent's entry durable,
// and the run's record keeps it.
TEST_F(InstallResultTest, EveryDirectoryMadeIsRecordedAndMadeDurable) {
    // ONE exists beforehand, so it is not recorded as made by the run. TWO and THREE are, parent
    // before child, and the second call for the same path adds nothing.
    fs::create_directories(HostFile('C', "ONE"));
    EXPECT_EQ(installer->EnsureDirectory("C:\\ONE\\TWO\\THREE"), GoesOn(true));
    EXPECT_EQ(installer->EnsureDirectory("C:\\ONE\\TWO\\THREE"), GoesOn(true));
    const std::vector<std::string> made{"C:\\ONE\\TWO", "C:\\ONE\\TWO\\THREE"};
    EXPECT_EQ(scripted.newDirectories, made);
    EXPECT_EQ(run.Copy.Record.NewDirectories, made);
    ASSERT_EQ(InstallSource(), GoesOn(true));
    // InstallOneFile makes the missing destination directory itself, and that one goes through the
    // same recording.
    EXPECT_EQ(scripted.newDirectories.back(), "C:\\QUANTAVO");
    EXPECT_EQ(run.Copy.Record.Installed, std::vector<std::string>{"C:\\QUANTAVO\\DEST.DAT"});
}

// A source cut short while it is copied is not installed: the message says so, and the run's
// record keeps the file as given up, so the run cannot end in success.
TEST_F(InstallTest, ASourceCutShortDuringItsCopyIsRecordedAsNotInstalled) {
    WriteWholeFile(HostFile('A', "DATA.BIN"), std::string(20u << 20, 'n'));  // more than one chunk
    WriteWholeFile(HostFile('A', "OTHER.TXT"), "other");
    // The observer is called while the copy is under way and cuts the source to 1000 bytes;
    // returning 0 lets the copy go on. The file is larger than one chunk so that there is still
    // something to read after the cut, and that read finds less than the 20971520 bytes expected.
    realInstaller->SetCopyObserver([&](std::uint64_t, std::uint64_t) {
        fs::resize_file(HostFile('A', "DATA.BIN"), 1000);
        return 0;
    });
    WriteList(
        {"1,,DATA.BIN,DATA.BIN,C:\\QUANTAVO,,,1/1/97,20971520", "1,,OTHER.TXT,OTHER.TXT,C:\\QUANTAVO,,,1/1/97,5"});
    InstallFiles();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(Box(0).text, "Cannot read source file.  The file could not be installed.");
    EXPECT_FALSE(fs::exists(HostFile('C', "QUANTAVO/DATA.BIN")));
    EXPECT_EQ(run.Copy.Record.NotInstalled, std::vector<std::string>{"C:\\QUANTAVO\\DATA.BIN"});
    // The failed file does not stop the section: the next entry is installed and recorded, while
    // DATA.BIN stands under NotInstalled alone.
    EXPECT_EQ(run.Copy.Record.Installed, std::vector<std::string>{"C:\\QUANTAVO\\OTHER.TXT"});
}

TEST_F(InstallTest, AnInterruptedCopyLeavesTheOldFileAsItWas) {
    WriteWholeFile(HostFile('A', "DATA.BIN"), std::string(300000, 'n'));
    WriteOldFile(HostFile('C', "QUANTAVO/DATA.BIN"));
    // An error number from the observer stops the copy, where 0 would let it go on.
    realInstaller->SetCopyObserver([](std::uint64_t, std::uint64_t) { return ECANCELED; });
    WriteList({"1,,DATA.BIN,DATA.BIN,C:\\QUANTAVO,,,1/1/97,300000"});
    InstallFiles();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_TRUE(Box(0).text.ends_with("  The file could not be installed.")) << Box(0).text;
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/DATA.BIN")), "old contents");
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(HostFile('C', "QUANTAVO"))) {
        left.push_back(item.path().filename().string());
    }
    // One name is left: neither the partial copy nor a backup of the old file stays behind after a
    // copy that did not finish.
    EXPECT_EQ(left, (std::vector<std::string>{"DATA.BIN"}));
}

// Setup ended from inside a copy (the copy dialog's Cancel, say) leaves no temporary copy.
// Without a temporary folder no join file was ever made: a file of that name wherever the
// drive's current directory is stays the user's.
TEST_F(InstallTest, WithoutATemporaryFolderNoJoinFileNameIsRemoved) {
    fs::create_directories(HostFile('C', "WORK"));
    WriteWholeFile(HostFile('C', "WORK/QSJNTEMP.CCT"), "the user's");
    // With C:\WORK as the current directory, an empty TempDir followed by the join file's name
    // would lead to exactly this file. Cleaning up must therefore do nothing about a join file
    // when TempDir is empty.
    ASSERT_TRUE(drives->SetCurrentDrive('C'));
    ASSERT_TRUE(drives->ChangeDirectory("C:\\WORK"));
    run.TempDir.clear();
    DiscardInstallLeftovers(run, *drives);
    EXPECT_EQ(ReadWholeFile(HostFile('C', "WORK/QSJNTEMP.CCT")), "the user's");
}

TEST_F(InstallTest, SetupEndedDuringACopyLeavesNoTemporaryCopy) {
    WriteWholeFile(HostFile('A', "DATA.BIN"), std::string(40u << 20, 'n'));
    WriteOldFile(HostFile('C', "QUANTAVO/DATA.BIN"));
    // An interval of zero lets the host's events run during the copy without any time having to
    // pass first. The 40 MiB source gives the copy enough to do that the end arrives while it is
    // still going on.
    installer->WatchCopies(std::chrono::milliseconds(0));
    // The user cancels from within the events, so the end starts inside the copy and has to come
    // out through the version installer. It must not turn into a copy error with a box, nor ask to
    // end setup a second time.
    host.onEvents = [this] { return ui.EndSetup(kExitUserCancel); };
    WriteList({"1,,DATA.BIN,DATA.BIN,C:\\QUANTAVO,,,1/1/97,41943040"});
    EXPECT_EQ(InstallFilesUntilEnded(), kExitUserCancel);
    EXPECT_EQ(ui.endRequests, std::vector<int>{kExitUserCancel}) << "the copy ended there goes no further";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{}) << "a copy stopped by the end is no failure to ask about";
    EXPECT_EQ(ReadWholeFile(HostFile('C', "QUANTAVO/DATA.BIN")), "old contents");
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(HostFile('C', "QUANTAVO"))) {
        left.push_back(item.path().filename().string());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"DATA.BIN"}));
}

// A link planted as a directory in the destination does not take the writes outside the
// drive's folder: the copy is refused as an access violation and nothing appears outside.
// A link that stays inside the drive is followed as the directory it names.
TEST_F(InstallTest, DirectoryLinksDoNotLeadOutOfTheDrive) {
    const fs::path outside = map.Root() / "outside";
    fs::create_directories(outside);
    fs::create_directories(HostFile('C', "QUANTAVO"));
    fs::create_directories(HostFile('C', "REAL"));
    // The target lies beside the drives' folders, outside that of C:. Writing A.DLL through the
    // link, or making NEW behind it, would leave something in outside, which has to stay empty.
    fs::create_symlink(outside, HostFile('C', "QUANTAVO/LINK"));
    // A relative link, resolved from QUANTAVO, so it leads to REAL on the same drive and C.DLL is
    // installed there.
    fs::create_symlink("../REAL", HostFile('C', "QUANTAVO/ALIAS"));
    WriteWholeFile(HostFile('A', "A.DLL"), "a");
    WriteWholeFile(HostFile('A', "B.DLL"), "b");
    WriteWholeFile(HostFile('A', "C.DLL"), "c");
    WriteList({"1,,A.DLL,A.DLL,C:\\QUANTAVO\\LINK,,,1/1/97,1", "1,,B.DLL,B.DLL,C:\\QUANTAVO\\LINK\\NEW,,,1/1/97,1",
               "1,,C.DLL,C.DLL,C:\\QUANTAVO\\ALIAS,,,1/1/97,1"});
    ui.boxes.Answer(platform::MessageResult::Ignore);  // A.DLL: the first Ignore is questioned
    ui.boxes.Answer(platform::MessageResult::Yes);
    ui.boxes.Answer(platform::MessageResult::Ignore);  // B.DLL: its directory cannot be made
    InstallFiles();
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(ReadWholeFile(HostFile('C', "REAL/C.DLL")), "c");
    ASSERT_GE(ui.boxes.shown.size(), 3u);
    EXPECT_EQ(Box(0).text, "C:\\QUANTAVO\\LINK\\A.DLL\n\nAn access violation occurred while copying the file.");
    // Box 0 is the copy error for A.DLL, box 1 the question about ignoring it, and box 2 the
    // directory that could not be made for B.DLL.
    EXPECT_EQ(Box(2).text, "Could not create directory:\nC:\\QUANTAVO\\LINK\\NEW\\");
}

// ---- Versions ----

TEST(VersionIsNewer, ComparesMajorMinorBuildRevisionInOrder) {
    const auto stamp = [](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        VersionStamp s;
        s.SetFileVersion(a, b, c, d);
        return s;
    };
    struct Case {
        VersionStamp a;
        VersionStamp b;
        bool newer;
    };
    const Case cases[] = {
        {stamp(2, 0, 0, 0), stamp(1, 9, 9, 9), true},     {stamp(1, 9, 9, 9), stamp(2, 0, 0, 0), false},
        {stamp(1, 2, 0, 0), stamp(1, 1, 65535, 0), true}, {stamp(1, 2, 3, 0), stamp(1, 2, 2, 9), true},
        {stamp(1, 2, 3, 5), stamp(1, 2, 3, 4), true},     {stamp(1, 2, 3, 4), stamp(1, 2, 3, 4), false},
        {stamp(40000, 0, 0, 0), stamp(1, 0, 0, 0), true},  // unsigned parts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionIsNewer(c.a, c.b), c.newer)
            << c.a.Major() << '.' << c.a.Minor() << '.' << c.a.Build() << '.' << c.a.Revision();
    }
}

TEST_F(InstallTest, AServerFileGivesMajorMinorAndRevision) {
    struct Case {
        std::string content;
        bool found;
        std::array<int, 4> version;
    };
    const Case cases[] = {
        {"AppDescription=Units\r\nVersion=1.2.3\r\n", true, {1, 2, 0, 3}},
        {"version=4.5\n", true, {4, 5, 0, 0}},
        {"Versions=9\nVersion=2.0.0.7\n", true, {2, 0, 0, 0}},
        {"NoVersion=1.0\n", false, {32767, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteWholeFile(HostFile('C', "SERVER.VBR"), c.content);
        VersionStamp stamp;
        EXPECT_EQ(installer->ReadVersionStamp("C:\\SERVER.VBR", stamp, true), c.found);
        EXPECT_EQ(stamp.Major(), c.version[0]);
        // When no version is found, the major part alone is checked, against 32767; the other
        // parts are left open.
        if (c.found) {
            EXPECT_EQ((std::array<int, 4>{stamp.Major(), stamp.Minor(), stamp.Build(), stamp.Revision()}), c.version);
        }
    }
    VersionStamp none;
    EXPECT_FALSE(installer->ReadVersionStamp("C:\\MISSING.VBR", none, true));
    EXPECT_FALSE(installer->ReadVersionStamp("C:\\SERVER.VBR", none));  // a text file has no block
}

}  // namespace
}  // namespace setup
