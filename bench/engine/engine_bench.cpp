// One conversion through the engine as the converter window runs it, and the formatting and the
// reading of numbers alone.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "tools/quantavo-convert/Session.h"

namespace {

using namespace quantavo;

constexpr int kLinear = 0;
constexpr int kFixedTwoPlaces = 0;

// Stands in for the user-defined units and adds nothing to the catalogue; the benchmarks load only
// the type kLinear.
class NoUserDefinedTypes : public IUserDefinedUnits {
public:
    void LoadUserDefinedUnits(int, Catalogue&) override {}
};

// Finds the row by exact, case-sensitive name, the first match winning. A missing unit throws, so
// that no benchmark runs on a wrong row.
int RowNamed(const Catalogue& catalogue, std::string_view name) {
    for (std::size_t row = 0; row < catalogue.UnitTable.size(); ++row) {
        if (catalogue.UnitTable[row].name == name) return static_cast<int>(row);
    }
    throw std::runtime_error("no unit " + std::string(name));
}

// The engine's parts wired together, ready for DoCalc. The steps of the constructor depend on each
// other: LoadConversionType must fill UnitTable before RowNamed can look up foot and meter, and
// Prepare needs both row numbers.
struct Engine {
    explicit Engine(int format) : catalogue(userDefined, messages), conversion(catalogue, messages), view(catalogue) {
        catalogue.AttachView(view);
        conversion.AttachView(view);
        catalogue.LoadConversionType(kLinear);
        conversion.SelectAccuracyFormat(format);
        view.Prepare("1234.5678", RowNamed(catalogue, "foot"), RowNamed(catalogue, "meter"));
    }
    // Members are built in this order: the catalogue takes the two above it, and the conversion
    // and the view take the catalogue. Moving one up would hand out a reference to an object not
    // built yet.
    NoUserDefinedTypes userDefined;
    platform::testing::ScriptedMessageBox messages;
    Catalogue catalogue;
    Conversion conversion;
    cli::ConsoleView view;
};

// Building the engine stays outside the timed loop. The label shows the last result beside the
// timing, so a conversion gone wrong can be seen in the report.
void DoCalc(benchmark::State& state, int format) {
    Engine engine(format);
    for (auto _ : state) {
        engine.conversion.DoCalc(kLinear);
        benchmark::DoNotOptimize(engine.view.Result().data());
    }
    state.SetLabel(engine.view.Result());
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
