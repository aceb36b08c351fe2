#include "tools/quantavo-convert/Session.h"

#include "converter/engine/Format.h"

namespace quantavo::cli {

void ConsoleView::Prepare(std::string_view value, int fromRow, int toRow) {
    input_.assign(value);
    result_.clear();
    selected_ = {fromRow, toRow};
}

void ConsoleView::ClearBoxes() {
    input_.clear();
    result_.clear();
}

std::string ConsoleView::SelectedUnitName(int list) const {
    const int row = selected_[list];
    if (row < 0 || static_cast<std::size_t>(row) >= catalogue_.UnitTable.size()) {
        return {};
    }
    return catalogue_.UnitTable[static_cast<std::size_t>(row)].name;
}

Session::Session(IUserDefinedUnits& userDefined, platform::IMessageBox& messages,
                 platform::ISettings& settings)
    : catalogue_(userDefined, messages), conversion_(catalogue_, messages), view_(catalogue_) {
    catalogue_.AttachView(view_);
    conversion_.AttachView(view_);
    catalogue_.LoadUDTypeNames(settings);
    conversion_.SelectAccuracyFormat(kFloatingDecimalFormat);
}

const std::vector<UnitRow>& Session::LoadType(int type) {
    if (type != loadedType_) {
        catalogue_.LoadConversionType(type);
        loadedType_ = type;
    }
    return catalogue_.UnitTable;
}

const std::string& Session::Convert(int type, int fromRow, int toRow, std::string_view value) {
    LoadType(type);
    view_.Prepare(value, fromRow, toRow);
    conversion_.DoCalc(type);
    return view_.Result();
}

}  // namespace quantavo::cli
