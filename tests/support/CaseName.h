#pragma once
// Names each case of a parameter table by its `name` member, so that a failure reads
// `below_absolute_zero`, not `/3`.
#include <gtest/gtest.h>

#include <string>

namespace quantavo::testing {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace quantavo::testing
