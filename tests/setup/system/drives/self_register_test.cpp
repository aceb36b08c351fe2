// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/system/SelfRegister.h"

#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace {

using platform::SelfRegisterResult;

// Checks which SelfRegisterResult comes back for libraries that register, refuse, lack the entry
// point, crash, hang or cannot be loaded. Each case hands SelfRegisterLibrary a library path and a
// child description: the registrar program, a callback run during the wait, and a time limit. A
// crash while loading and one while registering both map to LoadFailed, whereas a refusal has its
// own result. The hanging library has a separate test, since it needs a short limit.
struct OutcomeCase {
    const char* name;
    const char* library;
    SelfRegisterResult expected;
};

class SelfRegister : public ::testing::TestWithParam<OutcomeCase> {};

// Each library is loaded and called by a child: one that crashes leaves this process alive.
TEST_P(SelfRegister, MapsEveryOutcome) {
    int pumped = 0;
    const platform::SelfRegisterChild child{QV_SELFREG_REGISTRAR, [&] { ++pumped; }, std::chrono::seconds(60)};
    EXPECT_EQ(platform::SelfRegisterLibrary(GetParam().library, child), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, SelfRegister,
    ::testing::Values(OutcomeCase{"Registers", QV_SELFREG_OK, SelfRegisterResult::Success},
                      OutcomeCase{"Refuses", QV_SELFREG_FAILS, SelfRegisterResult::EntryPointFailed},
                      OutcomeCase{"HasNoEntryPoint", QV_SELFREG_NO_ENTRY, SelfRegisterResult::NoEntryPoint},
                      OutcomeCase{"CrashesWhenLoaded", QV_SELFREG_CRASH_LOAD, SelfRegisterResult::LoadFailed},
                      OutcomeCase{"CrashesWhenCalled", QV_SELFREG_CRASH_REGISTER, SelfRegisterResult::LoadFailed},
                      OutcomeCase{"IsMissing", QV_SELFREG_DIR "/missing.so", SelfRegisterResult::LoadFailed},
                      OutcomeCase{"IsNoLibrary", __FILE__, SelfRegisterResult::LoadFailed},
                      OutcomeCase{"IsABareName", "libc.so.6", SelfRegisterResult::LoadFailed}),
    quantavo::testing::CaseName());

TEST(SelfRegisterChild, ACallThatNeverReturnsIsStoppedAtTheLimit) {
    int pumped = 0;
    const platform::SelfRegisterChild child{QV_SELFREG_REGISTRAR, [&] { ++pumped; }, std::chrono::milliseconds(300)};
    EXPECT_EQ(platform::SelfRegisterLibrary(QV_SELFREG_HANGS, child), SelfRegisterResult::Unfinished);
    // At least four callbacks must fit into the 300 ms, so the wait cannot be one long block.
    EXPECT_GT(pumped, 3) << "events run while the child works";
}

TEST(SelfRegisterChild, WithoutARegistrarNothingLoads) {
    // The library is the one that registers successfully above, so the failure can only come from
    // the registrar path.
    EXPECT_EQ(platform::SelfRegisterLibrary(QV_SELFREG_OK, {"/nonexistent/registrar", {}}),
              SelfRegisterResult::LoadFailed);
}

}  // namespace
