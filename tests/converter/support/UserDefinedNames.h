// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The user-defined type names as an editor's save leaves them in the catalogue.
#include <cstddef>
#include <string>

#include "converter/engine/Catalogue.h"

namespace quantavo::testing {

// As the editor's save of `slot` under the name `name` does.
inline void RenameUserDefinedType(Catalogue& catalogue, int slot, const std::string& name) {
    auto names = catalogue.UDTypeNames();
    names.at(static_cast<std::size_t>(slot)) = name;
    catalogue.UserDefinedTypeSaved(slot, names);
}

}  // namespace quantavo::testing
