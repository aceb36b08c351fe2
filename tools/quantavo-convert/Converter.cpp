// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/Converter.h"

#include <utility>

#include "converter/engine/NumberText.h"
#include "tools/quantavo-convert/Text.h"

namespace quantavo::cli {

namespace {
tl::unexpected<std::string> NotANumber(std::string_view value) {
    return tl::unexpected("'" + std::string(value) + "' is not a number");
}
}  // namespace

Explained<ResolvedPair> Converter::ResolvePair(std::string_view from, std::string_view to) {
    RecentSet& set = recent_[(SlotOf(from) * 31 + SlotOf(to)) % kRecentSets];
    for (const RecentPair& recent : set) {
        if (recent.pair.type >= 0 && recent.from == from && recent.to == to) {
            return recent.pair;
        }
    }
    auto pair = ResolveAnew(from, to);
    if (pair) {
        // The pair met last in front, the older one behind it; the oldest goes.
        std::swap(set[0], set[1]);
        set[0].from.assign(from);
        set[0].to.assign(to);
        set[0].pair = *pair;
    }
    return pair;
}

Explained<ResolvedPair> Converter::ResolveAnew(std::string_view from, std::string_view to) {
    key_.assign(from).append(1, '\t').append(to);
    if (const auto known = resolved_.find(key_); known != resolved_.end()) {
        return known->second;
    }
    auto pair = units_.Resolve(from, to, scope_);
    if (pair) {
        // A batch that writes its units in ever new ways (blanks, letter case) is held to a bound.
        constexpr std::size_t kMostPairs = 4096;
        if (resolved_.size() >= kMostPairs) {
            resolved_.clear();
        }
        resolved_.emplace(key_, *pair);
    }
    return pair;
}

Explained<Shown> Converter::Convert(std::string_view value, std::string_view from, std::string_view to) {
    const auto pair = ResolvePair(from, to);
    if (!pair) {
        if (NumberOfText(value)) {
            return tl::unexpected(pair.error());
        }
        return NotANumber(value);
    }
    const ConversionOutcome& outcome = session_.Convert(pair->type, pair->fromRow, pair->toRow, value);
    // In the order the window shows them.
    for (const auto* notice : {&outcome.alarm, &outcome.refusal, &outcome.overflow}) {
        if (notice->has_value()) {
            messages_.Show(MessageOf(**notice));
        }
    }
    if (outcome.result && !outcome.result->shown.empty()) {
        return Shown(outcome.result->shown);
    }
    // The engine converts nothing and says nothing for a value that is not a number.
    if (outcome.Refused()) {
        return Shown();
    }
    return NotANumber(value);
}

}  // namespace quantavo::cli
