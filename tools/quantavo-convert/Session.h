#pragma once
// The engine as the converter window drives it, with a view that only keeps texts.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"

namespace quantavo::cli {

// Both views in one: the boxes, the two unit lists' selections.
class ConsoleView : public ICatalogueView, public IConverterView {
public:
    explicit ConsoleView(const Catalogue& catalogue) : catalogue_(catalogue) {}

    // Puts VALUE in the input box, empties the result box and selects the two rows.
    void Prepare(std::string_view value, int fromRow, int toRow);
    [[nodiscard]] const std::string& Result() const { return result_; }

    void ClearBoxes() override;
    void ClearUnitList(int list) override { counts_[list] = 0; }
    void AppendUnitName(int list, const std::string&) override { ++counts_[list]; }
    [[nodiscard]] int UnitListCount(int list) const override { return counts_[list]; }
    void SelectUnit(int list, int position) override { selected_[list] = position; }
    void SetCaption(const std::string&) override {}

    [[nodiscard]] std::string InputText() const override { return input_; }
    [[nodiscard]] std::string ResultText() const override { return result_; }
    void SetResultText(const std::string& text) override { result_ = text; }
    // Nothing here shows or swaps the unformatted result.
    void SetRawResultText(const std::string&) override {}
    [[nodiscard]] int SelectedUnit(int list) const override { return selected_[list]; }
    [[nodiscard]] std::string SelectedUnitName(int list) const override;
    void EnableAndEmptyBoxes() override { ClearBoxes(); }
    void FocusInput() override {}
    [[nodiscard]] bool IsCompactLayout() const override { return false; }
    void SetBoxesBold(bool) override {}

private:
    const Catalogue& catalogue_;
    std::string input_;
    std::string result_;
    std::array<int, 2> counts_{};
    std::array<int, 2> selected_{-1, -1};
};

// The engine as the converter window drives it, once for every conversion type: each type stays
// loaded, so lines that switch between types cost no reload.
class Session {
public:
    Session(IUserDefinedUnits& userDefined, platform::IMessageBox& messages, platform::ISettings& settings);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void SelectFormat(int index);
    // The unit table of a type, loaded on first use.
    const std::vector<UnitRow>& Units(int type) { return EngineOf(type).catalogue.UnitTable; }
    std::string TypeName(int type) { return EngineOf(type).catalogue.TypeNameOf(type); }

    // DoCalc on VALUE with the two rows of the type: the result box text afterwards, which is
    // empty when the converter refused the input.
    const std::string& Convert(int type, int fromRow, int toRow, std::string_view value);

private:
    // One converter window's worth of engine with its type current.
    struct TypeEngine {
        TypeEngine(IUserDefinedUnits& userDefined, platform::IMessageBox& messages);
        Catalogue catalogue;
        Conversion conversion;
        ConsoleView view;
    };

    TypeEngine& EngineOf(int type);

    IUserDefinedUnits& userDefined_;
    platform::IMessageBox& messages_;
    platform::ISettings& settings_;
    int format_ = kFloatingDecimalFormat;
    std::array<std::unique_ptr<TypeEngine>, kConvTypeCount> engines_;
};

}  // namespace quantavo::cli
