// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Text without the characters that surround it: one trimming for every reader of names,
// values and fields. A plain loop over a predicate: hot readers trim millions of fields,
// and a search through a set of characters costs a call per character.
#include <string_view>

namespace platform::text {

constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsSpace(char c) { return c == ' '; }
// What the C library counts as white space in the "C" locale.
constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <typename IsTrimmed>
constexpr std::string_view TrimmedBy(std::string_view text, IsTrimmed trimmed) {
    while (!text.empty() && trimmed(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && trimmed(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Blanks and tabs, the blanks of settings files and setup lists.
constexpr std::string_view TrimBlanks(std::string_view text) { return TrimmedBy(text, IsSpaceOrTab); }

}  // namespace platform::text
