// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quantavo {

// Trims the whole text, then splits it at every separator; consecutive separators give
// empty fields, an empty text one empty field. Fills `fields` and returns the index of the
// last field.
int SplitFields(std::string_view text, char separator, std::vector<std::string>& fields);

}  // namespace quantavo
