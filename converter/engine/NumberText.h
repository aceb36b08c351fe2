#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quantavo {

// The number of a text: optional blanks, optional sign, digits with an optional "." and
// fraction (at least one digit), optional exponent, optional trailing blanks. The nearest
// double, or nothing when the text is not numeric (the empty text is not).
std::optional<double> NumberOfText(std::string_view text);

// The standard text of a number: up to 15 significant digits, no grouping, "." as the
// decimal point, exponent form ("3.085678E+26") for magnitudes too large or small for
// plain notation. This is also the raw result text.
std::string StandardNumberText(double value);

}  // namespace quantavo
