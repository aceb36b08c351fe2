// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// What the converter window needs of the results log and its window.
#include <optional>

#include "converter/results/ResultsLog.h"
#include "platform/MessageBox.h"

namespace quantavo {

class IResultsService {
public:
    virtual ~IResultsService() = default;
    // Loads the results window hidden when it is not loaded yet.
    virtual AppendOutcome AppendConversionToResults(const ConversionEntry& entry) = 0;
    // Modeless, loading it first when needed.
    virtual void ShowResultsWindow() = 0;
    // Nothing when the log holds no changes (no question is asked), else the answer.
    virtual std::optional<platform::MessageResult> QuerySaveResults() = 0;
    // True once the log is on disk.
    virtual bool SaveResults() = 0;
    // The main window has offered to save: the results window's own close asks no more.
    virtual void SetMainWindowAsked() = 0;
    // The program ends: the window goes without its question and without saving its settings.
    virtual void DiscardResultsWindow() = 0;
};

}  // namespace quantavo
