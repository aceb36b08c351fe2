// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A converter window without a window: two unit lists, the two boxes and the raw result.
// Selecting a list position runs `onSelect` at once, as the real window's selection
// handling runs synchronously; the notices it would show are kept in order.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "converter/engine/Conversion.h"

namespace quantavo::testing {

class FakeConverterView : public IConverterView {
public:
    // What the window does with a type load: the boxes emptied, then the lists shown.
    void Show(const TypeLoaded& loaded) {
        ClearBoxes();
        Show(loaded.lists);
    }
    // What the window does with FillUnitLists: both lists refilled, the caption, the From and
    // then the To selection, then the notice.
    void Show(const UnitListsShown& shown) {
        lists = {shown.names, shown.names};
        selected = {-1, -1};
        caption = shown.caption;
        if (shown.selections) {
            SelectUnit(kFromList, (*shown.selections)[kFromList]);
            SelectUnit(kToList, (*shown.selections)[kToList]);
        }
        if (shown.notice) {
            notices.push_back(*shown.notice);
        }
    }
    void ClearBoxes() {
        input.clear();
        result.clear();
    }
    [[nodiscard]] int UnitListCount(int list) const {
        return static_cast<int>(lists[static_cast<std::size_t>(list)].size());
    }
    void SelectUnit(int list, int position) {
        selected[static_cast<std::size_t>(list)] = position;
        selections.push_back({list, position});
        if (onSelect) onSelect(list);
    }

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
    std::vector<platform::MessageRequest> notices;
    std::string input;
    std::string result;
    std::string raw;
    bool boxesEnabled = false;
    int inputFocusRequests = 0;
    bool compact = false;
    bool bold = true;
};

}  // namespace quantavo::testing
