// SPDX-License-Identifier: LicenseRef-Quantavo
// A number text through the converter as the user types it: read, converted by DoCalc with
// the units the first bytes pick, rendered in every accuracy format and read back. Aborts on
// a result that does not read back as a finite number near the value it shows.
//
// Input: type, From row, To row, accuracy format (one byte each), then the input box text.
// In a user-defined type the text is also the factor of the first unit.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"
#include "converter/engine/UnitTables.h"
#include "platform/testing/ScriptedMessageBox.h"
#include "converter/engine/testing/FakeConverterView.h"
#include "converter/engine/testing/FakeUserDefinedUnits.h"

namespace {

using namespace quantavo;

void Require(bool holds) {
    if (!holds) std::abort();
}

// Every user-defined type: a unit whose factor is the fuzzed text, and two ordinary ones.
std::vector<std::string> FuzzedRecords(std::string_view factor) {
    return {"first|" + std::string(factor) + "|f", "foot|0.3048|ft", "tiny|1e-300|t"};
}

struct Engine {
    explicit Engine(int type) {
        units.records.fill(FuzzedRecords("1"));
        conversion.AttachView(view);
        view.RememberSelectionsIn(catalogue);
        view.Show(catalogue.LoadConversionType(type));
    }
    testing::FakeUserDefinedUnits units;
    quantavo::testing::ScriptedMessageBox messages;
    Catalogue catalogue{units};
    Conversion conversion{catalogue, messages};
    testing::FakeConverterView view;
};

// The reading agrees with the C library on every text it accepts.
void CheckReading(std::string_view text) {
    const auto reading = ReadNumberText(text);
    if (!reading) return;
    const std::string copy(text);
    const double expected = std::strtod(copy.c_str(), nullptr);
    Require(reading->value == expected && std::signbit(reading->value) == std::signbit(expected));
    const double magnitude = std::fabs(reading->value);
    Require(reading->tooSmall == (magnitude < std::numeric_limits<double>::min() &&
                                  copy.find_first_of("123456789") < copy.find_first_of("eE")));
}

// Every pattern that can show the value renders a number that reads back within its rounding
// of the 15-digit value.
void CheckFormats(double value) {
    if (RangeOfStandardText(value) != ResultRange::Showable) return;
    const std::string standard = StandardNumberText(value);
    const auto fifteen = NumberOfText(standard);
    Require(fifteen && std::isfinite(*fifteen));
    Require(StandardNumberText(*fifteen) == standard);
    for (int index = 0; index < kAccuracyFormatCount; ++index) {
        const AccuracyFormat& format = kAccuracyFormats[static_cast<std::size_t>(index)];
        if (RangeInPattern(value, format.pattern) != ResultRange::Showable) {
            Require(format.pattern.ends_with("E+00") && std::fabs(value) > 1.79e308);
            continue;
        }
        const std::string text = FormatResult(value, format.pattern);
        const auto back = NumberOfText(text);
        Require(back && std::isfinite(*back));
        Require(FormatResult(text, format.pattern) == text);  // formatting its own text changes nothing
        const double error = std::fabs(*back - *fifteen);
        const double readError = std::fabs(*fifteen) * 1e-15;
        if (index == kFloatingDecimalFormat) {
            Require(*back == *fifteen && text == standard);
        } else if (format.pattern.ends_with("E+00")) {
            const int decimals = static_cast<int>(format.pattern.size()) - 6;  // "0." and "E+00"
            Require(error <= std::fabs(*fifteen) * 0.5 * std::pow(10.0, -decimals) * (1 + 1e-12) + readError);
        } else {
            const int decimals = static_cast<int>(format.pattern.size()) - 2;  // "0."
            Require(error <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-12) + readError);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 4;
    if (size < kHeader) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
    CheckReading(text);

    // One engine per type, kept between inputs: loading a type costs more than the rest.
    static std::array<std::unique_ptr<Engine>, kConvTypeCount> engines;
    const int type = data[0] % kConvTypeCount;
    auto& engine = engines[static_cast<std::size_t>(type)];
    if (!engine) engine = std::make_unique<Engine>(type);
    if (IsUserDefinedType(type)) {
        engine->units.records.fill(FuzzedRecords(text));
        engine->view.Show(engine->catalogue.LoadConversionType(type));
    }
    Catalogue& catalogue = engine->catalogue;
    Conversion& conversion = engine->conversion;
    testing::FakeConverterView& view = engine->view;
    engine->messages.Reset();
    view.result.clear();
    view.raw.clear();
    view.selections.clear();
    conversion.Clear();
    const int rows = static_cast<int>(catalogue.UnitTable().size());
    view.SelectUnit(kFromList, data[1] % rows);
    view.SelectUnit(kToList, data[2] % rows);
    conversion.SelectAccuracyFormat(data[3] % kAccuracyFormatCount);
    view.input = text;
    conversion.DoCalc(type);

    if (!view.result.empty()) {
        // What the result box shows is a finite number; it is the 15-digit value of ConvResult.
        const auto shown = NumberOfText(view.result);
        Require(shown && std::isfinite(*shown));
        Require(RangeInPattern(conversion.ConvResult(), conversion.ResultFormat()) == ResultRange::Showable);
        Require(view.raw == StandardNumberText(conversion.ConvResult()));
        if (type != ConvType::Temperature) {
            Require(conversion.ConvResult() >= std::numeric_limits<double>::min());  // positive input, positive factors
        }
        CheckFormats(conversion.ConvResult());
    }
    if (const auto value = NumberOfText(text)) {
        CheckFormats(*value);
    }
    return 0;
}
