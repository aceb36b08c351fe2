// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/Cp1252Text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/MessageBox.h"

namespace platform {

// Keeps a one-line edit field within the Windows-1252 character set. A character belongs to the
// set when it survives conversion there and back unchanged. Typed and composed text is refused
// with a beep before it reaches the field, while text arriving by other ways, such as pasting, is
// repaired by the validator, which puts "?" for what does not fit.
bool InCp1252(QChar c) {
    const std::string one = QString(c).toStdString();
    return Cp1252ToUtf8(Utf8ToCp1252(one)) == one;
}

bool AllInCp1252(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return InCp1252(c); });
}

QString Cp1252Only(const QString& text) {
    if (AllInCp1252(text)) {
        return text;
    }
    QString kept;
    kept.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            ++at;  // one character outside the set, one "?"
            kept += QLatin1Char('?');
        } else {
            kept += c == QLatin1Char('\n') || InCp1252(c) ? c : QLatin1Char('?');
        }
    }
    return kept;
}

namespace {

// One line of text: a pasted control character (a NUL, a tab, a line break) is no part of it.
QString PrintableCp1252Only(const QString& text) {
    QString kept = Cp1252Only(text);
    for (QChar& c : kept) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
        }
    }
    return kept;
}

}  // namespace

QValidator::State Cp1252Validator::validate(QString& input, int& position) const {
    const QString kept = PrintableCp1252Only(input);
    if (kept != input) {
        // A surrogate pair shrinks to one "?", so the cursor is recomputed from the repaired text
        // before it, while `input` still holds the old text.
        position = static_cast<int>(PrintableCp1252Only(input.left(position)).size());
        input = kept;
    }
    // Nothing is ever rejected, as the input has just been repaired.
    return Acceptable;
}

Cp1252LineEdit::Cp1252LineEdit(IMessageBox& beeper, QWidget* parent) : QLineEdit(parent), beeper_(beeper) {
    setValidator(new Cp1252Validator(this));
}

void Cp1252LineEdit::keyPressEvent(QKeyEvent* event) {
    // Keys without text, such as the arrows, pass this test.
    if (!AllInCp1252(event->text())) {
        beeper_.Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Cp1252LineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (AllInCp1252(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    beeper_.Beep();
    // The replacement event carries no commit string, so the refused text is dropped while the
    // composition display stays up to date.
    QInputMethodEvent refused(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&refused);
}

}  // namespace platform
