// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What the converter's dialogs need of the converter window.
#include <QColor>

namespace quantavo {

class IConverterHost {
public:
    virtual ~IConverterHost() = default;
    // Puts the converter window into the topmost band or takes it out.
    virtual void SetTopmost(bool on) = 0;
    [[nodiscard]] virtual QColor ReadoutForeColor() const = 0;
    [[nodiscard]] virtual QColor ReadoutBackColor() const = 0;
    // Colours and boldness of the input and result boxes (bold only shows in the normal
    // layout), and the colours of the calculator's display when there is one.
    virtual void ApplyReadout(const QColor& fore, const QColor& back, bool bold) = 0;
    [[nodiscard]] virtual bool ResultIsEmpty() const = 0;
    // DoCalc with the current conversion type.
    virtual void Convert() = 0;
    // Makes `type` current and shows its units in the converter's lists.
    virtual void LoadConversionType(int type) = 0;
};

}  // namespace quantavo
