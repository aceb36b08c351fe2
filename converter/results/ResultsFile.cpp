#include "converter/results/ResultsFile.h"

#include <system_error>
#include <utility>

#include "converter/results/ResultsLog.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"

namespace quantavo {

namespace {

namespace fs = std::filesystem;

// Windows-1252 has one byte per character.
constexpr std::uintmax_t kLargestFile = kResultsCapacity + kLineEnd.size();

std::string WithCrLfBreaks(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
            text.append(kLineEnd);
            ++at;
        } else if (c == '\r' || c == '\n') {
            text.append(kLineEnd);
        } else {
            text += c;
        }
    }
    return text;
}

std::string SystemReason(int error) { return std::generic_category().message(error); }

}  // namespace

ResultsFileRead ReadResultsFile(const fs::path& file) {
    ResultsFileRead read;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        read.status = ResultsFileRead::Status::Missing;
        return read;
    }
    if (size > kLargestFile) {
        read.status = ResultsFileRead::Status::TooLarge;
        return read;
    }
    platform::Result<std::string> content = platform::ReadFileBytes(file);
    if (!content) {
        read.status = ResultsFileRead::Status::Unreadable;
        read.error = SystemReason(content.error().code.value());
        return read;
    }
    std::string bytes = std::move(*content);
    // Every save ends the text with one CR LF; it is not part of the text.
    if (bytes.ends_with(kLineEnd)) {
        bytes.resize(bytes.size() - kLineEnd.size());
    }
    if (bytes.size() > kResultsCapacity) {
        read.status = ResultsFileRead::Status::TooLarge;
        return read;
    }
    read.text = WithCrLfBreaks(platform::Cp1252ToUtf8(bytes));
    if (CharacterCount(read.text) > kResultsCapacity) {  // bare breaks grew into CR LF
        read.text.clear();
        read.status = ResultsFileRead::Status::TooLarge;
        return read;
    }
    read.status = ResultsFileRead::Status::Read;
    return read;
}

bool WriteResultsFile(const fs::path& file, const std::string& text, std::string& error) {
    // A short name: a temporary named after a long file name could pass the name length limit.
    auto save = platform::AtomicFile::Open(file, {platform::LinkRule::WriteThrough, ".qvo-save-"});
    platform::Result<> saved = save ? save->Write(platform::Utf8ToCp1252(text) + std::string(kLineEnd))
                                    : tl::unexpected(save.error());
    if (saved) {
        saved = save->Commit();
    }
    error = saved ? std::string() : saved.error().code.message();
    return saved.has_value();
}

}  // namespace quantavo
