#include "converter/engine/Conversion.h"

#include <array>
#include <cmath>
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

// pair: the From name immediately followed by the To name.
double TemperatureOfPair(std::string_view pair, double v) {
    for (int from = kCelsius; from <= kKelvin; ++from) {
        const std::string_view name = TemperatureName(from);
        if (!pair.starts_with(name)) continue;
        if (const int to = ScaleNamed(pair.substr(name.size())); to != kUnknownScale) {
            return TemperatureFormula(from, to, v);
        }
    }
    return v;
}

platform::MessageRequest Exclamation(std::string_view title, std::string_view text) {
    return {std::string(title), std::string(text), platform::MessageIcon::Exclamation, platform::MessageButtons::OK};
}

}  // namespace

Conversion::Conversion(Catalogue& catalogue, platform::IMessageBox& messages)
    : catalogue_(catalogue), messages_(messages) {}

void Conversion::DoCalc(int convType) {
    if (view_ == nullptr) {
        return;
    }
    if (const auto request = ReadRequest()) {
        if (convType == ConvType::Temperature) {
            ConvertTemperature(*request);
        } else {
            ConvertByFactors(*request);
        }
    }
    SwapInProgress = false;
    FinishDisplay();
}

std::optional<Conversion::Request> Conversion::ReadRequest() const {
    const int from = view_->SelectedUnit(kFromList);
    const int to = view_->SelectedUnit(kToList);
    const int rows = static_cast<int>(catalogue_.UnitTable.size());
    if (from < 0 || to < 0 || from >= rows || to >= rows) {
        return std::nullopt;
    }
    // A text that is no number (the empty box included) converts nothing and says nothing.
    const auto reading = ReadNumberText(SwapInProgress ? view_->ResultText() : view_->InputText());
    if (!reading) {
        return std::nullopt;
    }
    return Request{from, to, reading->value, reading->tooSmall};
}

std::optional<double> Conversion::FactorOf(int row) {
    const auto index = static_cast<std::size_t>(row);
    const UnitRow& unit = catalogue_.UnitTable[index];
    if (knownFactors_.size() <= index) {
        knownFactors_.resize(catalogue_.UnitTable.size());
    }
    KnownFactor& known = knownFactors_[index];
    if (known.text != unit.factor) {
        known.text = unit.factor;
        known.value = NumberOfText(unit.factor);
    }
    const auto factor = known.value;
    if (!factor || !(*factor > 0.0) || !std::isfinite(*factor)) {
        RefuseResult(BadFactorText(unit.name, unit.factor));
        return std::nullopt;
    }
    return factor;
}

void Conversion::ConvertByFactors(const Request& request) {
    // The swap branch converts the previous result and makes no checks.
    // "1e-400" is positive as typed, though it reads as zero.
    const bool positiveButTooSmall = request.tooSmall && !std::signbit(request.value);
    if (!SwapInProgress && (positiveButTooSmall || !(request.value > 0.0))) {
        RefuseInput(positiveButTooSmall ? kInputTooSmallText : kInputNotPositiveText);
        return;
    }
    const auto fromFactor = FactorOf(request.from);
    if (!fromFactor) {
        return;
    }
    const auto toFactor = FactorOf(request.to);
    if (!toFactor) {
        return;
    }
    const double result = request.value * *fromFactor / *toFactor;
    // Factors are positive: a zero from a value other than zero is an underflow.
    if (result == 0.0 && request.value != 0.0) {
        RefuseResult(kResultTooSmallText);
        return;
    }
    ShowResult(result);
}

void Conversion::ConvertTemperature(const Request& request) {
    // Zero is a temperature like any other, but "1e-400" is not zero as typed.
    if (!SwapInProgress && request.tooSmall) {
        RefuseInput(kInputTooSmallText);
        return;
    }
    const std::string pair = view_->SelectedUnitName(kFromList) + view_->SelectedUnitName(kToList);
    const double result = TempConvert(request.value, pair);
    if (!SwapInProgress && view_->InputText().empty()) {
        // Below absolute zero: the converter was cleared and the result box stays empty.
        view_->SetRawResultText(StandardNumberText(result));
        view_->SetResultText({});
        return;
    }
    ShowResult(result);
}

void Conversion::ShowResult(double result) {
    switch (RangeInPattern(result, ResultFormat)) {
    case ResultRange::TooLarge: RefuseResult(kResultOutOfRangeText); return;
    case ResultRange::TooSmall: RefuseResult(kResultTooSmallText); return;
    case ResultRange::Showable: break;
    }
    ConvResult = result;
    const std::string raw = StandardNumberText(result);
    // "Floating Decimal" shows the raw text itself: no need to render it twice.
    if (ResultFormat == kAccuracyFormats[kFloatingDecimalFormat].pattern) {
        view_->SetResultText(raw);
    } else {
        view_->SetResultText(FormatResult(result, ResultFormat));
    }
    view_->SetRawResultText(raw);
}

void Conversion::RefuseInput(std::string_view text) {
    Clear();
    messages_.Show(Exclamation(kInputErrorTitle, text));
}

void Conversion::RefuseResult(std::string_view text) {
    ConvResult = 0.0;
    view_->SetRawResultText({});
    view_->SetResultText({});
    messages_.Show(Exclamation(kInputErrorTitle, text));
}

void Conversion::CheckAbsoluteZero() {
    // The check reads the input box even when the value comes from the result box; an
    // input box that holds no number (edited before a swap) is not checked.
    const auto input = NumberOfText(view_->InputText());
    if (!input) {
        return;
    }
    const int from = view_->SelectedUnit(kFromList);
    for (const AbsoluteZero& zero : kAbsoluteZeros) {
        if (from == zero.fromPosition && *input < zero.lowest) {
            messages_.Beep();
            messages_.Show(Exclamation(kTemperatureErrorTitle, kBelowAbsoluteZeroText));
            ConvResult = 0.0;
            if (from == kCelsius) {
                view_->FocusInput();
            }
            Clear();
            return;
        }
    }
}

double Conversion::TempConvert(double value, std::string_view pair) {
    if (view_ != nullptr) {
        CheckAbsoluteZero();
    }
    ConvResult = TemperatureOfPair(pair, value);
    return ConvResult;
}

void Conversion::Clear() {
    if (view_ != nullptr) {
        view_->EnableAndEmptyBoxes();
        view_->FocusInput();
    }
    ConvResult = 0.0;
}

void Conversion::FinishDisplay() {
    if (view_ == nullptr) {
        return;
    }
    const std::string shown = view_->ResultText();
    if (shown.size() > kDisplayLimit) {
        messages_.Show(Exclamation(kDisplayOverflowTitle, kDisplayOverflowText));
        view_->SetResultText(FormatResult(shown, kFallbackPattern));
    }
    if (view_->IsCompactLayout()) {
        view_->SetBoxesBold(false);
    }
}

void Conversion::SelectAccuracyFormat(int index) {
    if (index < 0 || index >= kAccuracyFormatCount) {
        index = kFloatingDecimalFormat;
    }
    ResultFormat = std::string(kAccuracyFormats[static_cast<std::size_t>(index)].pattern);
}

}  // namespace quantavo
