// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/results/ResultsCommands.h"

#include <filesystem>

#include "converter/results/ResultsFile.h"
#include "converter/results/ResultsTexts.h"

namespace quantavo {

// Carries out the results log's commands on the shared ResultsLog and passes text and title on to
// the view when one is attached. With a view, its area is the text that gets saved, and
// gsResultsText may lag behind it until the next append; without one, gsResultsText is the text.
// New and Open go through MayDiscard first, whereas NewResults and OpenResults replace the text
// without asking. An append sets gbResultsChanged, and it is cleared only when the text has been
// saved or replaced.
AppendOutcome ResultsCommands::AppendEntry(const ConversionEntry& entry) {
    if (entry.input.empty() || entry.result.empty()) {
        return AppendOutcome::BoxEmpty;
    }
    // Each append costs what its entry costs: the area is read back only after something else
    // changed it, and grows at its end.
    if (view_ != nullptr && !view_->AreaUnchangedSinceAppend()) {
        // Without this, changes made in the area since the last append would be missing from the
        // log's own copy, which takes over once the view is detached.
        log_.gsResultsText = view_->AreaText();
    }
    const std::string added = ResultsEntryText(entry);
    const std::size_t length = view_ != nullptr ? view_->AreaLength() : CharacterCount(log_.gsResultsText);
    // The limit itself is allowed: with 29960 characters held, an entry of 40 still fits and one
    // of 41 is refused. The test comes before either copy is touched, so a refused entry leaves
    // log and area as they were.
    if (length + CharacterCount(added) > kResultsCapacity) {
        ShowExclamation(kResultWindowErrorTitle, std::string(kLogFullText));
        return AppendOutcome::Full;
    }
    log_.gsResultsText += added;
    if (view_ != nullptr) {
        view_->AppendAreaText(added);
    }
    log_.gbResultsChanged = true;
    return AppendOutcome::Appended;
}

std::optional<platform::MessageResult> ResultsCommands::QuerySaveResults() {
    if (!log_.gbResultsChanged) {
        return std::nullopt;
    }
    // The name is empty until a file or a new log has set it, and the question then shows
    // "(Untitled)".
    const std::string name = log_.gsResultsFileName.empty() ? std::string(kUntitled) : log_.gsResultsFileName;
    return messages_.Show({std::string(kResultsMessageTitle),
                           std::string(kQueryTextStart) + name + std::string(kQueryTextEnd),
                           platform::MessageIcon::Exclamation, platform::MessageButtons::YesNoCancel});
}

bool ResultsCommands::MayDiscard() {
    // No question asked counts as the answer No: unchanged text may go at once.
    switch (QuerySaveResults().value_or(platform::MessageResult::No)) {
    case platform::MessageResult::Yes: return SaveResults();  // an unfinished save keeps the text
    case platform::MessageResult::Cancel: return false;
    default: return true;
    }
}

void ResultsCommands::New() {
    if (MayDiscard()) {
        NewResults();
    }
}

void ResultsCommands::Open() {
    if (MayDiscard()) {
        OpenResults();
    }
}

void ResultsCommands::NewResults() {
    // This name makes Untitled() true, so the next SaveResults asks for a file instead of writing
    // over the previous one.
    log_.gsResultsFileName = std::string(kUntitled);
    log_.gsResultsFileTitle = std::string(kUntitled);
    log_.gsResultsText.clear();
    SetAreaText(log_.gsResultsText);
    log_.gbResultsChanged = false;
    SetTitle();
}

void ResultsCommands::OpenResults() {
    const auto chosen = files_.OpenFileName(DialogRequest(kOpenDialogTitle, std::string(kDialogFileName)));
    if (!chosen) {
        return;
    }
    lastDialogName_ = *chosen;
    auto read = ReadResultsFile(*chosen);
    if (!read) {
        if (read.error().code == std::errc::file_too_large) {
            ShowExclamation(kFileOpenErrorTitle, std::string(kFileTooLargeText));
        } else {
            // Taking the name on with an empty text would let the next save wipe the file.
            const bool notAFile = read.error().code == std::errc::no_such_device ||
                                  read.error().code == std::errc::is_a_directory;
            ShowExclamation(kFileOpenErrorTitle,
                            std::string(kOpenFailedStart) + *chosen + std::string(kOpenFailedEnd) + "\r\n\r\n" +
                                (notAFile ? std::string(kNotAPlainFileText) : read.error().code.message()));
        }
        return;
    }
    // The read succeeded but holds no text, which means the file is not there. The current log,
    // its name and its changed flag stay as they are, and no message is shown.
    if (!*read) {
        return;
    }
    log_.gsResultsFileName = *chosen;
    log_.gsResultsFileTitle = std::filesystem::path(*chosen).filename().string();
    // The first star opens the Result, the second the optional inside it; both were checked above.
    log_.gsResultsText = std::move(**read);
    log_.gbResultsChanged = false;
    SetTitle();
    SetAreaText(log_.gsResultsText);
}

bool ResultsCommands::SaveResults() {
    if (log_.Untitled()) {
        return SaveResultsAs();
    }
    // WriteTo has already told the user of a failure. The changed flag stays set, so the question
    // comes up again before the text is discarded.
    if (!WriteTo(log_.gsResultsFileName)) {
        return false;
    }
    log_.gbResultsChanged = false;
    return true;
}

bool ResultsCommands::SaveResultsAs() {
    // Only this path refuses an empty text; SaveResults writes an empty area to a file that
    // already has a name.
    if (AreaText().empty()) {
        ShowExclamation(kResultsMessageTitle, std::string(kNothingToSaveText));
        return false;
    }
    const std::string proposed = log_.Untitled() ? std::string(kDialogFileName) : lastDialogName_;
    const auto chosen = files_.SaveFileName(DialogRequest(kSaveDialogTitle, proposed));
    if (!chosen) {
        return false;
    }
    lastDialogName_ = *chosen;
    log_.gsResultsFileName = *chosen;
    // The title is the last part of the path: "/tmp/run.txt" gives "run.txt".
    log_.gsResultsFileTitle = std::filesystem::path(*chosen).filename().string();
    SetTitle();
    // The log has taken the new name by now and keeps it if the write fails, so a later
    // SaveResults tries the same path again.
    if (!WriteTo(*chosen)) {
        return false;
    }
    log_.gbResultsChanged = false;
    return true;
}

bool ResultsCommands::WriteTo(const std::string& path) {
    const auto written = WriteResultsFile(path, AreaText());
    if (written) {
        return true;
    }
    ShowExclamation(kResultsMessageTitle, std::string(kSaveFailedStart) + path + std::string(kSaveFailedEnd) +
                                              "\r\n\r\n" + written.error().code.message());
    return false;
}

std::optional<std::string> ResultsCommands::UnsavedText() const {
    std::string text = AreaText();
    // A changed log whose area has been emptied also counts as having nothing unsaved.
    if (!log_.gbResultsChanged || text.empty()) {
        return std::nullopt;
    }
    return text;
}

std::string ResultsCommands::AreaText() const { return view_ != nullptr ? view_->AreaText() : log_.gsResultsText; }

void ResultsCommands::SetAreaText(const std::string& text) {
    if (view_ != nullptr) {
        view_->SetAreaText(text);
    }
}

void ResultsCommands::SetTitle() {
    if (view_ != nullptr) {
        view_->SetTitle(ResultsWindowTitle(log_));
    }
}

platform::FileDialogRequest ResultsCommands::DialogRequest(std::string_view title, std::string fileName) const {
    return {std::string(title), std::move(fileName), std::string(kResultsFilterLabel),
            std::string(kResultsFilterPattern), std::string(kDefaultExtension)};
}

void ResultsCommands::ShowExclamation(std::string_view title, const std::string& text) {
    messages_.Show({std::string(title), text, platform::MessageIcon::Exclamation, platform::MessageButtons::OK});
}

}  // namespace quantavo
