// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Small text helpers for matching what the user typed against type and unit names.
#include <cstddef>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace quantavo::cli {

// A value, or why there is none in words for the user: the command line's refusals are its own
// sentences, not a system's error codes.
template <typename T>
using Explained = tl::expected<T, std::string>;

// Removes leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

// Lower-cases ASCII and the Latin-1 letters (so "ÅNGSTRÖM" matches "ångström") into `out`.
// Other characters are copied unchanged.
void FoldCase(std::string_view text, std::string& out);
std::string FoldCase(std::string_view text);

bool EqualsFolded(std::string_view a, std::string_view b);

// A number that spreads the few texts a batch repeats over a small table of recent ones, from
// their length and end letters: cheaper than a hash, and comparing the text settles a slot.
std::size_t SlotOf(std::string_view text);

// The text with every control character (C0, DEL and the UTF-8 encoded C1 range) written as
// "\xHH", so that what a line held reaches a terminal whole (a NUL does not end it) and
// cannot move the cursor, return to the start of the line or change colours.
std::string EscapeControls(std::string_view text);

}  // namespace quantavo::cli
