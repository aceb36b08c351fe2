#include "setup/system/SelfRegister.h"

#include <gtest/gtest.h>

namespace {

using platform::SelfRegisterLibrary;
using platform::SelfRegisterResult;

TEST(SelfRegister, MapsEveryOutcome) {
    struct Case {
        const char* library;
        SelfRegisterResult expected;
    };
    const Case cases[] = {
        {QV_SELFREG_OK, SelfRegisterResult::Success},
        {QV_SELFREG_FAILS, SelfRegisterResult::EntryPointFailed},
        {QV_SELFREG_NO_ENTRY, SelfRegisterResult::NoEntryPoint},
        {QV_SELFREG_DIR "/missing.so", SelfRegisterResult::LoadFailed},
        {__FILE__, SelfRegisterResult::LoadFailed},     // not a library at all
        {"libc.so.6", SelfRegisterResult::LoadFailed},  // a bare name is never looked up
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelfRegisterLibrary(c.library), c.expected) << c.library;
    }
}

}  // namespace
