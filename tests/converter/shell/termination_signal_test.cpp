// SPDX-License-Identifier: LicenseRef-Quantavo
// Runs the built converter window offscreen and ends it with the signals a desktop without a
// session manager (SIGTERM) or a closed terminal (SIGHUP) sends: it must end as at the end of
// the desktop session, saving the settings when "Save Settings on Exit" is on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quantavo::testing::ReadWholeFile;
using quantavo::testing::WriteWholeFile;

// Whether the process has a handler for `signal` (the SigCgt mask of /proc/PID/status).
bool Catches(pid_t pid, int signal) {
    constexpr std::string_view kCaughtMask = "\nSigCgt:";
    const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t mask = status.find(kCaughtMask);
    if (mask == std::string::npos) {
        return false;
    }
    return (std::stoull(status.substr(mask + kCaughtMask.size()), nullptr, 16) >> (signal - 1) & 1U) != 0;
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

struct SignalCase {
    const char* name;
    std::vector<int> signals;  // sent one after the other
    bool saveOnExit;
};

class TerminationSignal : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override {
        fs::create_directory(windir());
        WriteWholeFile(dir_.path() / "stdin", "");
    }
    [[nodiscard]] fs::path windir() const { return dir_.path() / "windir"; }
    [[nodiscard]] fs::path ini() const { return windir() / "quantavo.ini"; }

    quantavo::testing::TempDirectory dir_{"quantavo-signal"};
};

TEST_P(TerminationSignal, EndsAsTheDesktopSessionDoes) {
    const SignalCase& c = GetParam();
    const std::string before = std::string("[Quantavo]\r\nSaveSettings=") + (c.saveOnExit ? "True" : "False") +
                               "\r\n[Conversions]\r\nLastConvType=3\r\n";
    WriteWholeFile(ini(), before);

    const pid_t pid = quantavo::testing::StartProgram(
        QUANTAVO_PATH, {}, {"QUANTAVO_WINDIR=" + windir().string(), "QT_QPA_PLATFORM=offscreen"}, dir_.path());
    ASSERT_GT(pid, 0);
    // Sent as soon as the handlers are in place: a signal during start-up waits for the window.
    const bool ready = WaitFor([&] { return Catches(pid, SIGTERM) && Catches(pid, SIGHUP); }, 20s);
    for (const int signal : c.signals) kill(pid, signal);
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ready) << "no handlers installed";
    ASSERT_TRUE(ended) << "still running after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "; stderr: " << ReadWholeFile(dir_.path() / "stderr");
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string after = ReadWholeFile(ini());
    if (c.saveOnExit) {
        // The whole set of settings, with what was read back unchanged.
        for (const char* written :
             {"Top=", "Left=", "AOT=False", "AppPath=", "LastConvType=3", "ConvUnitSet19=", "AccFormat=14"}) {
            EXPECT_NE(after.find(written), std::string::npos) << written << " missing in\n" << after;
        }
    } else {
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal,
                         ::testing::Values(SignalCase{"sigterm_saves_the_settings", {SIGTERM}, true},
                                           SignalCase{"sighup_saves_the_settings", {SIGHUP}, true},
                                           SignalCase{"sigterm_without_save_on_exit_writes_nothing", {SIGTERM}, false},
                                           SignalCase{"both_at_once_end_it_once", {SIGTERM, SIGHUP, SIGTERM}, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
