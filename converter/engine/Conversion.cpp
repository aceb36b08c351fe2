// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/Conversion.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "converter/engine/Format.h"
#include "converter/engine/Messages.h"
#include "converter/engine/NumberText.h"
#include "converter/engine/UnitTables.h"

namespace quantavo {
namespace {

// Rows of the Temperature table.
enum TemperatureScale { kCelsius = 0, kFahrenheit = 1, kRankine = 2, kKelvin = 3, kUnknownScale = -1 };

struct AbsoluteZero {
    int fromPosition;
    double lowest;
};
// Checked in this order; the first failing one counts.
constexpr std::array<AbsoluteZero, 4> kAbsoluteZeros = {{
    {kFahrenheit, -459.67},
    {kCelsius, -273.15},
    {kKelvin, 0.0},
    {kRankine, 0.0},
}};

std::string_view TemperatureName(int scale) {
    const std::string_view record = BuiltInUnitRecords(ConvType::Temperature)[static_cast<std::size_t>(scale)];
    return record.substr(0, record.find('|'));
}

int ScaleNamed(std::string_view name) {
    for (int scale = kCelsius; scale <= kKelvin; ++scale) {
        if (name == TemperatureName(scale)) return scale;
    }
    return kUnknownScale;
}

// Evaluated left to right exactly as the formulas are written.
double TemperatureFormula(int from, int to, double v) {
    switch (from * 4 + to) {
    case kFahrenheit * 4 + kCelsius: return (v - 32) / 1.8;
    case kFahrenheit * 4 + kKelvin: return (v + 459.67) / 1.8;
    case kFahrenheit * 4 + kRankine: return v + 459.67;
    case kCelsius * 4 + kFahrenheit: return v * 1.8 + 32;
    case kCelsius * 4 + kKelvin: return v + 273.15;
    case kCelsius * 4 + kRankine: return (v + 273.15) * 1.8;
    case kKelvin * 4 + kFahrenheit: return v * 1.8 - 459.67;
    case kKelvin * 4 + kCelsius: return v - 273.15;
    case kKelvin * 4 + kRankine: return v * 1.8;
    case kRankine * 4 + kFahrenheit: return v - 459.67;
    case kRankine * 4 + kCelsius: return v * (5.0 / 9.0) - 273.15;
    case kRankine * 4 + kKelvin: return v * (5.0 / 9.0);
    default: return v;  // the same scale
    }
}

platform::MessageRequest Exclamation(std::string_view title, std::string_view text) {
    return {std::string(title), std::string(text), platform::MessageIcon::Exclamation, platform::MessageButtons::OK};
}

ConversionNotice InputError(ConversionMessage message, std::string_view text) {
    return {message, kInputErrorTitle, std::string(text)};
}

// The converter is cleared, then the message says the input itself is unusable.
void RefuseInput(ConversionOutcome& outcome, ConversionMessage message, std::string_view text) {
    outcome.clearsConverter = true;
    outcome.refusal = InputError(message, text);
}

// The result, its raw text and ConvResult are emptied, then the message says why.
void RefuseResult(ConversionOutcome& outcome, ConversionMessage message, std::string_view text) {
    outcome.result = ConversionResult{};
    outcome.refusal = InputError(message, text);
}

// A temperature below the absolute zero of the From unit. The check reads the input box even
// when the value comes from the result box; an input box that holds no number (edited before a
// swap) is not checked.
bool IsBelowAbsoluteZero(std::string_view inputText, int from) {
    const auto input = NumberOfText(inputText);
    if (!input) {
        return false;
    }
    for (const AbsoluteZero& zero : kAbsoluteZeros) {
        if (from == zero.fromPosition) {
            return *input < zero.lowest;
        }
    }
    return false;
}

ConversionNotice AbsoluteZeroAlarm() {
    return {ConversionMessage::BelowAbsoluteZero, kTemperatureErrorTitle, std::string(kBelowAbsoluteZeroText)};
}

// A result whose texts read back as a normal double, else refused.
void ShowResult(double value, std::string_view format, ConversionOutcome& outcome) {
    switch (RangeInPattern(value, format)) {
    case ResultRange::TooLarge:
        RefuseResult(outcome, ConversionMessage::ResultOutOfRange, kResultOutOfRangeText);
        return;
    case ResultRange::TooSmall: RefuseResult(outcome, ConversionMessage::ResultTooSmall, kResultTooSmallText); return;
    case ResultRange::Showable: break;
    }
    // Written in place: each string made and moved on the way costs about what the digits do.
    ConversionResult& result = outcome.result.emplace();
    result.value = value;
    result.raw = StandardText(value).View();
    // "Floating Decimal" shows the raw text itself, which always fits: no need to render it twice.
    if (format == kAccuracyFormats[kFloatingDecimalFormat].pattern) {
        result.shown = result.raw;
        return;
    }
    result.shown = FormatResult(value, format);
    if (result.shown.size() > kDisplayLimit) {
        outcome.overflow = {ConversionMessage::DisplayOverflow, kDisplayOverflowTitle,
                            std::string(kDisplayOverflowText)};
        outcome.overflowedText = std::move(result.shown);
        result.shown = FormatResult(outcome.overflowedText, kFallbackPattern);
    }
}

// A plain number rather than an optional one: returning an optional double stalled on reading
// back its two parts, twice per conversion. No usable factor is zero.
constexpr double kNoUsableFactor = 0.0;

// The factor of a row as a usable number (finite and greater than zero); refuses the result
// and gives kNoUsableFactor when it is none.
double UsableFactor(const ConversionRequest& request, int row, FactorNumbers& factors, ConversionOutcome& outcome) {
    const auto factor = factors.Of(request.units, row);
    if (!factor || !(*factor > 0.0) || !std::isfinite(*factor)) {
        const UnitRow& unit = request.units[static_cast<std::size_t>(row)];
        RefuseResult(outcome, ConversionMessage::BadFactor, BadFactorText(unit.name, unit.factor));
        return kNoUsableFactor;
    }
    return *factor;
}

// value × from ÷ to, multiplying first. The binary exponents are set apart and added at the end,
// so no intermediate leaves the normal range when the result lies in it; the mantissas are
// multiplied and divided in extended precision, so the result is rounded once, as near as can be.
double ProductThenQuotient(double value, double from, double to) {
    // Most results: where no product or quotient of doubles leaves the extended range, the
    // direct form rounds alike wherever the result is a normal double (away from the subnormal
    // edge), and costs no splitting.
    using Extended = std::numeric_limits<long double>;
    using Double = std::numeric_limits<double>;
    constexpr bool kHoldsEveryProduct = Extended::max_exponent > 3 * Double::max_exponent &&
                                        Extended::min_exponent < 3 * (Double::min_exponent - Double::digits);
    const auto direct = static_cast<double>(static_cast<long double>(value) * from / to);
    if (kHoldsEveryProduct && std::isfinite(direct) && std::fabs(direct) >= 2 * Double::min()) {
        return direct;
    }
    int valueExponent = 0;
    int fromExponent = 0;
    int toExponent = 0;
    const long double valueMantissa = std::frexp(value, &valueExponent);
    const long double fromMantissa = std::frexp(from, &fromExponent);
    const long double toMantissa = std::frexp(to, &toExponent);
    const auto mantissa = static_cast<double>(valueMantissa * fromMantissa / toMantissa);
    return std::ldexp(mantissa, valueExponent + fromExponent - toExponent);
}

void ConvertByFactors(const ConversionRequest& request, const NumberReading& reading, FactorNumbers& factors,
                      ConversionOutcome& outcome) {
    // The swap branch converts the previous result and makes no checks.
    // "1e-400" is positive as typed, though it reads as zero.
    const bool positiveButTooSmall = reading.tooSmall && !std::signbit(reading.value);
    if (!request.swapping && (positiveButTooSmall || !(reading.value > 0.0))) {
        if (positiveButTooSmall) {
            RefuseInput(outcome, ConversionMessage::InputTooSmall, kInputTooSmallText);
        } else {
            RefuseInput(outcome, ConversionMessage::InputNotPositive, kInputNotPositiveText);
        }
        return;
    }
    const auto fromFactor = UsableFactor(request, request.from, factors, outcome);
    if (fromFactor == kNoUsableFactor) {
        return;
    }
    const auto toFactor = UsableFactor(request, request.to, factors, outcome);
    if (toFactor == kNoUsableFactor) {
        return;
    }
    const double result = ProductThenQuotient(reading.value, fromFactor, toFactor);
    // Factors are positive: a zero from a value other than zero is an underflow.
    if (result == 0.0 && reading.value != 0.0) {
        RefuseResult(outcome, ConversionMessage::ResultTooSmall, kResultTooSmallText);
        return;
    }
    ShowResult(result, request.format, outcome);
}

void ConvertTemperature(const ConversionRequest& request, const NumberReading& reading, ConversionOutcome& outcome) {
    // Zero is a temperature like any other, but "1e-400" is not zero as typed.
    if (!request.swapping && reading.tooSmall) {
        RefuseInput(outcome, ConversionMessage::InputTooSmall, kInputTooSmallText);
        return;
    }
    if (IsBelowAbsoluteZero(request.input, request.from)) {
        outcome.alarm = AbsoluteZeroAlarm();
        outcome.alarmFocusesInput = request.from == kCelsius;
        outcome.clearsConverter = true;
    }
    const auto name = [&request](int row) -> const std::string& {
        return request.units[static_cast<std::size_t>(row)].name;
    };
    const double result = TemperatureOfPair(name(request.from) + name(request.to), reading.value);
    if (outcome.alarm && !request.swapping) {
        // The formula still ran: its number goes to the raw result text only.
        outcome.result = ConversionResult{result, StandardNumberText(result), {}};
        return;
    }
    ShowResult(result, request.format, outcome);
}

}  // namespace

double TemperatureOfPair(std::string_view pair, double value) {
    for (int from = kCelsius; from <= kKelvin; ++from) {
        const std::string_view name = TemperatureName(from);
        if (!pair.starts_with(name)) continue;
        if (const int to = ScaleNamed(pair.substr(name.size())); to != kUnknownScale) {
            return TemperatureFormula(from, to, value);
        }
    }
    return value;
}

platform::MessageRequest MessageOf(const ConversionNotice& notice) { return Exclamation(notice.title, notice.text); }

std::optional<double> FactorNumbers::Of(std::span<const UnitRow> units, int row) {
    const auto index = static_cast<std::size_t>(row);
    if (known_.size() <= index) {
        known_.resize(units.size());
    }
    Known& known = known_[index];
    const std::string& text = units[index].factor;
    if (known.text != text) {
        known.text = text;
        known.value = NumberOfText(text);
    }
    return known.value;
}

std::string_view AccuracyFormatPattern(int index) {
    if (index < 0 || index >= kAccuracyFormatCount) {
        index = kFloatingDecimalFormat;
    }
    return kAccuracyFormats[static_cast<std::size_t>(index)].pattern;
}

ConversionOutcome Convert(const ConversionRequest& request, FactorNumbers& factors) {
    ConversionOutcome outcome;
    const int rows = static_cast<int>(request.units.size());
    if (request.from < 0 || request.to < 0 || request.from >= rows || request.to >= rows) {
        return outcome;
    }
    // A text that is no number (the empty box included) converts nothing and says nothing.
    const auto reading = ReadNumberText(request.swapping ? request.result : request.input);
    if (!reading) {
        return outcome;
    }
    if (request.type == ConvType::Temperature) {
        ConvertTemperature(request, *reading, outcome);
    } else {
        ConvertByFactors(request, *reading, factors, outcome);
    }
    return outcome;
}

ConversionOutcome Convert(const ConversionRequest& request) {
    FactorNumbers factors;
    return Convert(request, factors);
}

Conversion::Conversion(Catalogue& catalogue, platform::IMessageBox& messages)
    : catalogue_(catalogue), messages_(messages) {}

void Conversion::DoCalc(int convType) {
    if (view_ == nullptr) {
        return;
    }
    const std::string input = view_->InputText();
    const bool swapping = catalogue_.State().SwapInProgress();
    const std::string result = swapping ? view_->ResultText() : std::string();
    const UnitPair selected = catalogue_.State().SelectedUnits();
    const ConversionRequest request{.type = convType,
                                    .units = catalogue_.UnitTable(),
                                    .from = selected[kFromList],
                                    .to = selected[kToList],
                                    .input = input,
                                    .swapping = swapping,
                                    .result = result,
                                    .format = resultFormat_};
    Show(Convert(request, factors_));
    catalogue_.State().EndSwap();
    FinishDisplay();
}

void Conversion::Show(const ConversionOutcome& outcome) {
    if (outcome.alarm) {
        SoundAlarm(*outcome.alarm, outcome.alarmFocusesInput);
    }
    if (outcome.clearsConverter) {
        Clear();
    }
    if (outcome.result) {
        convResult_ = outcome.result->value;
        view_->SetResultText(outcome.overflow ? outcome.overflowedText : outcome.result->shown);
        view_->SetRawResultText(outcome.result->raw);
    }
    if (outcome.refusal) {
        messages_.Show(MessageOf(*outcome.refusal));
    }
    if (outcome.overflow) {
        messages_.Show(MessageOf(*outcome.overflow));
        view_->SetResultText(outcome.result->shown);
    }
}

void Conversion::SoundAlarm(const ConversionNotice& alarm, bool focusInput) {
    messages_.Beep();
    messages_.Show(MessageOf(alarm));
    convResult_ = 0.0;
    if (focusInput) {
        view_->FocusInput();
    }
}

double Conversion::TempConvert(double value, std::string_view pair) {
    if (view_ != nullptr) {
        const int from = catalogue_.State().SelectedUnits()[kFromList];
        if (IsBelowAbsoluteZero(view_->InputText(), from)) {
            SoundAlarm(AbsoluteZeroAlarm(), from == kCelsius);
            Clear();
        }
    }
    convResult_ = TemperatureOfPair(pair, value);
    return convResult_;
}

void Conversion::Clear() {
    if (view_ != nullptr) {
        view_->EnableAndEmptyBoxes();
        view_->FocusInput();
    }
    convResult_ = 0.0;
}

void Conversion::FinishDisplay() {
    if (view_ != nullptr && view_->IsCompactLayout()) {
        view_->SetBoxesBold(false);
    }
}

void Conversion::SelectAccuracyFormat(int index) { resultFormat_ = std::string(AccuracyFormatPattern(index)); }

}  // namespace quantavo
