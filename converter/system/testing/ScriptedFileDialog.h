// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// Test double for IFileDialog: records every request, answers from a script.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "converter/system/FileDialog.h"

namespace quantavo::testing {

class ScriptedFileDialog : public platform::IFileDialog {
public:
    // Answers in order; nothing (a cancel) when none is left.
    void Answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }

    std::optional<std::string> OpenFileName(const platform::FileDialogRequest& request) override {
        return Next("open", request);
    }
    std::optional<std::string> SaveFileName(const platform::FileDialogRequest& request) override {
        return Next("save", request);
    }

    std::vector<platform::FileDialogRequest> shown;
    std::vector<std::string> kinds;  // "open" or "save", in order

private:
    std::optional<std::string> Next(const char* kind, const platform::FileDialogRequest& request) {
        shown.push_back(request);
        kinds.emplace_back(kind);
        if (answers_.empty()) {
            return std::nullopt;
        }
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers_;
};

}  // namespace quantavo::testing
