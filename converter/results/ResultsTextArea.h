// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The results window's text area: holds at most the log's capacity and only characters that a
// results file can keep, whichever way the text arrives.
#include <QPlainTextEdit>
#include <functional>
#include <string>

namespace platform {
class IMessageBox;
}

namespace quantavo {

// Characters the text takes in the log, where every line break is CR LF.
qsizetype LogLengthOf(const QString& text);
// CR LF, CR and LF all as "\n".
QString WithNewlines(const QString& text);

class ResultsTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    ResultsTextArea(platform::IMessageBox& beeper, QWidget* parent);

    [[nodiscard]] std::string LogText() const;  // UTF-8 with CR LF
    void SetLogText(const std::string& text);
    // Adds `text` (CR LF breaks) at the end, leaving caret, scrolling and undo as SetLogText does.
    void AppendLogText(const std::string& text);
    // Nothing changed since the last AppendLogText (no edit, no text set).
    [[nodiscard]] bool UnchangedSinceAppend() const { return unchangedSinceAppend_; }
    [[nodiscard]] QString PlainText() const;  // "\n" between lines
    [[nodiscard]] QString SelectedPlainText() const;
    [[nodiscard]] qsizetype LogLength() const;
    [[nodiscard]] qsizetype SelectionLogLength() const;
    // Whether `text` ("\n" breaks) fits in place of the selection.
    [[nodiscard]] bool Fits(const QString& text) const;
    // Keys that belong to the window's menu commands rather than to the editor.
    void SetMenuKeyTest(std::function<bool(const QKeyEvent&)> isMenuKey) { isMenuKey_ = std::move(isMenuKey); }

signals:
    // The user changed the text: typing, an input method, a drop.
    void edited();
    void focusLeft();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] bool IsEditingShortcut(const QKeyEvent& key) const;
    void NoteEdit(int revisionBefore);

    platform::IMessageBox& beeper_;
    std::function<bool(const QKeyEvent&)> isMenuKey_;
    bool unchangedSinceAppend_ = false;
};

}  // namespace quantavo
