// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The setup program's main window: full screen behind the dialogs, a blue gradient with the
// caption and the tag line in yellow over a black shadow.
#include <QWidget>

namespace setup::flow {

class frmInstMain : public QWidget {
public:
    frmInstMain();
    void Show(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBackground(QPainter& painter) const;
    void DrawCaption(QPainter& painter, QPoint at, const QColor& color) const;
};

// The blue of the band whose top is at y, in a window of that height: 255 at the top, falling
// by 2 x 255 / height per band of 2 units.
int GradientBlue(int bandTop, int height);

}  // namespace setup::flow
