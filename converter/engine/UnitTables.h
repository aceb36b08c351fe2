// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The sixteen built-in unit tables, compiled in.
#include <span>
#include <string_view>

#include "converter/engine/ConvType.h"

namespace quantavo {

inline constexpr int kConvTypeCount = ConvType::Power + 1;
inline constexpr int kFirstUserDefinedType = ConvType::UserDefined0;
inline constexpr int kUserDefinedTypeCount = ConvType::UserDefined3 - ConvType::UserDefined0 + 1;

constexpr bool IsUserDefinedType(int type) {
    return type >= kFirstUserDefinedType && type < kFirstUserDefinedType + kUserDefinedTypeCount;
}
constexpr bool IsConvType(int type) { return type >= 0 && type < kConvTypeCount; }

// "Linear" ... "Power"; empty for the user-defined slots 15-18 and for indexes out of range.
std::string_view BuiltInTypeName(int type);
// The unit records ("name|factor|abbreviation") of a built-in type in list order; empty for
// user-defined slots and indexes out of range.
std::span<const std::string_view> BuiltInUnitRecords(int type);

}  // namespace quantavo
