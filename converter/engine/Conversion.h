// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The conversion arithmetic: the pure Convert call, and DoCalc, TempConvert, Clear and the display
// checks that carry its outcome out on a converter view.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Catalogue.h"
#include "platform/MessageBox.h"

namespace quantavo {

// Which message a conversion shows.
enum class ConversionMessage {
    InputNotPositive,
    InputTooSmall,
    BadFactor,
    ResultOutOfRange,
    ResultTooSmall,
    BelowAbsoluteZero,
    DisplayOverflow,
};

struct ConversionNotice {
    ConversionMessage message;
    std::string_view title;  // one of the engine's constant titles
    std::string text;
    bool operator==(const ConversionNotice&) const = default;
};

// The exclamation box with OK that shows a notice.
[[nodiscard]] platform::MessageRequest MessageOf(const ConversionNotice& notice);

// The factor numbers of a unit table, read again only when a factor text changes: reading
// numbers is most of a conversion's cost. Belongs to one table at a time.
class FactorNumbers {
public:
    // Nothing when the row's factor text holds no number.
    [[nodiscard]] std::optional<double> Of(std::span<const UnitRow> units, int row);

private:
    // An empty text (no number) is the initial state.
    struct Known {
        std::string text;
        std::optional<double> value;
    };
    std::vector<Known> known_;
};

// What a conversion reads: the converter's type, units, boxes and format.
struct ConversionRequest {
    int type = 0;
    std::span<const UnitRow> units;  // the current UnitTable
    int from = -1;                   // selected rows, -1 when none
    int to = -1;
    std::string_view input;   // the input box
    bool swapping = false;    // SwapInProgress: the value is the result box text, unchecked
    std::string_view result;  // the result box
    std::string_view format;  // ResultFormat
};

// What the result box, its raw text and ConvResult hold after a conversion.
struct ConversionResult {
    double value = 0.0;  // ConvResult
    std::string raw;
    std::string shown;
    bool operator==(const ConversionResult&) const = default;
};

// What a conversion does, in the order the converter carries it out. Nothing set: there was
// nothing to convert (no unit pair, or a text that is no number) and the converter stays as it is.
struct ConversionOutcome {
    // Below absolute zero: a beep and this message while the boxes still hold the input.
    std::optional<ConversionNotice> alarm;
    bool alarmFocusesInput = false;  // the Celsius refusal gives the input box the focus first
    // The Clear command runs: both boxes enabled and emptied, ConvResult 0, focus to the input box.
    bool clearsConverter = false;
    std::optional<ConversionResult> result;
    // Shown once the boxes hold the texts above: the input or the result cannot be used.
    std::optional<ConversionNotice> refusal;
    // The result did not fit the display: this message is shown while the result box holds
    // `overflowedText`, then it holds result->shown (the fallback pattern).
    std::optional<ConversionNotice> overflow;
    std::string overflowedText;

    [[nodiscard]] bool Refused() const { return alarm.has_value() || refusal.has_value(); }
    bool operator==(const ConversionOutcome&) const = default;
};

// Converts without a view, a message box or any state but the caller's factor numbers.
[[nodiscard]] ConversionOutcome Convert(const ConversionRequest& request, FactorNumbers& factors);
[[nodiscard]] ConversionOutcome Convert(const ConversionRequest& request);

// The pattern of accuracy index 0-14; any other index is Floating Decimal.
[[nodiscard]] std::string_view AccuracyFormatPattern(int index);

// The temperature formula of a pair: the From unit name immediately followed by the To unit name.
[[nodiscard]] double TemperatureOfPair(std::string_view pair, double value);

// What a conversion needs of the converter window.
class IConverterView {
public:
    virtual ~IConverterView() = default;
    [[nodiscard]] virtual std::string InputText() const = 0;
    [[nodiscard]] virtual std::string ResultText() const = 0;
    virtual void SetResultText(const std::string& text) = 0;
    virtual void SetRawResultText(const std::string& text) = 0;  // the result box's hidden tag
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

    // Reads the view, converts, and shows the outcome on it.
    void DoCalc(int convType);
    // pair: From unit name immediately followed by the To unit name.
    double TempConvert(double value, std::string_view pair);
    // The Clear command: boxes enabled and emptied, ConvResult 0, focus to the input box.
    void Clear();
    // The last step of every DoCalc: the compact-layout bold rule.
    void FinishDisplay();
    // Sets ResultFormat to the pattern of accuracy index 0-14.
    void SelectAccuracyFormat(int index);

    // ConvResult: the value of the last conversion in full precision; 0 after Clear or a refusal.
    [[nodiscard]] double ConvResult() const { return convResult_; }
    // ResultFormat: the pattern that results are shown in.
    [[nodiscard]] const std::string& ResultFormat() const { return resultFormat_; }

private:
    void Show(const ConversionOutcome& outcome);
    void SoundAlarm(const ConversionNotice& alarm, bool focusInput);

    double convResult_ = 0.0;
    std::string resultFormat_;
    FactorNumbers factors_;
    Catalogue& catalogue_;
    IConverterView* view_ = nullptr;
    platform::IMessageBox& messages_;
};

}  // namespace quantavo
