// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/Session.h"

namespace quantavo::cli {

Session::Session(IUserDefinedUnits& userDefined, platform::ISettings& settings)
    : userDefined_(userDefined), settings_(settings) {}

void Session::SelectFormat(int index) { format_ = AccuracyFormatPattern(index); }

Session::LoadedType& Session::TypeOf(int type) {
    auto& loaded = types_[type];
    if (!loaded) {
        loaded = std::make_unique<LoadedType>(userDefined_);
        if (IsUserDefinedType(type)) {  // a built-in type needs none of them
            loaded->catalogue.LoadUDTypeNames(settings_);
        }
        // Only the unit table is wanted: no list shows the rest of the load.
        static_cast<void>(loaded->catalogue.LoadConversionType(type));
    }
    return *loaded;
}

const ConversionOutcome& Session::Convert(int type, int fromRow, int toRow, std::string_view value) {
    LoadedType& loaded = TypeOf(type);
    const ConversionRequest request{.type = type,
                                    .units = loaded.catalogue.UnitTable(),
                                    .from = fromRow,
                                    .to = toRow,
                                    .input = value,
                                    .swapping = false,
                                    .result = {},
                                    .format = format_};
    struct Converting {
        const ConversionRequest& request;
        FactorNumbers& factors;
        // The outcome is returned straight into the optional's storage.
        operator ConversionOutcome() const { return quantavo::Convert(request, factors); }
    };
    return outcome_.emplace(Converting{request, loaded.factors});
}

}  // namespace quantavo::cli
