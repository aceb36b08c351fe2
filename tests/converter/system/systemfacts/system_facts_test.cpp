// SPDX-License-Identifier: LicenseRef-Quantavo
// This machine's system facts read from files laid out as /proc, /etc and the kernel's tables.
#include "converter/system/SystemFacts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/TestFiles.h"

namespace platform {
namespace {

using quantavo::testing::TempDirectory;
using quantavo::testing::WriteWholeFile;

// Feeds the system-facts reader made-up copies of the kernel's text files and checks the names and
// numbers it draws from them. Tests write files under a temporary root and then ask a reader built
// on that root; a file that was not written is simply absent, which is how some of the failure and
// fallback cases arise. The heap query turns the open-file and thread tables into free
// percentages, and the last test checks that arithmetic alone.
constexpr const char* kX86CpuInfo =
    "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
    "model name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\nfpu\t\t: yes\n"
    "flags\t\t: fpu vme de pse tsc msr\n\nprocessor\t: 1\nmodel name\t: second one\n";
// There is no model name here: the name stands under Processor with a capital P, and the
// lower-case processor line holds only an index.
constexpr const char* kArmCpuInfo =
    "processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: half thumb vfpv3 neon\n"
    "Processor\t: ARMv7 Processor rev 4 (v7l)\n";
constexpr const char* kMemInfo =
    "MemTotal:       16314456 kB\nMemFree:         1000000 kB\n"
    "MemAvailable:   14532000 kB\nBuffers:          200000 kB\n";

class LinuxFacts : public ::testing::Test {
protected:
    void Write(const char* relative, const std::string& text) { WriteWholeFile(root_.path() / relative, text); }
    // Builds a new reader per call, so a test can rewrite a file and ask again without state from
    // an earlier reader.
    LinuxSystemFacts Facts() { return LinuxSystemFacts(root_.path()); }
    // The kernel's tables: 1000 of 100000 open files in use, 500 of 2000 threads.
    void WriteTables() {
        // Files in use are the first number less the second: 1100 - 100 = 1000.
        Write("proc/sys/fs/file-nr", "1100\t100\t100000\n");
        Write("proc/loadavg", "0.10 0.20 0.30 2/500 12345\n");
        Write("proc/sys/kernel/threads-max", "2000\n");
    }
    static SystemHeapInfo Sized() {
        SystemHeapInfo info;
        info.dwSize = 12;
        return info;
    }

private:
    TempDirectory root_{"system-facts"};
};

TEST_F(LinuxFacts, ProcessorAndCoprocessorFromCpuInfo) {
    Write("proc/cpuinfo", kX86CpuInfo);
    EXPECT_EQ(Facts().ProcessorName(), "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
    EXPECT_NE(Facts().GetWinFlags() & WF_80x87, 0U);
    EXPECT_NE(Facts().GetWinFlags() & WF_ENHANCED, 0U);
}

TEST_F(LinuxFacts, ArmProcessorAndFloatingPointFeature) {
    Write("proc/cpuinfo", kArmCpuInfo);
    EXPECT_EQ(Facts().ProcessorName(), "ARMv7 Processor rev 4 (v7l)");
    EXPECT_NE(Facts().GetWinFlags() & WF_80x87, 0U);
}

TEST_F(LinuxFacts, NoCoprocessorWithoutItsFlag) {
    // The flag fpux begins with fpu, so only a whole-word match gives the right answer.
    Write("proc/cpuinfo", "processor\t: 0\nflags\t\t: vme de pse fpux\n");
    EXPECT_EQ(Facts().GetWinFlags() & WF_80x87, 0U);
}

TEST_F(LinuxFacts, FreeMemoryIsWhatIsAvailable) {
    Write("proc/meminfo", kMemInfo);
    EXPECT_EQ(Facts().GetFreeSpace(), 14532000ULL * 1024);
}

TEST_F(LinuxFacts, FreeMemoryFallsBackToMemFreeThenNothing) {
    Write("proc/meminfo", "MemTotal: 100 kB\nMemFree:   64 kB\n");
    EXPECT_EQ(Facts().GetFreeSpace(), 64U * 1024);
    // A value that is not a number counts as no free memory.
    Write("proc/meminfo", "garbage\nMemFree: lots kB\n");
    EXPECT_EQ(Facts().GetFreeSpace(), 0U);
}

TEST_F(LinuxFacts, ResourcesAreTheFreeSharesOfTheFileAndThreadTables) {
    WriteTables();
    SystemHeapInfo info = Sized();
    ASSERT_TRUE(Facts().QuerySystemHeapInfo(info));
    // 1000 of 100000 files is 1% used, and 500 of 2000 threads is 25% used.
    EXPECT_EQ(info.wUserFreePercent, 99);
    EXPECT_EQ(info.wGDIFreePercent, 75);
}

TEST_F(LinuxFacts, AnUnlimitedFileTableIsAllFree) {
    WriteTables();
    // With 1100 in use the free share is just under 100%, and the fraction is cut off, giving 99.
    Write("proc/sys/fs/file-nr", "1100\t0\t9223372036854775807\n");
    SystemHeapInfo info = Sized();
    ASSERT_TRUE(Facts().QuerySystemHeapInfo(info));
    EXPECT_EQ(info.wUserFreePercent, 99);
}

TEST_F(LinuxFacts, HeapQueryFailsOnMissingOrBrokenTables) {
    SystemHeapInfo info = Sized();
    EXPECT_FALSE(Facts().QuerySystemHeapInfo(info)) << "no files";
    WriteTables();
    Write("proc/loadavg", "0.10 0.20 0.30 running 12345\n");
    EXPECT_FALSE(Facts().QuerySystemHeapInfo(info)) << "no thread count";
    // Writes whole tables again, so that the next failure has a single cause.
    WriteTables();
    Write("proc/sys/kernel/threads-max", "0\n");
    EXPECT_FALSE(Facts().QuerySystemHeapInfo(info)) << "an empty table";
    WriteTables();
    SystemHeapInfo unsized;
    EXPECT_FALSE(Facts().QuerySystemHeapInfo(unsized)) << "the record size is not set";
}

TEST_F(LinuxFacts, SystemNameFromOsReleaseAndTheKernel) {
    Write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    const std::string name = Facts().SystemName();
    // rfind from position 0 tests for a prefix; the kernel release that follows differs between
    // machines.
    EXPECT_EQ(name.rfind("Debian GNU/Linux 12 (bookworm), Linux ", 0), 0U) << name;
}

TEST_F(LinuxFacts, SystemNameWithoutOsReleaseIsTheKernel) { EXPECT_EQ(Facts().SystemName().rfind("Linux ", 0), 0U); }

TEST_F(LinuxFacts, VersionWordAllowsTheHeapQuery) {
    // Only the low 16 bits count, read as signed, so a set top bit would make the version negative
    // and fail.
    EXPECT_GE(static_cast<std::int16_t>(Facts().GetVersion()), 0x0310);
}

TEST(FreePercentOf, SharesOfATable) {
    EXPECT_EQ(FreePercent(0, 10), 100);
    EXPECT_EQ(FreePercent(10, 10), 0);
    EXPECT_EQ(FreePercent(11, 10), 0) << "more in use than the table holds";
    EXPECT_EQ(FreePercent(1, 3), 66);
    // This free count times 100 does not fit in 64 bits, so the share cannot come from that plain
    // product.
    EXPECT_EQ(FreePercent(0, std::numeric_limits<std::uint64_t>::max()), 100);
    EXPECT_EQ(FreePercent(0, 0), std::nullopt);
}

}  // namespace
}  // namespace platform
