// SPDX-License-Identifier: LicenseRef-Quantavo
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

// A bare CR or LF grows by one byte: "a\nb" comes out as four bytes, "a\r\nb".
std::string WithCrLfBreaks(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        // The pair is tested first and consumed whole; taken singly, its two bytes would give two
        // line breaks.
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

}  // namespace

platform::Result<std::optional<std::string>> ReadResultsFile(const fs::path& file) {
    const auto tooLarge = [&] {
        return platform::Fail(std::make_error_code(std::errc::file_too_large), file.string());
    };
    // Opened without waiting: a FIFO without a writer or a device is refused, never read.
    platform::Result<std::string> content = platform::ReadRegularFile(file, kLargestFile);
    if (!content) {
        if (content.error().code == std::errc::no_such_file_or_directory) {
            return std::nullopt;
        }
        return tl::unexpected(std::move(content.error()));
    }
    std::string bytes = std::move(*content);
    // Every save ends the text with one CR LF; it is not part of the text.
    if (bytes.ends_with(kLineEnd)) {
        bytes.resize(bytes.size() - kLineEnd.size());
    }
    if (bytes.size() > kResultsCapacity) {
        return tooLarge();
    }
    std::string text = WithCrLfBreaks(platform::Cp1252ToUtf8(bytes));
    if (CharacterCount(text) > kResultsCapacity) {  // bare breaks grew into CR LF
        return tooLarge();
    }
    return text;
}

platform::Result<> WriteResultsFile(const fs::path& file, const std::string& text) {
    // A short name: a temporary named after a long file name could pass the name length limit.
    auto save = platform::AtomicFile::Open(file, {platform::LinkRule::WriteThrough, ".qvo-save-"});
    if (!save) {
        return tl::unexpected(std::move(save.error()));
    }
    if (auto written = save->Write(platform::Utf8ToCp1252(text) + std::string(kLineEnd)); !written) {
        return written;
    }
    return save->Commit();
}

}  // namespace quantavo
