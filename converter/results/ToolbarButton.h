// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A toolbar picture button of the results window: a released and a pressed picture, drawn in
// code so they are sharp at every scale.
#include <QAbstractButton>

namespace quantavo {

enum class ToolbarPicture { New, Open, Save, Print, Cut, Copy, Paste };

class ToolbarButton : public QAbstractButton {
    Q_OBJECT
public:
    ToolbarButton(ToolbarPicture picture, QWidget* parent);
    // The pressed picture shows while the button is held with the pointer over it.
    [[nodiscard]] bool ShowsPressedPicture() const { return isDown(); }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolbarPicture picture_;
};

}  // namespace quantavo
