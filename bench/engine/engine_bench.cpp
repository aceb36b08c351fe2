// One conversion through the engine as the converter window runs it, and the formatting alone.
#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"
#include "platform/testing/ScriptedMessageBox.h"

namespace {

using namespace quantavo;

constexpr int kLinear = 0;
constexpr int kFixedTwoPlaces = 0;

class NoUserDefinedTypes : public IUserDefinedUnits {
public:
    void LoadUserDefinedUnits(int, Catalogue&) override {}
};

// Keeps the texts a window would show; nothing else.
class BoxesOnly : public ICatalogueView, public IConverterView {
public:
    void ClearBoxes() override { input.clear(); result.clear(); }
    void ClearUnitList(int list) override { counts[list] = 0; }
    void AppendUnitName(int list, const std::string&) override { ++counts[list]; }
    int UnitListCount(int list) const override { return counts[list]; }
    void SelectUnit(int list, int position) override { selected[list] = position; }
    void SetCaption(const std::string&) override {}
    std::string InputText() const override { return input; }
    std::string ResultText() const override { return result; }
    void SetResultText(const std::string& text) override { result = text; }
    void SetRawResultText(const std::string& text) override { raw = text; }
    int SelectedUnit(int list) const override { return selected[list]; }
    std::string SelectedUnitName(int) const override { return {}; }
    void EnableAndEmptyBoxes() override { ClearBoxes(); }
    void FocusInput() override {}
    bool IsCompactLayout() const override { return false; }
    void SetBoxesBold(bool) override {}

    std::string input, result, raw;
    std::array<int, 2> counts{}, selected{};
};

int RowNamed(const Catalogue& catalogue, std::string_view name) {
    for (std::size_t row = 0; row < catalogue.UnitTable.size(); ++row) {
        if (catalogue.UnitTable[row].name == name) return static_cast<int>(row);
    }
    throw std::runtime_error("no unit " + std::string(name));
}

struct Engine {
    explicit Engine(int format) : catalogue(userDefined, messages), conversion(catalogue, messages) {
        catalogue.AttachView(view);
        conversion.AttachView(view);
        catalogue.LoadConversionType(kLinear);
        conversion.SelectAccuracyFormat(format);
        view.selected = {RowNamed(catalogue, "foot"), RowNamed(catalogue, "meter")};
        view.input = "1234.5678";
    }
    NoUserDefinedTypes userDefined;
    platform::testing::ScriptedMessageBox messages;
    BoxesOnly view;
    Catalogue catalogue;
    Conversion conversion;
};

void DoCalc(benchmark::State& state, int format) {
    Engine engine(format);
    for (auto _ : state) {
        engine.conversion.DoCalc(kLinear);
        benchmark::DoNotOptimize(engine.view.result.data());
    }
    state.SetLabel(engine.view.result);
}

void BM_DoCalcFloatingDecimal(benchmark::State& state) { DoCalc(state, kFloatingDecimalFormat); }
void BM_DoCalcFixed(benchmark::State& state) { DoCalc(state, kFixedTwoPlaces); }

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

BENCHMARK(BM_DoCalcFloatingDecimal);
BENCHMARK(BM_DoCalcFixed);
BENCHMARK(BM_FormatResultFloatingDecimal);
BENCHMARK(BM_FormatResultFixed);

}  // namespace
