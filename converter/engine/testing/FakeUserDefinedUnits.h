// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// User-defined types held in memory: each slot's unit records as a test sets them, under the
// name the catalogue gives the slot. Slots nobody filled load as empty types.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "converter/engine/Catalogue.h"

namespace quantavo::testing {

class FakeUserDefinedUnits : public IUserDefinedUnits {
public:
    UnitRecords LoadUserDefinedUnits(int slot, const Catalogue& catalogue) override {
        const auto at = static_cast<std::size_t>(slot);
        return {catalogue.UDTypeNames().at(at), records.at(at)};
    }

    std::array<std::vector<std::string>, kUserDefinedTypeCount> records;
};

}  // namespace quantavo::testing
