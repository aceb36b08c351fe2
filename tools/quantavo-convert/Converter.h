// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// One conversion as the command line asks for it: match the units, then let the engine work.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/MessageBox.h"
#include "tools/quantavo-convert/Session.h"
#include "tools/quantavo-convert/UnitIndex.h"

namespace quantavo::cli {

// The result box text of a conversion, valid until the next one; nothing when the converter
// refused the input, having shown its message.
using Shown = std::optional<std::string_view>;

class Converter {
public:
    Converter(Session& session, UnitIndex& units, platform::IMessageBox& messages, TypeSet scope)
        : session_(session), units_(units), messages_(messages), scope_(scope) {}

    // Unexpected: the value is not a number, or the units name no single type (a value that is
    // not a number is named first).
    [[nodiscard]] Explained<Shown> Convert(std::string_view value, std::string_view from, std::string_view to);

private:
    // The pair of the line, from the pairs resolved before when the line names one of them again.
    Explained<ResolvedPair> ResolvePair(std::string_view from, std::string_view to);
    Explained<ResolvedPair> ResolveAnew(std::string_view from, std::string_view to);

    Session& session_;
    UnitIndex& units_;
    platform::IMessageBox& messages_;
    TypeSet scope_;
    // Pairs resolved in this run, by FROM TAB TO as written: a batch names few pairs many times.
    std::unordered_map<std::string, ResolvedPair> resolved_;
    std::string key_;
    // The pairs named lately, two to a set chosen by SlotOf: comparing a line's two texts with a
    // set's costs less than building and hashing the key, and two pairs whose texts fall in the
    // same set stay there both instead of pushing each other out line by line.
    struct RecentPair {
        std::string from, to;
        ResolvedPair pair;
    };
    using RecentSet = std::array<RecentPair, 2>;
    static constexpr std::size_t kRecentSets = 128;
    std::array<RecentSet, kRecentSets> recent_;
};

}  // namespace quantavo::cli
