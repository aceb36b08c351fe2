// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/Converter.h"

#include "converter/engine/NumberText.h"
#include "tools/quantavo-convert/Text.h"

namespace quantavo::cli {

namespace {
Outcome NotANumber(std::string_view value, std::string& error) {
    error = "'" + std::string(value) + "' is not a number";
    return Outcome::Invalid;
}
}  // namespace

bool Converter::ResolvePair(std::string_view from, std::string_view to, std::string& error) {
    RecentPair& recent = recent_[(SlotOf(from) * 31 + SlotOf(to)) % kRecentPairs];
    if (recent.pair.type >= 0 && recent.from == from && recent.to == to) {
        pair_ = recent.pair;
        return true;
    }
    if (!ResolveAnew(from, to, error)) {
        return false;
    }
    recent.from.assign(from);
    recent.to.assign(to);
    recent.pair = pair_;
    return true;
}

bool Converter::ResolveAnew(std::string_view from, std::string_view to, std::string& error) {
    key_.assign(from).append(1, '\t').append(to);
    if (const auto known = resolved_.find(key_); known != resolved_.end()) {
        pair_ = known->second;
        return true;
    }
    if (!units_.Resolve(from, to, scope_, pair_, error)) {
        return false;
    }
    // A batch that writes its units in ever new ways (blanks, letter case) is held to a bound.
    constexpr std::size_t kMostPairs = 4096;
    if (resolved_.size() >= kMostPairs) {
        resolved_.clear();
    }
    resolved_.emplace(key_, pair_);
    return true;
}

Outcome Converter::Convert(std::string_view value, std::string_view from, std::string_view to,
                           const std::string*& result, std::string& error) {
    if (!ResolvePair(from, to, error)) {
        return NumberOfText(value) ? Outcome::Invalid : NotANumber(value, error);
    }
    const ConversionOutcome& outcome = session_.Convert(pair_.type, pair_.fromRow, pair_.toRow, value);
    // In the order the window shows them.
    for (const auto* notice : {&outcome.alarm, &outcome.refusal, &outcome.overflow}) {
        if (notice->has_value()) {
            messages_.Show(MessageOf(**notice));
        }
    }
    if (outcome.result && !outcome.result->shown.empty()) {
        result = &outcome.result->shown;
        return Outcome::Converted;
    }
    // The engine converts nothing and says nothing for a value that is not a number.
    return outcome.Refused() ? Outcome::Refused : NotANumber(value, error);
}

}  // namespace quantavo::cli
