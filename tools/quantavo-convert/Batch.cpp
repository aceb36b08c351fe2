// SPDX-License-Identifier: LicenseRef-Quantavo
#include "tools/quantavo-convert/Batch.h"

#include <stdio_ext.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "tools/quantavo-convert/Text.h"

namespace quantavo::cli {

namespace {

constexpr std::size_t kStreamBuffer = 1 << 18;

struct LineFields {
    std::string_view value, from, to;
};

bool SplitLine(std::string_view line, LineFields& fields) {
    const auto first = line.find('\t');
    const auto second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) {
        return false;
    }
    fields = {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    return true;
}

// The answers, gathered in one buffer and handed to the stream in large pieces: cheaper per
// line than a stream call for each piece.
class AnswerBuffer {
public:
    explicit AnswerBuffer(std::FILE* out) : out_(out) { text_.reserve(kStreamBuffer + kStreamBuffer / 4); }
    // The answer of a line, and its line end.
    void AppendLine(std::string_view text) {
        text_.append(text).push_back('\n');
        if (text_.size() >= kStreamBuffer) Flush();
    }
    void Flush() {
        fwrite_unlocked(text_.data(), 1, text_.size(), out_);
        text_.clear();
        std::fflush(out_);
    }

private:
    std::FILE* out_;
    std::string text_;
};

enum class LineKind { Line, TooLong, End };

// Lines through one buffer that grows only with the longest line, each byte looked at once
// however the input comes (a pipe hands it over in small pieces); "\r\n" ends a line as "\n"
// does. A line longer than kLongestLine is dropped as it comes instead of held. Whatever has
// been answered is flushed before a read that may wait, so a program that sends one line and
// waits for its answer gets it.
class LineReader {
public:
    LineReader(int fd, AnswerBuffer& out) : fd_(fd), out_(out), buffer_(kStreamBuffer) {}

    LineKind Next(std::string_view& line) {
        for (;;) {
            const char* first = buffer_.data() + begin_;
            if (const void* end = std::memchr(buffer_.data() + scanned_, '\n', end_ - scanned_)) {
                const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - first);
                line = WithoutCarriageReturn(std::string_view(first, length));
                begin_ += length + 1;
                scanned_ = begin_;
                return EndOfLine(line);
            }
            scanned_ = end_;
            if (atEnd_) {
                if (begin_ == end_ && !dropping_) return LineKind::End;
                line = WithoutCarriageReturn(std::string_view(first, end_ - begin_));
                begin_ = end_;
                return EndOfLine(line);
            }
            if (end_ - begin_ > kLongestLine + 1) {  // one more for a "\r" before the line end
                dropping_ = true;
                begin_ = scanned_ = end_;
            }
            Fill();
        }
    }

    [[nodiscard]] bool Failed() const { return failed_; }

private:
    LineKind EndOfLine(std::string_view line) {
        const bool dropped = std::exchange(dropping_, false);
        return dropped || line.size() > kLongestLine ? LineKind::TooLong : LineKind::Line;
    }

    static std::string_view WithoutCarriageReturn(std::string_view line) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        return line;
    }

    // Keeps the unfinished line at the front, makes room, and reads more.
    void Fill() {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
        if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
        out_.Flush();
        ssize_t got;
        do {
            got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            atEnd_ = true;
            failed_ = got < 0;
            return;
        }
        end_ += static_cast<std::size_t>(got);
    }

    int fd_;
    AnswerBuffer& out_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t scanned_ = 0;  // no line end before it
    bool dropping_ = false;    // the rest of a line that is too long
    bool atEnd_ = false;
    bool failed_ = false;
};

// Made where it is returned: an answer assigned over a default one costs a string and a copy
// per line.
Explained<Shown> AnswerOf(Converter& converter, LineKind kind, std::string_view line) {
    if (kind == LineKind::TooLong) {
        return tl::unexpected("longer than " + std::to_string(kLongestLine) + " bytes");
    }
    LineFields fields;
    if (!SplitLine(line, fields)) {
        return tl::unexpected(std::string("expected VALUE<TAB>FROM<TAB>TO"));
    }
    return converter.Convert(fields.value, fields.from, fields.to);
}

}  // namespace

int RunBatch(Converter& converter, ConsoleMessageBox& messages, std::FILE* in, std::FILE* out, std::FILE* err) {
    // One thread reads and writes; big buffers and no stdio locking keep the cost per line
    // down to the conversion itself.
    std::setvbuf(out, nullptr, _IOFBF, kStreamBuffer);
    std::setvbuf(err, nullptr, _IOLBF, BUFSIZ);
    __fsetlocking(out, FSETLOCKING_BYCALLER);

    AnswerBuffer answers(out);
    LineReader reader(fileno(in), answers);
    std::string_view line;
    long lineNumber = 0;
    bool allConverted = true;
    for (LineKind kind; (kind = reader.Next(line)) != LineKind::End;) {
        messages.SetLineNumber(++lineNumber);
        const Explained<Shown> shown = AnswerOf(converter, kind, line);
        const bool converted = shown && *shown;
        if (!converted) {
            allConverted = false;
            if (!shown) {
                std::fprintf(err, "line %ld: %s\n", lineNumber, EscapeControls(shown.error()).c_str());
            }
        }
        answers.AppendLine(converted ? **shown : std::string_view());
    }
    answers.Flush();
    if (reader.Failed()) {
        std::fprintf(err, "quantavo-convert: cannot read the input\n");
        return 1;
    }
    return allConverted ? 0 : 1;
}

}  // namespace quantavo::cli
