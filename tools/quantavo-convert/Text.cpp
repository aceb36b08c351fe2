// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/Text.h"

#include "platform/Trim.h"

namespace quantavo::cli {

namespace {
// Folds letter case for matching, spreads texts over cache slots and makes control characters
// visible. All of it works on UTF-8 bytes without decoding: only the two-byte sequences starting
// with the lead bytes below get special treatment, and other bytes above 0x7F pass through.
constexpr unsigned char kLatin1Lead = 0xC3;          // UTF-8 lead byte of U+00C0..U+00FF
constexpr unsigned char kMultiplicationSign = 0x97;  // U+00D7 has no lower-case form
constexpr unsigned char kC1Lead = 0xC2;              // UTF-8 lead byte of U+0080..U+00BF
constexpr unsigned char kLastC1Trail = 0x9F;         // ... of which U+0080..U+009F are controls
constexpr unsigned char kDelete = 0x7F;

void AppendEscaped(std::string& out, unsigned char c) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}
}  // namespace

std::string_view TrimBlanks(std::string_view text) { return platform::text::TrimBlanks(text); }

void FoldCase(std::string_view text, std::string& out) {
    out.assign(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Where char is signed, a byte such as 0xC3 is negative and would not equal the constant
        // without this cast.
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == kLatin1Lead && i + 1 < out.size()) {
            auto next = static_cast<unsigned char>(out[i + 1]);
            // U+00C0..U+00DE are the capitals of U+00E0..U+00FE.
            if (next >= 0x80 && next <= 0x9E && next != kMultiplicationSign) {
                // "Å" is C3 85 and becomes C3 A5, "å". Folding keeps the byte count, so it can be
                // done in place.
                out[i + 1] = static_cast<char>(next + 0x20);
            }
            ++i;
        }
    }
}

std::string FoldCase(std::string_view text) {
    std::string out;
    FoldCase(text, out);
    return out;
}

bool EqualsFolded(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

std::size_t SlotOf(std::string_view text) {
    if (text.empty()) return 0;
    // "ft" gives 2 * 31 + 102 * 7 + 116 = 892. Texts that differ only in the middle share a
    // number, so callers must compare the text itself.
    return text.size() * 31 + static_cast<unsigned char>(text.front()) * 7 + static_cast<unsigned char>(text.back());
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == kDelete) {
            AppendEscaped(out, c);
        } else if (c == kC1Lead && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= kLastC1Trail) {
            AppendEscaped(out, c);
            AppendEscaped(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace quantavo::cli
