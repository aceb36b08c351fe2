// SPDX-License-Identifier: LicenseRef-Quantavo
#include "setup/engine/Unattended.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "platform/TextCase.h"
#include "platform/MessageButtons.h"
#include "platform/Profile.h"
#include "setup/engine/SetupList.h"
#include "setup/engine/SetupTexts.h"

namespace setup {

namespace {

using platform::text::EqualsIgnoringCase;
using platform::text::StartsWithIgnoringCase;

// Checks an answer file and then plays the person at the screen for a setup run.
// SetupAnswers::Read goes through the [Answers] keys, stops at the first one it refuses and
// otherwise fills the struct the two classes below work from. AnsweringMessageBox picks a button
// by text number and counts repeats by text; UnattendedWindows answers the dialogs and leaves
// through Exit when it has nothing to answer with. Both hold references to the answers, which must
// outlive them, and Exit uses the pointer given to SetUi.
struct ResultWord {
    std::string_view word;
    platform::MessageResult result;
};
constexpr std::array kResultWords{
    ResultWord{"OK", platform::MessageResult::OK},         ResultWord{"Cancel", platform::MessageResult::Cancel},
    ResultWord{"Abort", platform::MessageResult::Abort},   ResultWord{"Retry", platform::MessageResult::Retry},
    ResultWord{"Ignore", platform::MessageResult::Ignore}, ResultWord{"Yes", platform::MessageResult::Yes},
    ResultWord{"No", platform::MessageResult::No},
};

// An entry left empty and an entry left out both become nullopt, because Read asks for "" when a
// key is missing.
std::optional<std::string> NonEmpty(std::string value) {
    return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
}

// The whole text has to be a number above zero: "12" gives 12, while "", "12s", "0", "-3" and a
// value too large for int give nullopt.
std::optional<int> PositiveNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number > 0 ? std::optional(number)
                                                                                  : std::nullopt;
}

// The number of a "TextNNN" key; nullopt for any other key.
std::optional<int> TextKeyNumber(std::string_view key) {
    constexpr std::string_view kPrefix = "Text";
    // The length test refuses a bare "Text". "Text12" gives 12; "TextAB" and "Text0" give nullopt
    // and so end up in NamedAnswerError, which refuses them as unknown keys.
    if (key.size() <= kPrefix.size() || !StartsWithIgnoringCase(key, kPrefix)) {
        return std::nullopt;
    }
    return PositiveNumber(key.substr(kPrefix.size()));
}

bool IsExitQuestion(int number) { return number == text::ConfirmExit || number == text::NotYetComplete; }

// Compares with the results of the button set, so an answer is usable only if the box has a button
// for it.
bool OffersResult(platform::MessageButtons buttons, platform::MessageResult result) {
    const auto offered = platform::ButtonResults(buttons);
    return std::ranges::find(offered, result) != offered.end();
}

// Why a TextNNN answer cannot apply; nullopt when some box with that number offers it.
std::optional<AnswerFileError> MessageAnswerError(int number, platform::MessageResult result) {
    // Several boxes may share a text number with different buttons. One that offers the answer is
    // enough here, so Answer has to test again against the box really shown. The flag separates a
    // number no box has from a number whose boxes lack the button.
    bool numbered = false;
    for (const auto& box : NumberedBoxes()) {
        if (box.textId == number) {
            numbered = true;
            if (OffersResult(box.buttons, result)) {
                return std::nullopt;
            }
        }
    }
    return numbered ? AnswerFileError::NotOffered : AnswerFileError::NotABox;
}

class AnswerFileCategoryImpl : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "answer file"; }
    [[nodiscard]] std::string message(int condition) const override {
        switch (static_cast<AnswerFileError>(condition)) {
        case AnswerFileError::UnknownKey:
            return "not an answer setup knows (DestDir, TextNNN, DiskSpace, NetworkAddress, NetworkProtocol, "
                   "Timeout)";
        case AnswerFileError::UnknownAnswer: return "not an answer (Yes, No, OK, Cancel, Retry, Abort or Ignore)";
        case AnswerFileError::NotABox: return "no message box is shown with that text number";
        case AnswerFileError::NotOffered: return "the message with that text number does not offer that answer";
        case AnswerFileError::UnknownSpaceAnswer: return "DiskSpace is Install or Exit";
        }
        // Reached for a condition outside the enum, since an error_code can carry any int.
        return "unknown answer file error";
    }
};

// What a key's value is checked for; the keys an answer file may hold.
enum class AnswerKind { Text, Number, SpaceDecision };

struct AnswerKey {
    std::string_view name;
    AnswerKind kind;
};
constexpr std::array kAnswerKeys{
    AnswerKey{"DestDir", AnswerKind::Text},        AnswerKey{"DiskSpace", AnswerKind::SpaceDecision},
    AnswerKey{"NetworkAddress", AnswerKind::Text}, AnswerKey{"NetworkProtocol", AnswerKind::Text},
    AnswerKey{"Timeout", AnswerKind::Number},
};
constexpr std::array kSpaceDecisions{std::string_view("Install"), std::string_view("Exit")};

// Whether the value of a known key other than TextNNN can be used; an unknown key is refused.
std::optional<AnswerFileError> NamedAnswerError(std::string_view key, std::string_view value) {
    const auto known = std::ranges::find_if(
        kAnswerKeys, [&](const AnswerKey& answer) { return EqualsIgnoringCase(answer.name, key); });
    if (known == kAnswerKeys.end()) {
        return AnswerFileError::UnknownKey;
    }
    // An empty DiskSpace passes and later counts as not Install, the same as a missing one.
    if (known->kind == AnswerKind::SpaceDecision && !value.empty() &&
        std::ranges::none_of(kSpaceDecisions, [&](std::string_view word) { return EqualsIgnoringCase(word, value); })) {
        return AnswerFileError::UnknownSpaceAnswer;
    }
    return std::nullopt;
}

}  // namespace

const std::error_category& AnswerFileCategory() {
    // Error categories are compared by address, so there must be one object for the whole program;
    // the static local is built on first use.
    static const AnswerFileCategoryImpl category;
    return category;
}

// Found by argument-dependent lookup when an AnswerFileError is turned into an std::error_code,
// which the is_error_code_enum specialization in the header permits.
std::error_code make_error_code(AnswerFileError error) { return {static_cast<int>(error), AnswerFileCategory()}; }

std::optional<platform::MessageResult> MessageResultOf(std::string_view word) {
    for (const auto& known : kResultWords) {
        if (EqualsIgnoringCase(known.word, word)) {
            return known.result;
        }
    }
    return std::nullopt;
}

// Works in two passes over one snapshot: the first checks the keys and collects the TextNNN
// answers, the second fetches the named values. A refusal returns before the second pass, so the
// caller never gets half-filled answers.
platform::Result<SetupAnswers> SetupAnswers::Read(platform::ProfileService& profiles,
                                                  const std::filesystem::path& file) {
    SetupAnswers answers;
    const auto snapshot = ReadList(profiles, file);
    for (const auto& key : snapshot.ReadKeys(kAnswersSection)) {
        const std::string value = snapshot.ReadString(kAnswersSection, key, "");
        std::optional<AnswerFileError> refused;
        if (const auto number = TextKeyNumber(key)) {
            const auto result = MessageResultOf(value);
            refused = result ? MessageAnswerError(*number, *result) : AnswerFileError::UnknownAnswer;
            if (!refused) {
                // "Text7" and "Text07" are the same number, so the later key in the list replaces
                // the earlier.
                answers.messages[*number] = *result;
            }
        } else {
            refused = NamedAnswerError(key, value);
        }
        if (refused) {
            return platform::Fail(*refused, file.string() + ": " + key + "=" + value);
        }
    }
    answers.destDir = NonEmpty(snapshot.ReadString(kAnswersSection, "DestDir", ""));
    // Install in any letter case sets the flag; Exit, an empty value and a missing key leave it
    // false.
    answers.installWhenShort = EqualsIgnoringCase(snapshot.ReadString(kAnswersSection, "DiskSpace", ""), "Install");
    answers.networkAddress = NonEmpty(snapshot.ReadString(kAnswersSection, "NetworkAddress", ""));
    answers.networkProtocol = NonEmpty(snapshot.ReadString(kAnswersSection, "NetworkProtocol", ""));
    // Without a Timeout key the default limit stays; Timeout=90 gives 90 seconds.
    if (const auto limit = PositiveNumber(snapshot.ReadString(kAnswersSection, "Timeout", ""))) {
        answers.runLimit = std::chrono::seconds(*limit);
    }
    return answers;
}

platform::MessageResult AnsweringMessageBox::Show(const platform::MessageRequest& request) {
    // Once a box nobody can change the cause of has been left by its way out, the exit that
    // follows is taken: declined, the same questions would only come round again, for ever.
    if (IsExitQuestion(request.textId)) {
        return wayOutTaken_ ? platform::MessageResult::Yes : Answer(request);
    }
    // Exit questions in between do not hide that the same box keeps coming back.
    if (++shown_[request.text] > kMostRepeats) {
        for (const platform::MessageResult wayOut : {platform::MessageResult::Cancel, platform::MessageResult::Abort}) {
            if (OffersResult(request.buttons, wayOut)) {
                wayOutTaken_ = true;
                return wayOut;
            }
        }
    }
    return Answer(request);
}

// An answer stored under the number is used only if this box has that button; otherwise the box is
// treated as if the file had not named it. Read stores positive numbers only, so a box with textId
// 0 finds no entry.
platform::MessageResult AnsweringMessageBox::Answer(const platform::MessageRequest& request) const {
    if (const auto answer = answers_.messages.find(request.textId);
        answer != answers_.messages.end() && OffersResult(request.buttons, answer->second)) {
        return answer->second;
    }
    if (IsExitQuestion(request.textId)) {
        return platform::MessageResult::Yes;
    }
    return platform::DefaultButtonResult(request);
}

// The reason is flushed to the log before the run is ended. EndSetup with kExitUserCancel may put
// an exit question, which the answer file can decline; then the fatal end is taken, so callers
// always get an end to return.
tl::unexpected<RunEnd> UnattendedWindows::Exit(std::string_view why) {
    log_ << "Setup: " << why << '\n' << std::flush;
    if (auto goesOn = ui_->EndSetup(kExitUserCancel); !goesOn) {
        return EndOf(goesOn);
    }
    return EndSetupFatally(*ui_);
}

Flow<> UnattendedWindows::ShowBegin(IBeginActions& actions) {
    // The first round starts the installation. A second means the run came back here, and the same
    // answers would send it round again.
    if (++beginRounds_ > 1) {
        return Exit("the installation was sent back to its start, which needs a person to go on");
    }
    if (!actions.StartInstallation()) {
        return Exit("the destination directory cannot be used");
    }
    return {};
}

// DestDir has been through the dialog's checks before the run asks for a directory.
Flow<std::optional<std::string>> UnattendedWindows::ShowPathDialog(PathMode mode, Destination&) {
    return Exit(mode == PathMode::Source ? "no source directory was given"
                                         : "no usable destination directory was given (DestDir)");
}

Flow<int> UnattendedWindows::ShowDiskSpace(const std::vector<DiskSpaceRow>& rows) {
    // Logged before the decision, so the shortage is on record even when DiskSpace=Install carries
    // on.
    for (const auto& row : rows) {
        log_ << "Setup: drive " << row.Drive << " needs " << row.SpaceRequired << ", has " << row.SpaceAvailable
             << '\n';
    }
    if (answers_.installWhenShort) {
        return kDialogInstallNow;
    }
    return Exit("there is not enough free disk space (DiskSpace=Install installs all the same)");
}

Flow<ServerDetailsAnswer> UnattendedWindows::Ask(const ServerDetailsRequest& request) {
    ServerDetailsAnswer answer;
    if (request.askAddress) {
        // A missing address ends the run before the protocol is looked at.
        if (!answers_.networkAddress) {
            return Exit("the remote server " + request.description + " needs NetworkAddress");
        }
        answer.address = *answers_.networkAddress;
    }
    if (request.askProtocol) {
        // The answer is the index in protocolNames: "tcp" against {"SPX", "TCP"} gives 1. If no
        // answer was given the loop does not run; if two names match, the later one wins.
        for (std::size_t i = 0; i < request.protocolNames.size() && answers_.networkProtocol; ++i) {
            if (EqualsIgnoringCase(request.protocolNames[i], *answers_.networkProtocol)) {
                answer.protocolPosition = static_cast<int>(i);
            }
        }
        // Relies on a new ServerDetailsAnswer starting with a negative position, which then means
        // that no name matched.
        if (answer.protocolPosition < 0) {
            return Exit("the remote server " + request.description +
                        " needs NetworkProtocol, one of its protocols' names");
        }
    }
    return answer;
}

}  // namespace setup
