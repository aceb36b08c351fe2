// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/ConverterState.h"

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace quantavo {
namespace {

// Checks how ConverterState decides between converting and emptying after a unit change, and how
// it keeps a unit pair for each conversion type. Each row sets the two clear preferences and
// optionally starts a swap step, then states the decision and whether the swap is still in
// progress afterwards. The preference that counts depends on the swap: with one in progress only S
// decides, otherwise only U does.
struct UnitChangeCase {
    std::string_view name;
    bool clearOnUnitChange;  // U
    bool clearOnUnitSwap;    // S
    bool swapping;           // W
    bool converts;
    bool swappingAfter;
};

class UnitChangeRuleTest : public ::testing::TestWithParam<UnitChangeCase> {};

// Converting keeps a swap step for the conversion to end; emptying ends the swap itself.
TEST_P(UnitChangeRuleTest, ConvertsOrEmptiesByTheClearOnChangePreferences) {
    const UnitChangeCase& c = GetParam();
    ConverterState state;
    if (c.swapping) {
        state.BeginSwapStep();
    }
    // This call can end the swap step, so SwapInProgress is read only after it.
    EXPECT_EQ(state.ConvertsAfterUnitChange(c.clearOnUnitChange, c.clearOnUnitSwap), c.converts);
    EXPECT_EQ(state.SwapInProgress(), c.swappingAfter);
}

// The eight rows are all combinations of U, S and W. With U false and S true, a plain selection
// converts, while a swap empties and leaves no swap in progress.
INSTANTIATE_TEST_SUITE_P(Rows, UnitChangeRuleTest,
                         ::testing::Values(UnitChangeCase{"keep_keep_selection", false, false, false, true, false},
                                           UnitChangeCase{"keep_keep_swap", false, false, true, true, true},
                                           UnitChangeCase{"keep_clear_selection", false, true, false, true, false},
                                           UnitChangeCase{"keep_clear_swap", false, true, true, false, false},
                                           UnitChangeCase{"clear_keep_selection", true, false, false, false, false},
                                           UnitChangeCase{"clear_keep_swap", true, false, true, true, true},
                                           UnitChangeCase{"clear_clear_swap", true, true, true, false, false},
                                           UnitChangeCase{"clear_clear_selection", true, true, false, false, false}),
                         testing::CaseName());

TEST(ConverterStateTest, ASelectionIsRememberedForTheCurrentTypeOnly) {
    ConverterState state;
    state.MakeCurrent(ConvType::Area);
    state.RememberSelection(kToList, 14);
    EXPECT_EQ(state.SelectedUnits(), (UnitPair{0, 14}));
    // Nothing was remembered for Linear, so the default pair shows, while the pair stored for Area
    // must survive the switch.
    state.MakeCurrent(ConvType::Linear);
    EXPECT_EQ(state.SelectedUnits(), kDefaultUnitPair);
    EXPECT_EQ(state.RememberedUnits()[ConvType::Area], (UnitPair{0, 14}));
}

}  // namespace
}  // namespace quantavo
