// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/ResultsTextArea.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "converter/results/ResultsLog.h"
#include "platform/MessageBox.h"
#include "converter/system/qt/Cp1252Text.h"

namespace quantavo {

namespace {

// Keeps what the user enters within the log's capacity and the cp1252 characters. Typed keys,
// input method commits and dropped text each pass an overridden handler that tests or filters the
// characters, asks Fits, and then either inserts the text and emits edited or beeps. Lengths are
// counted as in the log, where a line break takes two characters, although the document holds one
// per break. SetLogText and AppendLogText skip these checks, so their callers must keep to the
// capacity.
constexpr QChar kParagraphSeparator(0x2029);

const QKeySequence::StandardKey kEditingKeys[] = {QKeySequence::Undo,     QKeySequence::Redo,  QKeySequence::Cut,
                                                  QKeySequence::Copy,     QKeySequence::Paste, QKeySequence::Delete,
                                                  QKeySequence::SelectAll};

}  // namespace

// Breaks are counted a second time for the CR that the log adds: "a\nb" has size 3 and one break,
// which gives 4. Both kinds are counted because a cursor's selected text has U+2029 where plain
// text has "\n". The text must hold no CR, or its breaks would count too much.
qsizetype LogLengthOf(const QString& text) {
    return text.size() + text.count(QLatin1Char('\n')) + text.count(kParagraphSeparator);
}

QString WithNewlines(const QString& text) {
    QString lines = text;
    // CR LF must go first: the next step would otherwise make two breaks of each pair.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(kParagraphSeparator, QLatin1Char('\n'));
    // U+2028 is Qt's line break inside a paragraph; it too becomes an ordinary break.
    lines.replace(QChar(0x2028), QLatin1Char('\n'));
    return lines;
}

ResultsTextArea::ResultsTextArea(platform::IMessageBox& beeper, QWidget* parent)
    : QPlainTextEdit(parent), beeper_(beeper) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    // This also fires for the area's own insertions and for a newly set text, not just for the
    // user's edits.
    connect(document(), &QTextDocument::contentsChange, this, [this] { unchangedSinceAppend_ = false; });
}

QString ResultsTextArea::PlainText() const {
    // Block by block: the document's own plain text turns no-break spaces into spaces.
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            text += QLatin1Char('\n');
        }
        text += block.text();
    }
    return text;
}

std::string ResultsTextArea::LogText() const {
    QString text = PlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void ResultsTextArea::SetLogText(const std::string& text) { setPlainText(WithNewlines(QString::fromStdString(text))); }

void ResultsTextArea::AppendLogText(const std::string& text) {
    // A cursor of its own leaves the user's selection out of it: nothing selected is replaced, and
    // the text goes to the very end.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(WithNewlines(QString::fromStdString(text)));
    // After this neither the appended text nor any earlier edit can be undone.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    setTextCursor(QTextCursor(document()));
    // Must come after the insertion, whose contentsChange signal clears the flag.
    unchangedSinceAppend_ = true;
}

QString ResultsTextArea::SelectedPlainText() const { return WithNewlines(textCursor().selectedText()); }

// Every block but the last ends in a break that the log counts as two characters; a block's
// length counts its own break, and the last block's counts one that the text does not have.
qsizetype ResultsTextArea::LogLength() const { return document()->characterCount() + document()->blockCount() - 2; }

qsizetype ResultsTextArea::SelectionLogLength() const { return LogLengthOf(textCursor().selectedText()); }

// The selection is taken off because the new text replaces it: a full log with three characters
// selected still takes three characters, or one character and a line break.
bool ResultsTextArea::Fits(const QString& text) const {
    return LogLength() - SelectionLogLength() + LogLengthOf(text) <= static_cast<qsizetype>(kResultsCapacity);
}

bool ResultsTextArea::IsEditingShortcut(const QKeyEvent& key) const {
    return std::any_of(std::begin(kEditingKeys), std::end(kEditingKeys),
                       [&key](QKeySequence::StandardKey standard) { return key.matches(standard); });
}

bool ResultsTextArea::event(QEvent* event) {
    // Qt sends this event before it tries shortcuts. The base class accepts keys such as Ctrl+C
    // and would so keep them from the menu.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Left unaccepted, the key reaches the menu item that carries it.
        if (isMenuKey_ && isMenuKey_(key)) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ResultsTextArea::NoteEdit(int revisionBefore) {
    // The revision grows with changes to the document but not with caret moves, so a key that only
    // moves the caret reports no edit.
    if (document()->revision() != revisionBefore) {
        emit edited();
    }
}

void ResultsTextArea::keyPressEvent(QKeyEvent* event) {
    // Editing keys run the Edit menu's commands or, with the item disabled, nothing.
    if (IsEditingShortcut(*event) || (isMenuKey_ && isMenuKey_(*event))) {
        event->accept();
        return;
    }
    QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        typed = QStringLiteral("\n");  // also with Shift: a line break is a line break
    }
    // Line break and tab are named because they are not printable characters; other control
    // characters go on to the base class.
    const bool types = !typed.isEmpty() && (typed == QStringLiteral("\n") || typed == QStringLiteral("\t") ||
                                            (!typed.front().isNonCharacter() && typed.front().isPrint()));
    if (types) {
        if (!platform::AllInCp1252(typed) || !Fits(typed)) {
            beeper_.Beep();
            // A refused key is accepted all the same, so that it does not travel on to the parent
            // widgets.
            event->accept();
            return;
        }
        const int before = document()->revision();
        insertPlainText(typed);
        ensureCursorVisible();
        NoteEdit(before);
        event->accept();
        return;
    }
    // Keys that type nothing, such as the arrows or Backspace, are left to the base class, and the
    // revision shows whether they changed the text.
    const int before = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    NoteEdit(before);
}

void ResultsTextArea::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    // An empty commit only updates the composition on display, so there is nothing to check yet.
    if (commit.isEmpty() || (platform::AllInCp1252(commit) && Fits(commit))) {
        QPlainTextEdit::inputMethodEvent(event);
        if (!commit.isEmpty()) {
            emit edited();
        }
        return;
    }
    beeper_.Beep();
    // Passes on the composition without the commit text, so the display stays in step while
    // nothing is inserted.
    QInputMethodEvent refused(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&refused);
}

void ResultsTextArea::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        return;
    }
    // Filtered before it is measured, so characters that are dropped take no room in the count.
    const QString text = platform::Cp1252Only(WithNewlines(source->text()));
    if (!Fits(text)) {
        beeper_.Beep();
        return;
    }
    insertPlainText(text);
    if (!text.isEmpty()) {
        emit edited();  // a drop's edit block counts its revision only once it ends
    }
}

void ResultsTextArea::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    emit focusLeft();
}

}  // namespace quantavo
