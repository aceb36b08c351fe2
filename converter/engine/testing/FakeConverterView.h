// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A converter window without a window: two unit lists, the two boxes and the raw result.
// Selecting a list position runs `onSelect` at once, as the real window's selection
// handling runs synchronously.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"

namespace quantavo::testing {

class FakeConverterView : public ICatalogueView, public IConverterView {
public:
    // ICatalogueView
    void ClearBoxes() override {
        input.clear();
        result.clear();
    }
    void ClearUnitList(int list) override {
        lists[static_cast<std::size_t>(list)].clear();
        selected[static_cast<std::size_t>(list)] = -1;
    }
    void AppendUnitName(int list, const std::string& name) override {
        lists[static_cast<std::size_t>(list)].push_back(name);
    }
    [[nodiscard]] int UnitListCount(int list) const override {
        return static_cast<int>(lists[static_cast<std::size_t>(list)].size());
    }
    void SelectUnit(int list, int position) override {
        selected[static_cast<std::size_t>(list)] = position;
        selections.push_back({list, position});
        if (onSelect) onSelect(list);
    }
    void SetCaption(const std::string& text) override { caption = text; }

    // IConverterView
    [[nodiscard]] std::string InputText() const override { return input; }
    [[nodiscard]] std::string ResultText() const override { return result; }
    void SetResultText(const std::string& text) override { result = text; }
    void SetRawResultText(const std::string& text) override { raw = text; }
    [[nodiscard]] int SelectedUnit(int list) const { return selected[static_cast<std::size_t>(list)]; }
    [[nodiscard]] std::string SelectedUnitName(int list) const override {
        const int position = SelectedUnit(list);
        const auto& names = lists[static_cast<std::size_t>(list)];
        return position >= 0 && position < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(position)]
                                                                          : std::string{};
    }
    void EnableAndEmptyBoxes() override {
        boxesEnabled = true;
        ClearBoxes();
    }
    void FocusInput() override { ++inputFocusRequests; }
    [[nodiscard]] bool IsCompactLayout() const override { return compact; }
    void SetBoxesBold(bool on) override { bold = on; }

    // Stores every selection into the catalogue's remembered pair, as the window does.
    void RememberSelectionsIn(Catalogue& catalogue) {
        onSelect = [this, &catalogue](int list) { catalogue.State().RememberSelection(list, SelectedUnit(list)); };
    }

    struct Selection {
        int list;
        int position;
        bool operator==(const Selection&) const = default;
    };

    std::array<std::vector<std::string>, 2> lists;
    std::array<int, 2> selected{-1, -1};
    std::vector<Selection> selections;
    std::function<void(int list)> onSelect;
    std::string caption;
    std::string input;
    std::string result;
    std::string raw;
    bool boxesEnabled = false;
    int inputFocusRequests = 0;
    bool compact = false;
    bool bold = true;
};

}  // namespace quantavo::testing
