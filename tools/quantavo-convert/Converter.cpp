#include "tools/quantavo-convert/Converter.h"

#include "converter/engine/NumberText.h"

namespace quantavo::cli {

Outcome Converter::Convert(std::string_view value, std::string_view from, std::string_view to,
                           const std::string*& result, std::string& error) {
    if (!NumberOfText(value)) {
        error = "'" + std::string(value) + "' is not a number";
        return Outcome::Invalid;
    }
    if (!units_.Resolve(from, to, scope_, pair_, error)) {
        return Outcome::Invalid;
    }
    result = &session_.Convert(pair_.type, pair_.fromRow, pair_.toRow, value);
    return result->empty() ? Outcome::Refused : Outcome::Converted;
}

}  // namespace quantavo::cli
