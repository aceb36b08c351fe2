#pragma once
// Small text helpers for matching what the user typed against type and unit names.
#include <string>
#include <string_view>

namespace quantavo::cli {

// Removes leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

// Lower-cases ASCII and the Latin-1 letters (so "ÅNGSTRÖM" matches "ångström") into `out`.
// Other characters are copied unchanged.
void FoldCase(std::string_view text, std::string& out);
std::string FoldCase(std::string_view text);

bool EqualsFolded(std::string_view a, std::string_view b);

}  // namespace quantavo::cli
