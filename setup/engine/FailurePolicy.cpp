// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/FailurePolicy.h"

#include "setup/engine/MessageParts.h"
#include "setup/engine/SetupTexts.h"
#include "setup/engine/SetupUi.h"

namespace setup {

using message_parts::kAbortRetryIgnore;
using message_parts::kExclamationOk;
using message_parts::LS;

// Puts a failed step's question to the person and turns the answer into Retry, Ignore or the end
// of the run. RunStep drives it: it performs a step, hands a failure's description to Decide and
// loops on Retry. A Flow without a value means the run has ended, and callers must pass that end
// on.
Flow<FailureChoice> FailurePolicy::Decide(const StepFailure& failure) {
    switch (failure.question) {
    case FailureQuestion::AbortRetryIgnore: return AbortRetryIgnore(failure, false);
    case FailureQuestion::AbortRetryConfirmedIgnore: return AbortRetryIgnore(failure, true);
    case FailureQuestion::DiskPrompt: return DiskPrompt(failure);
    // The answer is not looked at: the break leads to Ignore, so RunStep returns false.
    case FailureQuestion::Notice: ui_.ShowMessage(failure.text, kExclamationOk, failure.title, failure.textId); break;
    }
    return FailureChoice::Ignore;
}

Flow<FailureChoice> FailurePolicy::AbortRetryIgnore(const StepFailure& failure, bool confirmIgnore) {
    for (;;) {
        const platform::MessageResult answer = ui_.ShowMessage(failure.text, kAbortRetryIgnore, failure.title,
                                                               failure.textId);
        if (answer == platform::MessageResult::Abort) {
            if (auto goesOn = ui_.EndSetup(kExitAbort); !goesOn) {
                return EndOf(goesOn);
            }
            continue;  // the exit was taken back
        }
        // Whatever is neither Abort nor Ignore counts as Retry.
        if (answer != platform::MessageResult::Ignore) {
            return FailureChoice::Retry;
        }
        if (!confirmIgnore || ignoreWarned_) {
            return FailureChoice::Ignore;
        }
        // Set before the answer is known, so No uses up the warning too: Ignore then No retries,
        // and the next Ignore is accepted at once.
        ignoreWarned_ = true;
        const platform::MessageResult confirm = ui_.ShowMessage(
            failure.text + std::string(LS) + LoadText(text::IgnoreWarning),
            {platform::MessageButtons::YesNo, platform::MessageIcon::Question, 2}, failure.title, text::IgnoreWarning);
        return confirm == platform::MessageResult::Yes ? FailureChoice::Ignore : FailureChoice::Retry;
    }
}

// Never yields Ignore, so RunStep cannot return false for a step that asks this way.
Flow<FailureChoice> FailurePolicy::DiskPrompt(const StepFailure& failure) {
    beep_();
    const platform::MessageResult answer = ui_.ShowMessage(
        failure.text, {platform::MessageButtons::OKCancel, platform::MessageIcon::Exclamation, 1}, failure.title,
        failure.textId);
    if (answer == platform::MessageResult::Cancel) {
        if (auto goesOn = ui_.EndSetup(kExitUserCancel); !goesOn) {
            return EndOf(goesOn);
        }
        // the exit was taken back: look again
    }
    return FailureChoice::Retry;
}

Flow<bool> RunStep(InstallStep& step, FailurePolicy& policy) {
    for (;;) {
        const auto done = step.Perform();
        if (done) {
            return true;
        }
        // Looked at only after a failure, and before Decide, which would otherwise open a box.
        if (const auto end = step.EndedWhilePerformed()) {
            return Ended(*end);
        }
        const auto choice = policy.Decide(step.Describe(done.error()));
        if (!choice) {
            return EndOf(choice);
        }
        // Retry performs the same step object again, so progress it keeps in its fields survives.
        if (*choice == FailureChoice::Ignore) {
            return false;
        }
    }
}

}  // namespace setup
