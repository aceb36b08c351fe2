/*
 * Runs the conversion engine without a window: Session::Convert puts the value and rows into a
 * ConsoleView, lets DoCalc work on it and returns the text left in the result box. Engines are
 * built per type on first use and then kept.
 */
#include "tools/quantavo-convert/Session.h"

namespace quantavo::cli {

void ConsoleView::Prepare(std::string_view value, int fromRow, int toRow) {
    input_.assign(value);
    // Without this, a refused input could show the previous answer, as callers read an empty
    // result as failure.
    result_.clear();
    selected_ = {fromRow, toRow};
}

void ConsoleView::ClearBoxes() {
    input_.clear();
    result_.clear();
}

std::string ConsoleView::SelectedUnitName(int list) const {
    const int row = selected_[list];
    // Covers the initial selection of -1 as well as rows past the table.
    if (row < 0 || static_cast<std::size_t>(row) >= catalogue_.UnitTable.size()) {
        return {};
    }
    return catalogue_.UnitTable[static_cast<std::size_t>(row)].name;
}

Session::TypeEngine::TypeEngine(IUserDefinedUnits& userDefined, platform::IMessageBox& messages)
    : catalogue(userDefined, messages), conversion(catalogue, messages), view(catalogue) {
    // The views are attached here because `view` is constructed last, after the catalogue it
    // refers to.
    catalogue.AttachView(view);
    conversion.AttachView(view);
}

Session::Session(IUserDefinedUnits& userDefined, platform::IMessageBox& messages, platform::ISettings& settings)
    : userDefined_(userDefined), messages_(messages), settings_(settings) {}

void Session::SelectFormat(int index) {
    // Remembered for engines not built yet; EngineOf applies it to them.
    format_ = index;
    for (auto& engine : engines_) {
        if (engine) engine->conversion.SelectAccuracyFormat(index);
    }
}

Session::TypeEngine& Session::EngineOf(int type) {
    auto& engine = engines_[type];
    if (!engine) {
        engine = std::make_unique<TypeEngine>(userDefined_, messages_);
        engine->catalogue.LoadUDTypeNames(settings_);
        engine->catalogue.LoadConversionType(type);
        engine->conversion.SelectAccuracyFormat(format_);
    }
    return *engine;
}

const std::string& Session::Convert(int type, int fromRow, int toRow, std::string_view value) {
    TypeEngine& engine = EngineOf(type);
    engine.view.Prepare(value, fromRow, toRow);
    engine.conversion.DoCalc(type);
    return engine.view.Result();
}

}  // namespace quantavo::cli
