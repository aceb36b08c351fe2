// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/NumericKeyFilter.h"

namespace quantavo {

namespace {
// Judges one key against the text already in the box: PassesFirstStep sorts out characters by
// kind, then NumericKeyFilter checks leading zero, point and minus, using flags that last between
// calls.
int PositionOf(std::string_view text, char c) {
    const auto at = text.find(c);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool PassesFirstStep(char key, bool temperature) {
    const bool digit = key >= '0' && key <= '9';
    return digit || key == kBackspaceKey || key == '.' || key == kEnterKey || (key == '-' && temperature);
}
}  // namespace

KeyVerdict NumericKeyFilter(char key, std::string_view text, bool temperature, KeyFilterState& state) {
    if (!PassesFirstStep(key, temperature)) {
        return KeyVerdict::DiscardWithBeep;
    }
    if (!temperature && key == '0' && text.empty()) {
        return KeyVerdict::Discard;
    }

    state.pointPosition = PositionOf(text, '.');
    // A deleted point frees the next one; after "1." the position is 2, so pointTyped stays set
    // and another point beeps.
    if (state.pointPosition == 0) {
        state.pointTyped = false;
    }
    if (key == '.') {
        if (state.pointTyped) {
            return KeyVerdict::DiscardWithBeep;
        }
        state.pointTyped = true;
    }

    state.minusPosition = PositionOf(text, '-');
    if (state.minusPosition == 0) {
        state.minusTyped = false;
    }
    if (key == '-') {
        // A minus passes only into an empty box: with "5" there it beeps.
        if (!text.empty() || state.minusTyped) {
            return KeyVerdict::DiscardWithBeep;
        }
        state.minusTyped = true;
    }
    return KeyVerdict::Accept;
}

}  // namespace quantavo
