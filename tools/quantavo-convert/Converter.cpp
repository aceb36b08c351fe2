#include "tools/quantavo-convert/Converter.h"

#include "converter/engine/NumberText.h"

namespace quantavo::cli {

namespace {
Outcome NotANumber(std::string_view value, std::string& error) {
    error = "'" + std::string(value) + "' is not a number";
    return Outcome::Invalid;
}
}  // namespace

Outcome Converter::Convert(std::string_view value, std::string_view from, std::string_view to,
                           const std::string*& result, std::string& error) {
    if (!units_.Resolve(from, to, scope_, pair_, error)) {
        return NumberOfText(value) ? Outcome::Invalid : NotANumber(value, error);
    }
    // The engine ignores a value that is not a number: no result and no message. Telling it
    // afterwards spares every good line a second reading of its value.
    const long messagesBefore = messages_.MessagesShown();
    result = &session_.Convert(pair_.type, pair_.fromRow, pair_.toRow, value);
    if (!result->empty()) {
        return Outcome::Converted;
    }
    return messages_.MessagesShown() != messagesBefore ? Outcome::Refused : NotANumber(value, error);
}

}  // namespace quantavo::cli
