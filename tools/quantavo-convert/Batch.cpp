#include "tools/quantavo-convert/Batch.h"

#include <stdio_ext.h>

#include <cstdlib>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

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
    fields = {line.substr(0, first), line.substr(first + 1, second - first - 1),
              line.substr(second + 1)};
    return true;
}

// Lines of any length through one reused buffer; "\r\n" ends a line as "\n" does.
class LineReader {
public:
    explicit LineReader(std::FILE* in) : in_(in) {}
    ~LineReader() { std::free(data_); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool Next(std::string_view& line) {
        const ssize_t length = getline(&data_, &capacity_, in_);
        if (length < 0) {
            return false;
        }
        line = std::string_view(data_, static_cast<std::size_t>(length));
        if (line.ends_with('\n')) line.remove_suffix(1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        return true;
    }

private:
    std::FILE* in_;
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace

int RunBatch(Converter& converter, ConsoleMessageBox& messages, std::FILE* in, std::FILE* out,
             std::FILE* err) {
    // One thread reads and writes; big buffers and no stdio locking keep the cost per line
    // down to the conversion itself.
    std::setvbuf(in, nullptr, _IOFBF, kStreamBuffer);
    // Someone typing at a terminal sees each result at once.
    std::setvbuf(out, nullptr, isatty(fileno(out)) ? _IOLBF : _IOFBF, kStreamBuffer);
    std::setvbuf(err, nullptr, _IOLBF, BUFSIZ);
    __fsetlocking(in, FSETLOCKING_BYCALLER);
    __fsetlocking(out, FSETLOCKING_BYCALLER);

    LineReader reader(in);
    std::string_view line;
    long lineNumber = 0;
    bool allConverted = true;
    std::string error;
    const std::string* result = nullptr;
    while (reader.Next(line)) {
        messages.SetLineNumber(++lineNumber);
        LineFields fields;
        Outcome outcome = Outcome::Invalid;
        if (!SplitLine(line, fields)) {
            error = "expected VALUE<TAB>FROM<TAB>TO";
        } else {
            outcome = converter.Convert(fields.value, fields.from, fields.to, result, error);
        }
        if (outcome == Outcome::Converted) {
            fwrite_unlocked(result->data(), 1, result->size(), out);
        } else {
            allConverted = false;
            if (outcome == Outcome::Invalid) {
                std::fprintf(err, "line %ld: %s\n", lineNumber, error.c_str());
            }
        }
        fputc_unlocked('\n', out);
    }
    if (std::ferror(in)) {
        std::fprintf(err, "quantavo-convert: cannot read the input\n");
        return 1;
    }
    return allConverted ? 0 : 1;
}

}  // namespace quantavo::cli
