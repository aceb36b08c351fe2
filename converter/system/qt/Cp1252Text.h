// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Text that a Windows-1252 file can hold, for the controls whose text goes into one: a typed
// character the file cannot hold is refused, text that arrives otherwise shows a "?" for it at once.
#include <QLineEdit>
#include <QValidator>

namespace platform {

class IMessageBox;

bool InCp1252(QChar c);
bool AllInCp1252(const QString& text);
// The text with "?" for every character Windows-1252 cannot hold (one for a surrogate pair).
QString Cp1252Only(const QString& text);

// Puts the "?" into whatever reaches a line edit: a paste, a drop, the X11 middle-button paste;
// also for a control character, which a one-line field cannot hold either.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// A line edit for such a file: typed characters and input-method text it cannot hold are
// refused with the beep.
class Cp1252LineEdit : public QLineEdit {
public:
    Cp1252LineEdit(IMessageBox& beeper, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    IMessageBox& beeper_;
};

}  // namespace platform
