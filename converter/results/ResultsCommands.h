// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The results log's commands that need no window of their own: append, the unsaved-changes
// question, new, open, save and save as. Plain C++; the window shows what they leave.
#include <optional>
#include <string>

#include "converter/results/ResultsLog.h"
#include "converter/system/FileDialog.h"
#include "platform/MessageBox.h"

namespace quantavo {

// The results window as the commands see it; absent while the window is not loaded.
class IResultsView {
public:
    virtual ~IResultsView() = default;
    [[nodiscard]] virtual std::string AreaText() const = 0;  // CR LF line breaks
    virtual void SetAreaText(const std::string& text) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Characters the area holds, as the capacity counts them.
    [[nodiscard]] virtual std::size_t AreaLength() const = 0;
    // Adds `text` at the end, leaving the area as setting the whole text would.
    virtual void AppendAreaText(const std::string& text) = 0;
    // Whether the area has changed in no way since the last AppendAreaText: then it still holds
    // the log's text, and an append need not read it back.
    [[nodiscard]] virtual bool AreaUnchangedSinceAppend() const = 0;
};

class ResultsCommands {
public:
    ResultsCommands(ResultsLog& log, platform::IMessageBox& messages, platform::IFileDialog& files)
        : log_(log), messages_(messages), files_(files) {}

    void AttachView(IResultsView* view) { view_ = view; }
    // Only the view attached last: a window closed earlier may go after a new one came.
    void DetachView(const IResultsView* view) {
        if (view_ == view) {
            view_ = nullptr;
        }
    }
    ResultsLog& Log() { return log_; }

    // Appends one entry unless a box is empty or the log would grow past its capacity.
    AppendOutcome AppendEntry(const ConversionEntry& entry);

    // Nothing when nothing changed (no question), else the answer: Yes, No or Cancel.
    std::optional<platform::MessageResult> QuerySaveResults();
    // The log as it stands when it holds changes that are not on disk.
    [[nodiscard]] std::optional<std::string> UnsavedText() const;
    // The question, and the save on Yes: true when the caller may go on discarding the text.
    bool MayDiscard();

    // File menu commands: the question first, then the command.
    void New();
    void Open();

    void NewResults();
    void OpenResults();
    // True once the text is on disk.
    bool SaveResults();
    bool SaveResultsAs();

private:
    [[nodiscard]] std::string AreaText() const;
    void SetAreaText(const std::string& text);
    void SetTitle();
    bool WriteTo(const std::string& path);
    [[nodiscard]] platform::FileDialogRequest DialogRequest(std::string_view title, std::string fileName) const;
    void ShowExclamation(std::string_view title, const std::string& text);

    ResultsLog& log_;
    platform::IMessageBox& messages_;
    platform::IFileDialog& files_;
    IResultsView* view_ = nullptr;
    std::string lastDialogName_;
};

}  // namespace quantavo
