// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The converter's state between events: the current conversion type, the remembered unit
// selections, the unit swap under way and the saved input. Only its named operations change it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "converter/engine/UnitTables.h"

namespace quantavo {

inline constexpr int kFromList = 0;
inline constexpr int kToList = 1;

// A From (kFromList) and a To (kToList) list position.
using UnitPair = std::array<int, 2>;
using RememberedUnitPairs = std::array<UnitPair, kConvTypeCount>;
inline constexpr UnitPair kDefaultUnitPair = {0, 1};

class ConverterState {
public:
    // CurrentConvType: the index 0-19 of the current conversion type; loading a type makes it current.
    [[nodiscard]] int CurrentConvType() const { return currentConvType_; }
    void MakeCurrent(int type) { currentConvType_ = type; }

    // RememberedUnits: for each type, the From and To positions last selected.
    [[nodiscard]] const RememberedUnitPairs& RememberedUnits() const { return rememberedUnits_; }
    // Every selection in a unit list of the current type, the program's own included.
    void RememberSelection(int list, int position) {
        rememberedUnits_[static_cast<std::size_t>(currentConvType_)][static_cast<std::size_t>(list)] = position;
    }
    // The From and To positions selected in the current type's lists: each selection is
    // remembered as it is made.
    [[nodiscard]] UnitPair SelectedUnits() const {
        return rememberedUnits_[static_cast<std::size_t>(currentConvType_)];
    }
    // A pair read from the settings file.
    void RememberUnits(int type, UnitPair pair) { rememberedUnits_[static_cast<std::size_t>(type)] = pair; }

    // SwapInProgress: the next conversion converts the result box, without the input checks.
    [[nodiscard]] bool SwapInProgress() const { return swapInProgress_; }
    // One step of a unit swap: the selection that follows converts the previous result.
    void BeginSwapStep() { swapInProgress_ = true; }
    // A conversion, a converter emptied by a unit change, and the window's load end it.
    void EndSwap() { swapInProgress_ = false; }
    // The clear-on-change rule once both lists have a selection after a unit selection: true
    // converts again; false empties the converter, which ends the swap under way.
    [[nodiscard]] bool ConvertsAfterUnitChange(bool clearOnUnitChange, bool clearOnUnitSwap) {
        const bool converts = clearOnUnitChange ? !clearOnUnitSwap && swapInProgress_
                                                : !clearOnUnitSwap || !swapInProgress_;
        if (!converts) {
            EndSwap();
        }
        return converts;
    }

    // SavedInput and SavedInputType: the input and the type current when the window was last
    // left, or when the calculator handed its value over.
    void SaveInput(std::string text, int type) {
        savedInput_ = std::move(text);
        savedInputType_ = type;
    }
    [[nodiscard]] const std::string& SavedInput() const { return savedInput_; }
    [[nodiscard]] int SavedInputType() const { return savedInputType_; }
    // The saved input when it was saved with `type` current: a change of type discards it.
    [[nodiscard]] std::optional<std::string> SavedInputFor(int type) const {
        return type == savedInputType_ ? std::optional<std::string>(savedInput_) : std::nullopt;
    }

private:
    int currentConvType_ = 0;
    RememberedUnitPairs rememberedUnits_ = [] {
        RememberedUnitPairs pairs;
        pairs.fill(kDefaultUnitPair);
        return pairs;
    }();
    bool swapInProgress_ = false;
    std::string savedInput_;
    int savedInputType_ = -1;
};

}  // namespace quantavo
