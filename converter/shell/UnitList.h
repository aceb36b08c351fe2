// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The From and To lists: a closed list shows a name too long for it cut with "…" (the whole name
// is its tool tip), and a name typed to search the list is chosen only once the typing pauses.
#include <QComboBox>
#include <QTimer>

namespace quantavo {

class UnitList : public QComboBox {
    Q_OBJECT
public:
    explicit UnitList(QWidget* parent);

    // The text the closed list shows: the selected name, cut with "…" when it does not fit.
    [[nodiscard]] QString DisplayedText() const;

signals:
    // The selection changed and is final: at once for the mouse, the arrow keys and the program;
    // for type-ahead when the keys pause for the platform's keyboard-search interval, or at
    // Enter, Tab or when the list loses the focus.
    void selectionSettled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void IndexChanged();
    void Settle();
    [[nodiscard]] QRect NameField() const;

    QTimer typingPause_;
    bool typing_ = false;   // a typed key is being handled
    bool pending_ = false;  // type-ahead changed the selection; the handling has not run
};

}  // namespace quantavo
