// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The catalogue of every conversion type, and conversions on it through the engine's pure call.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"

namespace quantavo::cli {

// Each type stays loaded, so lines that switch between types cost no reload.
class Session {
public:
    Session(IUserDefinedUnits& userDefined, platform::ISettings& settings);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void SelectFormat(int index);
    // The unit table of a type, loaded on first use.
    const std::vector<UnitRow>& Units(int type) { return TypeOf(type).catalogue.UnitTable(); }
    std::string TypeName(int type) { return TypeOf(type).catalogue.TypeNameOf(type); }

    // VALUE in the input box, the two rows of the type selected, converted as the window's DoCalc
    // converts. Valid until the next call.
    const ConversionOutcome& Convert(int type, int fromRow, int toRow, std::string_view value);

private:
    struct LoadedType {
        explicit LoadedType(IUserDefinedUnits& userDefined) : catalogue(userDefined) {}
        Catalogue catalogue;
        FactorNumbers factors;
    };

    LoadedType& TypeOf(int type);

    IUserDefinedUnits& userDefined_;
    platform::ISettings& settings_;
    std::string format_{kAccuracyFormats[kFloatingDecimalFormat].pattern};
    std::array<std::unique_ptr<LoadedType>, kConvTypeCount> types_;
    // Made in place by each conversion: moving an outcome over the last one would cost a good
    // part of what the conversion itself costs.
    std::optional<ConversionOutcome> outcome_;
};

}  // namespace quantavo::cli
