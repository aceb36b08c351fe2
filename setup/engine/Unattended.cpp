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

constexpr int kLastTextNumber = 9999;

struct ResultWord {
    std::string_view word;
    int result;
};
constexpr std::array kResultWords{
    ResultWord{"OK", platform::IDOK},         ResultWord{"Cancel", platform::IDCANCEL},
    ResultWord{"Abort", platform::IDABORT},   ResultWord{"Retry", platform::IDRETRY},
    ResultWord{"Ignore", platform::IDIGNORE}, ResultWord{"Yes", platform::IDYES},
    ResultWord{"No", platform::IDNO},
};

std::optional<std::string> NonEmpty(std::string value) {
    return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
}

std::optional<int> PositiveNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number > 0 ? std::optional(number)
                                                                                  : std::nullopt;
}

// The fixed characters matched, or nullopt when the message does not begin with the text.
std::optional<std::size_t> MatchedPrefix(std::string_view pattern, std::string_view message) {
    std::size_t matched = 0;
    std::size_t at = 0;
    bool anchored = true;
    while (!pattern.empty()) {
        const auto placeholder = pattern.find('|');
        const bool isPlaceholder = placeholder != std::string_view::npos && placeholder + 1 < pattern.size() &&
                                   pattern[placeholder + 1] >= '0' && pattern[placeholder + 1] <= '9';
        const auto literal = pattern.substr(0, isPlaceholder ? placeholder : pattern.size());
        const auto found = anchored ? (message.substr(at).starts_with(literal) ? at : std::string_view::npos)
                                    : message.find(literal, at);
        if (found == std::string_view::npos) {
            return std::nullopt;
        }
        matched += literal.size();
        at = found + literal.size();
        if (!isPlaceholder) {
            break;
        }
        pattern.remove_prefix(placeholder + 2);
        anchored = false;
    }
    return matched;
}

bool IsExitQuestion(std::optional<int> number) { return number == text::ConfirmExit || number == text::NotYetComplete; }

}  // namespace

std::optional<int> MessageResultOf(std::string_view word) {
    for (const auto& known : kResultWords) {
        if (EqualsIgnoringCase(known.word, word)) {
            return known.result;
        }
    }
    return std::nullopt;
}

std::optional<int> TextNumberOf(std::string_view message) {
    std::optional<int> best;
    std::size_t bestLength = 0;
    for (int number = 0; number <= kLastTextNumber; ++number) {
        const auto text = FindText(number);
        if (!text || text->empty()) {
            continue;
        }
        if (const auto matched = MatchedPrefix(*text, message); matched && (!best || *matched > bestLength)) {
            best = number;
            bestLength = *matched;
        }
    }
    return best;
}

SetupAnswers SetupAnswers::Read(platform::ProfileService& profiles, const std::filesystem::path& file) {
    SetupAnswers answers;
    const auto snapshot = ReadList(profiles, file);
    answers.destDir = NonEmpty(snapshot.ReadString(kAnswersSection, "DestDir", ""));
    answers.installWhenShort = EqualsIgnoringCase(snapshot.ReadString(kAnswersSection, "DiskSpace", ""), "Install");
    answers.networkAddress = NonEmpty(snapshot.ReadString(kAnswersSection, "NetworkAddress", ""));
    answers.networkProtocol = NonEmpty(snapshot.ReadString(kAnswersSection, "NetworkProtocol", ""));
    if (const auto limit = PositiveNumber(snapshot.ReadString(kAnswersSection, "Timeout", ""))) {
        answers.runLimit = std::chrono::seconds(*limit);
    }
    for (const auto& key : snapshot.ReadKeys(kAnswersSection)) {
        int number = 0;
        const std::string_view digits = std::string_view(key).substr(std::min<std::size_t>(4, key.size()));
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (!StartsWithIgnoringCase(key, "Text") || error != std::errc() || end != digits.data() + digits.size()) {
            continue;
        }
        if (const auto result = MessageResultOf(snapshot.ReadString(kAnswersSection, key, ""))) {
            answers.messages[number] = *result;
        }
    }
    return answers;
}

int AnsweringMessageBox::Show(const platform::MessageRequest& request) {
    const auto number = TextNumberOf(request.text);
    // Once a box nobody can change the cause of has been left by its way out, the exit that
    // follows is taken: declined, the same questions would only come round again, for ever.
    if (IsExitQuestion(number)) {
        return wayOutTaken_ ? platform::IDYES : Answer(request, number);
    }
    // Exit questions in between do not hide that the same box keeps coming back.
    if (++shown_[request.text] > kMostRepeats) {
        const auto offered = platform::ButtonResults(request.buttons);
        for (const int wayOut : {platform::IDCANCEL, platform::IDABORT}) {
            if (std::ranges::find(offered, wayOut) != offered.end()) {
                wayOutTaken_ = true;
                return wayOut;
            }
        }
    }
    return Answer(request, number);
}

int AnsweringMessageBox::Answer(const platform::MessageRequest& request, std::optional<int> number) const {
    if (number) {
        if (const auto answer = answers_.messages.find(*number); answer != answers_.messages.end()) {
            for (const int offered : platform::ButtonResults(request.buttons)) {
                if (offered == answer->second) {
                    return offered;
                }
            }
        }
    }
    if (IsExitQuestion(number)) {
        return platform::IDYES;
    }
    return platform::DefaultButtonResult(request);
}

void UnattendedWindows::Exit(std::string_view why) {
    log_ << "Setup: " << why << '\n' << std::flush;
    ui_->EndSetup(kExitUserCancel);
    ui_->EndSetup(kExitFatal);
    throw SetupEnded{kExitFatal};
}

void UnattendedWindows::ShowBegin(IBeginActions& actions) {
    if (++beginRounds_ > 1) {
        Exit("the installation was sent back to its start, which needs a person to go on");
    }
    if (!actions.StartInstallation()) {
        Exit("the destination directory cannot be used");
    }
}

std::optional<std::string> UnattendedWindows::ShowPathDialog(PathMode mode, Destination& destination) {
    if (mode == PathMode::Destination && answers_.destDir && !destinationOffered_) {
        destinationOffered_ = true;
        return destination.ChooseDirectory(*answers_.destDir, PathMode::Destination);
    }
    Exit(mode == PathMode::Source ? "no source directory was given"
                                  : "no usable destination directory was given (DestDir)");
}

int UnattendedWindows::ShowDiskSpace(const std::vector<DiskSpaceRow>& rows) {
    for (const auto& row : rows) {
        log_ << "Setup: drive " << row.Drive << " needs " << row.SpaceRequired << ", has " << row.SpaceAvailable
             << '\n';
    }
    if (answers_.installWhenShort) {
        return kDialogInstallNow;
    }
    Exit("there is not enough free disk space (DiskSpace=Install installs all the same)");
}

ServerDetailsAnswer UnattendedWindows::Ask(const ServerDetailsRequest& request) {
    ServerDetailsAnswer answer;
    if (request.askAddress) {
        if (!answers_.networkAddress) {
            Exit("the remote server " + request.description + " needs NetworkAddress");
        }
        answer.address = *answers_.networkAddress;
    }
    if (request.askProtocol) {
        for (std::size_t i = 0; i < request.protocolNames.size() && answers_.networkProtocol; ++i) {
            if (EqualsIgnoringCase(request.protocolNames[i], *answers_.networkProtocol)) {
                answer.protocolPosition = static_cast<int>(i);
            }
        }
        if (answer.protocolPosition < 0) {
            Exit("the remote server " + request.description + " needs NetworkProtocol, one of its protocols' names");
        }
    }
    return answer;
}

}  // namespace setup
