// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// A setup run with nobody at the screen: every message is answered from an answer file,
// every dialog takes its answer or its default, and what a dialog would have shown is
// written to a log. Where a dialog would have to wait for a person, the run ends instead
// of looping.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "setup/system/ProgramStart.h"
#include "platform/MessageBox.h"
#include "platform/Result.h"
#include "setup/engine/SetupDriver.h"
#include "setup/engine/SilentWindows.h"

namespace platform {
class ProfileService;
}

namespace setup {

inline constexpr std::string_view kAnswersSection = "Answers";

// Why an answer file is refused; each names its line.
enum class AnswerFileError {
    UnknownKey = 1,
    UnknownAnswer,
    NotABox,
    NotOffered,
    UnknownSpaceAnswer,
};
const std::error_category& AnswerFileCategory();
std::error_code make_error_code(AnswerFileError error);

// The [Answers] section: DestDir=, TextNNN= (Yes, No, OK, Cancel, Retry, Abort, Ignore),
// DiskSpace= (Install or Exit), NetworkAddress= and NetworkProtocol= (a protocol's name).
// Read as the setup list is (ReadList): a lone CR ends a line.
struct SetupAnswers {
    std::optional<std::string> destDir;
    std::map<int, platform::MessageResult> messages;  // text number -> the answer to give
    bool installWhenShort = false;
    std::optional<std::string> networkAddress;
    std::optional<std::string> networkProtocol;
    // Timeout=: seconds a program started for registration may run before it is stopped.
    std::chrono::seconds runLimit = platform::kDefaultRunLimit;

    // An unknown key, an answer word that is none, a TextNNN that no box is shown under or
    // whose boxes do not offer the answer: the file is refused, so that a slip cannot
    // install with defaults; the failure names the file and the line.
    static platform::Result<SetupAnswers> Read(platform::ProfileService& profiles, const std::filesystem::path& file);
};

// The result a word names ("Yes", "retry", ...); nullopt for any other word.
std::optional<platform::MessageResult> MessageResultOf(std::string_view word);

class AnsweringMessageBox : public platform::IMessageBox {
public:
    explicit AnsweringMessageBox(const SetupAnswers& answers) : answers_(answers) {}

    // The answer for the box's text number, if it is one of its buttons; else Yes to an
    // exit question (nobody is there to carry on), else the box's default. The same box
    // shown more than kMostRepeats times in a run (a disk that nobody will insert) gets
    // Cancel or Abort, and the exit question after it Yes whatever the answers say, so an
    // unattended run always ends.
    platform::MessageResult Show(const platform::MessageRequest& request) override;
    void Beep() override {}

    static constexpr int kMostRepeats = 3;

private:
    [[nodiscard]] platform::MessageResult Answer(const platform::MessageRequest& request) const;

    const SetupAnswers& answers_;
    std::map<std::string, int, std::less<>> shown_;  // times each text was shown
    bool wayOutTaken_ = false;
};

// The dialogs of an unattended run. SetUi must be called before the run starts.
class UnattendedWindows : public SilentWindows,
                          public IDiskSpaceDialog,
                          public IServerDetailsDialog,
                          public IPointerDisplay {
public:
    UnattendedWindows(const SetupAnswers& answers, std::ostream& log) : answers_(answers), log_(log) {}
    void SetUi(ISetupUi& ui) { ui_ = &ui; }

    Flow<> ShowBegin(IBeginActions& actions) override;
    Flow<std::optional<std::string>> ShowPathDialog(PathMode mode, Destination& destination) override;

    Flow<int> ShowDiskSpace(const std::vector<DiskSpaceRow>& rows) override;
    Flow<ServerDetailsAnswer> Ask(const ServerDetailsRequest& request) override;
    void ShowPointer(int) override {}

private:
    // The user-exit path; when its question is answered No the run still cannot go on.
    tl::unexpected<RunEnd> Exit(std::string_view why);

    const SetupAnswers& answers_;
    std::ostream& log_;
    ISetupUi* ui_ = nullptr;
    int beginRounds_ = 0;
};

}  // namespace setup

template <>
struct std::is_error_code_enum<setup::AnswerFileError> : std::true_type {};
