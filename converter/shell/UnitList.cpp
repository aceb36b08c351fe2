// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/UnitList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace quantavo {

namespace {

// Keys that search the list by its names, as opposed to keys that move or confirm.
bool SearchesList(const QKeyEvent& key) {
    const auto commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // text() is empty for keys such as the arrows, so that test must come before front(). Shift is
    // not among the commands: a capital letter still searches.
    return !key.text().isEmpty() && key.text().front().isPrint() && !(key.modifiers() & commands);
}

bool EndsTyping(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
    }
}

}  // namespace

UnitList::UnitList(QWidget* parent) : QComboBox(parent) {
    typingPause_.setSingleShot(true);
    connect(&typingPause_, &QTimer::timeout, this, &UnitList::Settle);
    connect(this, &QComboBox::currentIndexChanged, this, &UnitList::IndexChanged);
}

void UnitList::IndexChanged() {
    setToolTip(DisplayedText() == currentText() ? QString() : currentText());
    if (typing_) {
        pending_ = true;
        return;
    }
    Settle();
}

// Stops the timer and clears pending_ before the signal goes out: a slot may move the focus away,
// and focusOutEvent would otherwise settle the same selection a second time.
void UnitList::Settle() {
    typingPause_.stop();
    pending_ = false;
    emit selectionSettled();
}

void UnitList::keyPressEvent(QKeyEvent* event) {
    // Enter or Tab settles the typed name before the base class handles the key, so whatever the
    // key sets off finds the selection final.
    if (pending_ && EndsTyping(*event)) {
        Settle();
    }
    if (!SearchesList(*event)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // currentIndexChanged is emitted inside the base class's call, so typing_ need be set just
    // around it for IndexChanged to hold the change back.
    typing_ = true;
    QComboBox::keyPressEvent(event);
    typing_ = false;
    if (pending_) {
        // Each further search key restarts the pause, also one that leaves the selection where it
        // was.
        typingPause_.start(QApplication::keyboardInputInterval());
    }
}

void UnitList::focusOutEvent(QFocusEvent* event) {
    if (pending_) {
        Settle();
    }
    QComboBox::focusOutEvent(event);
}

QRect UnitList::NameField() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString UnitList::DisplayedText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, NameField().width());
}

void UnitList::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = DisplayedText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace quantavo
