// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// How a failed install step goes on. One place decides Retry or Ignore for every step, from
// the person at the screen or from the answer file (both answer through ISetupUi's boxes);
// the copy code only says what failed. Abort, and Cancel at a disk prompt, end the run here
// (the end goes back to the caller); when that exit is taken back the failure is asked about
// again.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/Result.h"
#include "setup/engine/SetupUi.h"

namespace setup {

enum class FailureChoice { Retry, Ignore };

// The question a failure puts.
enum class FailureQuestion {
    AbortRetryIgnore,
    // The same, and the run's first Ignore is confirmed with the warning that the file will
    // not be copied.
    AbortRetryConfirmedIgnore,
    // OK looks again, Cancel is the user's exit; a beep comes first.
    DiskPrompt,
    // OK only: the step is given up.
    Notice,
};

struct StepFailure {
    FailureQuestion question = FailureQuestion::AbortRetryIgnore;
    std::string text;
    std::string title;
    int textId = 0;  // the number an answer file answers the box by
};

class FailurePolicy {
public:
    // beep: the disk prompt's sound; ignoreWarned: whether the run has confirmed an Ignore.
    FailurePolicy(ISetupUi& ui, std::function<void()> beep, bool& ignoreWarned)
        : ui_(ui), beep_(std::move(beep)), ignoreWarned_(ignoreWarned) {}

    [[nodiscard]] Flow<FailureChoice> Decide(const StepFailure& failure);

private:
    Flow<FailureChoice> AbortRetryIgnore(const StepFailure& failure, bool confirmIgnore);
    Flow<FailureChoice> DiskPrompt(const StepFailure& failure);

    ISetupUi& ui_;
    std::function<void()> beep_;
    bool& ignoreWarned_;
};

// One step of an installation, in a common shape: it is performed, and says what a failure
// means to the person; what it did can be taken back.
class InstallStep {
public:
    virtual ~InstallStep() = default;
    virtual platform::Result<> Perform() = 0;
    [[nodiscard]] virtual StepFailure Describe(const platform::Failure& failure) const = 0;
    // Takes back what Perform did; false when the step cannot be undone.
    virtual bool Undo() { return false; }
    // The end the run came to while the step was performed (from the copy dialog, say): its
    // failure is then not asked about.
    [[nodiscard]] virtual std::optional<RunEnd> EndedWhilePerformed() const { return std::nullopt; }
};

// Performs the step until it is done (true) or the policy chose to go on without it (false).
[[nodiscard]] Flow<bool> RunStep(InstallStep& step, FailurePolicy& policy);

}  // namespace setup
