// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/calculator/CalcDisplay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <limits>

#include "converter/engine/NumberText.h"

namespace quantavo {

namespace {

// The shown number, or nothing while the display shows no number ("Overflow").
QVariant ValueOf(const QString& text) {
    // An invalid QVariant stands for "no number", which keeps it apart from a real 0.
    const auto value = NumberOfText(text.toStdString());
    return value ? QVariant(*value) : QVariant();
}

// A label offers assistive technology only its name: the display's number needs the text
// interface (read, spelled, reviewed) and the value interface.
class AccessibleCalcDisplay : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleValueInterface {
public:
    explicit AccessibleCalcDisplay(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    // Qt receives a bare void pointer and casts it back to the requested interface. With several
    // base classes these lie at different addresses, so each static_cast has to pick the matching
    // base; returning plain this would hand out the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Shown() : QAccessibleWidget::text(kind);
    }

    // ---- text: read-only, no caret, no selection ----
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end offset is exclusive, and a negative one means up to the end: on "12.5", offsets 1
    // and 3 give "2.", while 1 and -1 give "2.5".
    [[nodiscard]] QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset < 0 ? -1 : endOffset - startOffset);
    }
    [[nodiscard]] int characterCount() const override { return static_cast<int>(Shown().size()); }
    [[nodiscard]] QRect characterRect(int offset) const override {
        const QString shown = Shown();
        // The offset just past the last character has no rectangle either.
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        const QFontMetrics metrics = Label().fontMetrics();
        const QRect room = Label().contentsRect();
        // Right-aligned: the text ends at the right edge of the panel's inside.
        const int left = room.right() + 1 - metrics.horizontalAdvance(shown) +
                         metrics.horizontalAdvance(shown.left(offset));
        // QRect::right() is the last column inside, hence the 1 added above. With digits 8 pixels
        // wide and the inside ending before column 100, offset 1 of "125" starts at 100 - 24 + 8 =
        // 84.
        const QRect character(left, room.top(), metrics.horizontalAdvance(shown.at(offset)), room.height());
        // Accessibility clients work in screen coordinates, so the label's own are mapped.
        return QRect(Label().mapToGlobal(character.topLeft()), character.size());
    }
    // Searches the same rectangles that characterRect reports, so the two agree; a point outside
    // them all gives -1.
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point)) {
                return offset;
            }
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

    // ---- value: what the display shows; only the keys change it ----
    [[nodiscard]] QVariant currentValue() const override { return ValueOf(Shown()); }
    void setCurrentValue(const QVariant&) override {}
    [[nodiscard]] QVariant maximumValue() const override { return std::numeric_limits<double>::max(); }
    [[nodiscard]] QVariant minimumValue() const override { return std::numeric_limits<double>::lowest(); }
    [[nodiscard]] QVariant minimumStepSize() const override { return 0.0; }

private:
    // The cast holds because AccessibleOf creates this interface only for objects of the
    // CalcDisplay class.
    [[nodiscard]] const QLabel& Label() const { return *static_cast<const QLabel*>(widget()); }
    [[nodiscard]] QString Shown() const { return Label().text(); }
};

// Qt calls this with a class name and an object; a null result means this factory does not handle
// it, and Qt goes on looking.
QAccessibleInterface* AccessibleOf(const QString& className, QObject* object) {
    if (className == QLatin1String(CalcDisplay::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new AccessibleCalcDisplay(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

CalcDisplay::CalcDisplay(QWidget* parent) : QLabel(QStringLiteral("0"), parent) {
    // The static initializer runs once, at the first display built, so further displays do not
    // install the factory again. The comma expression supplies the bool, as installFactory returns
    // nothing.
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(&AccessibleOf), true);
}

void CalcDisplay::ShowText(const QString& text) {
    // The old text has to be read before setText replaces it, since the update event carries both.
    const QString before = this->text();
    setText(text);
    // The label is already up to date here; only the events are skipped, when nothing changed or
    // no assistive client is active.
    if (before == text || !QAccessible::isActive()) {
        return;
    }
    // The whole text is reported as replaced from position 0, then the value follows as an event
    // of its own. For "Overflow" that value is an invalid QVariant.
    QAccessibleTextUpdateEvent changed(this, 0, before, text);
    QAccessible::updateAccessibility(&changed);
    QAccessibleValueChangeEvent value(this, ValueOf(text));
    QAccessible::updateAccessibility(&value);
}

}  // namespace quantavo
