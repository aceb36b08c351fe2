// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Names the cases of a parameter table after their `name` field, so a failure reads
// `below_absolute_zero` rather than `/3`.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quantavo::testing {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

// A case of a table whose only value is a text.
struct NamedText {
    std::string_view name;
    std::string_view text;
};

}  // namespace quantavo::testing
