#pragma once
// The conversion arithmetic: DoCalc, TempConvert, Clear and the display checks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "platform/MessageBox.h"

namespace quantavo {

// What a conversion needs of the converter window.
class IConverterView {
public:
    virtual ~IConverterView() = default;
    [[nodiscard]] virtual std::string InputText() const = 0;
    [[nodiscard]] virtual std::string ResultText() const = 0;
    virtual void SetResultText(const std::string& text) = 0;
    virtual void SetRawResultText(const std::string& text) = 0;  // the result box's hidden tag
    // Selected position of the From (0) or To (1) list, -1 when none.
    [[nodiscard]] virtual int SelectedUnit(int list) const = 0;
    [[nodiscard]] virtual std::string SelectedUnitName(int list) const = 0;
    // Enable both boxes and empty them.
    virtual void EnableAndEmptyBoxes() = 0;
    // Focus to the input box; the window ignores it until it has been activated.
    virtual void FocusInput() = 0;
    [[nodiscard]] virtual bool IsCompactLayout() const = 0;
    virtual void SetBoxesBold(bool bold) = 0;
};

class Conversion {
public:
    Conversion(Catalogue& catalogue, platform::IMessageBox& messages);

    // The window is created after the engine; it attaches itself before the first conversion.
    void AttachView(IConverterView& view) { view_ = &view; }

    void DoCalc(int convType);
    // pair: From unit name immediately followed by the To unit name.
    double TempConvert(double value, std::string_view pair);
    // The Clear command: boxes enabled and emptied, ConvResult 0, focus to the input box.
    void Clear();
    // The last step of every DoCalc: display overflow, then the compact-layout bold rule.
    void FinishDisplay();
    // Sets ResultFormat to the pattern of accuracy index 0-14.
    void SelectAccuracyFormat(int index);

    double ConvResult = 0.0;
    bool SwapInProgress = false;
    std::string ResultFormat;

private:
    // The selected rows and the number to convert: the input box, or the result box during
    // a swap. Nothing when no row is selected or the text holds no number.
    struct Request {
        int from;
        int to;
        double value;
        bool tooSmall;  // other than zero but read as zero or a subnormal
    };
    [[nodiscard]] std::optional<Request> ReadRequest() const;
    void ConvertByFactors(const Request& request);
    void ConvertTemperature(const Request& request);
    // The factor of a row as a usable number (finite and greater than zero); refuses the result
    // when it is none.
    std::optional<double> FactorOf(int row);
    // Shows a result whose texts read back as a normal double, else refuses it.
    void ShowResult(double result);
    // Clears the converter, then shows an "Input Error" message: the input itself is unusable.
    void RefuseInput(std::string_view text);
    // Empties the result, zeroes ConvResult and shows an "Input Error" message.
    void RefuseResult(std::string_view text);
    // Refuses a temperature below the absolute zero of the From unit: beep, message, cleared converter.
    void CheckAbsoluteZero();

    // The number of each row's factor text, read again only when the text changes: reading
    // numbers is most of a conversion's cost. An empty text (no number) is the initial state.
    struct KnownFactor {
        std::string text;
        std::optional<double> value;
    };
    std::vector<KnownFactor> knownFactors_;

    Catalogue& catalogue_;
    IConverterView* view_ = nullptr;
    platform::IMessageBox& messages_;
};

}  // namespace quantavo
