// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What a call that may end the run gave back, compared and printed in tests:
// EXPECT_EQ(call, GoesOn(true)) or EXPECT_EQ(call, EndedWith(kExitFatal)). A flow is never
// tested for truth alone: a value of false would pass for a run that goes on.
#include <ostream>
#include <type_traits>

#include <gtest/gtest.h>

#include "setup/engine/SetupUi.h"

namespace setup {

inline void PrintTo(const RunEnd& end, std::ostream* out) { *out << "the end with code " << end.exitCode; }

inline void PrintTo(const tl::unexpected<RunEnd>& end, std::ostream* out) { PrintTo(end.value(), out); }

template <typename T>
void PrintTo(const Flow<T>& flow, std::ostream* out) {
    if (!flow) {
        PrintTo(flow.error(), out);
    } else if constexpr (std::is_void_v<T>) {
        *out << "the run goes on";
    } else {
        *out << "the run goes on with " << ::testing::PrintToString(*flow);
    }
}

template <typename T>
[[nodiscard]] Flow<T> GoesOn(T value) {
    return value;
}

// A flow without a value that went on (expected<void> has no comparison of its own).
struct RunGoesOn {};
[[nodiscard]] inline RunGoesOn GoesOn() { return {}; }
[[nodiscard]] inline bool operator==(const Flow<>& flow, RunGoesOn) { return flow.has_value(); }
inline void PrintTo(RunGoesOn, std::ostream* out) { *out << "the run goes on"; }

[[nodiscard]] inline tl::unexpected<RunEnd> EndedWith(int exitCode) { return Ended(RunEnd{exitCode}); }

}  // namespace setup
