// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The calculator's display: a sunken panel with the shown number, which screen readers read as
// its text and its value.
#include <QLabel>

namespace quantavo {

class CalcDisplay : public QLabel {
    Q_OBJECT
public:
    explicit CalcDisplay(QWidget* parent);

    // Shows the text and tells assistive technology that text and value changed.
    void ShowText(const QString& text);
};

}  // namespace quantavo
