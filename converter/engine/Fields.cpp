// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/Fields.h"

#include "platform/Trim.h"

namespace quantavo {

namespace {
// Only the space counts as a blank: a tab is the editor's field separator.
std::string_view TrimBlanks(std::string_view text) { return platform::text::TrimmedBy(text, platform::text::IsSpace); }
}  // namespace

int SplitFields(std::string_view text, char separator, std::vector<std::string>& fields) {
    fields.clear();
    text = TrimBlanks(text);
    std::size_t start = 0;
    for (;;) {
        const auto next = text.find(separator, start);
        if (next == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            break;
        }
        fields.emplace_back(text.substr(start, next - start));
        start = next + 1;
    }
    return static_cast<int>(fields.size()) - 1;
}

}  // namespace quantavo
