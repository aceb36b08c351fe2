// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Windows-1252, the character set of the files both programs read and write.
#include <string>
#include <string_view>

namespace platform {

// Every byte has a character: the five bytes Windows-1252 leaves unassigned become the
// C1 controls of the same number, so any file survives a decode/encode round trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters that Windows-1252 cannot hold, and bytes that are not valid UTF-8, are written
// as "?": the file format has no way to keep them.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform
