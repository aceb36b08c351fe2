// SPDX-License-Identifier: LicenseRef-Quantavo
// One conversion through the engine's pure call, as the window and the command line run it;
// the formatting and the reading of numbers alone.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "converter/engine/testing/FakeUserDefinedUnits.h"
#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"

namespace {

using namespace quantavo;

constexpr int kLinear = 0;
constexpr int kFixedTwoPlaces = 0;

int RowNamed(const Catalogue& catalogue, std::string_view name) {
    for (std::size_t row = 0; row < catalogue.UnitTable().size(); ++row) {
        if (catalogue.UnitTable()[row].name == name) return static_cast<int>(row);
    }
    throw std::runtime_error("no unit " + std::string(name));
}

// The converter's state for one linear conversion, as the window's DoCalc reads it.
struct Engine {
    explicit Engine(int format) : catalogue(userDefined), pattern(AccuracyFormatPattern(format)) {
        static_cast<void>(catalogue.LoadConversionType(kLinear));
    }
    [[nodiscard]] ConversionRequest Request() const {
        return {.type = kLinear,
                .units = catalogue.UnitTable(),
                .from = RowNamed(catalogue, "foot"),
                .to = RowNamed(catalogue, "meter"),
                .input = "1234.5678",
                .swapping = false,
                .result = {},
                .format = pattern};
    }
    quantavo::testing::FakeUserDefinedUnits userDefined;
    Catalogue catalogue;
    std::string pattern;
    FactorNumbers factors;
};

void DoCalc(benchmark::State& state, int format) {
    Engine engine(format);
    const ConversionRequest request = engine.Request();
    for (auto _ : state) {
        const ConversionOutcome fresh = Convert(request, engine.factors);
        benchmark::DoNotOptimize(fresh.result->shown.data());
    }
    state.SetLabel(Convert(request, engine.factors).result->shown);
}

void BM_DoCalcFloatingDecimal(benchmark::State& state) { DoCalc(state, kFloatingDecimalFormat); }
void BM_DoCalcFixed(benchmark::State& state) { DoCalc(state, kFixedTwoPlaces); }

// Times FormatResult alone, with the pattern looked up beforehand. The text lives outside the loop
// so that the last one can serve as the label.
void FormatOnly(benchmark::State& state, int format) {
    const auto pattern = kAccuracyFormats[format].pattern;
    volatile double value = 376.29166464;  // read afresh each time, so nothing is hoisted
    std::string text;
    for (auto _ : state) {
        text = FormatResult(value, pattern);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(text);
}

void BM_FormatResultFloatingDecimal(benchmark::State& state) { FormatOnly(state, kFloatingDecimalFormat); }
void BM_FormatResultFixed(benchmark::State& state) { FormatOnly(state, kFixedTwoPlaces); }

// What the user types is read once a conversion: a short decimal, and a text too long for the
// quick exact path.
void ReadOnly(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberOfText(text));
    }
}

// The digits 816402 and the divisor 10^4 are both exact as doubles, so one division gives the
// correctly rounded value.
void BM_NumberOfTextShort(benchmark::State& state) { ReadOnly(state, "81.6402"); }
// With 36 digits the number is far beyond 2^53, and 10^200 has no exact double either, so a single
// exact step cannot give the value.
void BM_NumberOfTextLong(benchmark::State& state) { ReadOnly(state, "3.14159265358979323846264338327950288e-200"); }

BENCHMARK(BM_DoCalcFloatingDecimal);
BENCHMARK(BM_DoCalcFixed);
BENCHMARK(BM_FormatResultFloatingDecimal);
BENCHMARK(BM_FormatResultFixed);
BENCHMARK(BM_NumberOfTextShort);
BENCHMARK(BM_NumberOfTextLong);

}  // namespace
