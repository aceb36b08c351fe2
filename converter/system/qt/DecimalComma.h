// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Number texts inside the programs and in their files always use "." as the decimal point.
// Where the user's locale writes decimals with a comma, the comma the user types or pastes is
// that point; in every other locale a comma stays a comma.
#include <QString>

namespace platform {

// Whether the locale in effect (the user's, unless a program sets another) writes "12,5".
bool LocaleWritesDecimalComma();

// The text with every comma as "." in such a locale; unchanged in any other.
QString WithDecimalPoint(const QString& text);

}  // namespace platform
