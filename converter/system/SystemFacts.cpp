// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/SystemFacts.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/FileBytes.h"

namespace platform {

namespace {

// Answers Windows-style system queries from uname and from text files below root_, read afresh at
// each call. ReadText turns a missing file into an empty string, and the small parsers above the
// class then find no field, word or number in it, so a failed read ends as a fallback or a
// refusal. The parsers return views into the text they are given, so a caller must keep that text
// in a named string while it uses the pieces.
constexpr std::uint16_t kVersion310 = 3 | (10 << 8);
constexpr std::uint64_t kKilobyte = 1024;

// Text of blanks alone is answered early, since there is no first or last character to cut at.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    // A line break at the very end adds no empty line, while an empty line in the middle is kept:
    // "a\n\nb\n" gives "a", "" and "b".
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The value of the first "key<separator>value" line whose key is `key` (blanks around both
// ignored); nothing when there is none.
std::optional<std::string_view> FieldOf(std::string_view text, std::string_view key, char separator) {
    for (const std::string_view line : Lines(text)) {
        const auto at = line.find(separator);
        if (at != std::string_view::npos && Trim(line.substr(0, at)) == key) {
            return Trim(line.substr(at + 1));
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> NumberAt(std::string_view text) {
    text = Trim(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits are read from the start and whatever follows is ignored, so "12 kB" gives 12. Text
    // with no leading digit, a minus sign or a value beyond 64 bits gives nothing.
    if (error != std::errc{} || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

// The words of a text separated by blanks.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    // Trimming on every turn swallows runs of blanks, so no empty word is produced.
    while (!(text = Trim(text)).empty()) {
        const auto end = text.find_first_of(" \t");
        words.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end);
    }
    return words;
}

// Compares whole words: "fphp" does not count as "fp".
bool HasWord(std::string_view text, std::string_view word) {
    const auto words = Words(text);
    return std::find(words.begin(), words.end(), word) != words.end();
}

// os-release values may be quoted.
std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

struct utsname Uname() {
    struct utsname names {};
    if (uname(&names) != 0) {
        // After a failure every name reads as an empty string.
        names = {};
    }
    return names;
}

}  // namespace

std::optional<std::uint16_t> FreePercent(std::uint64_t used, std::uint64_t size) {
    if (size == 0) {
        return std::nullopt;
    }
    // A table filled beyond its size counts as full; the plain subtraction would wrap around to a
    // huge number.
    const std::uint64_t free = used >= size ? 0 : size - used;
    // free * 100 could overflow for tables sized near the 64-bit limit (an unlimited file table).
    const long double share = static_cast<long double>(free) * 100 / static_cast<long double>(size);
    // The cast cuts the fraction off: 1 used of 3 leaves 66.67, reported as 66.
    return static_cast<std::uint16_t>(share);
}

LinuxSystemFacts::LinuxSystemFacts(std::filesystem::path root) : root_(std::move(root)) {}

// `relative` must not begin with "/", because joining an absolute path would discard root_.
std::string LinuxSystemFacts::ReadText(const std::filesystem::path& relative) const {
    return ReadFileBytes(root_ / relative).value_or(std::string());
}

// 3 + 10 * 256 = 2563, with the major version in the low byte.
std::uint16_t LinuxSystemFacts::GetVersion() { return kVersion310; }

std::uint32_t LinuxSystemFacts::GetWinFlags() {
    // Linux always runs the processor in paged protected mode, which is what enhanced mode is.
    std::uint32_t flags = WF_ENHANCED | WF_WINNT;
    const struct utsname names = Uname();
    const std::string_view machine = names.machine;
    // i486 to i686 and x86_64 all report the 486 flag, the highest there is; other machines, such
    // as aarch64, get no processor flag.
    if (machine == "i386") {
        flags |= WF_CPU386;
    } else if (machine == "x86_64" || (machine.size() == 4 && machine.front() == 'i' && machine.substr(2) == "86")) {
        flags |= WF_CPU486;
    }
    const std::string cpuinfo = ReadText("proc/cpuinfo");
    const auto fpu = FieldOf(cpuinfo, "fpu", ':');
    const auto x86Flags = FieldOf(cpuinfo, "flags", ':');
    const auto armFeatures = FieldOf(cpuinfo, "Features", ':');
    // The field that tells of floating point differs by processor family, so any one of the three
    // is enough.
    const bool hasFpu = (fpu && *fpu == "yes") || (x86Flags && HasWord(*x86Flags, "fpu")) ||
                        (armFeatures && (HasWord(*armFeatures, "fp") || HasWord(*armFeatures, "vfp") ||
                                         HasWord(*armFeatures, "vfpv3") || HasWord(*armFeatures, "vfpv4")));
    if (hasFpu) {
        flags |= WF_80x87;
    }
    return flags;
}

std::uint64_t LinuxSystemFacts::GetFreeSpace() {
    const std::string meminfo = ReadText("proc/meminfo");
    auto field = FieldOf(meminfo, "MemAvailable", ':');
    if (!field) {
        field = FieldOf(meminfo, "MemFree", ':');  // kernels before 3.14
    }
    // The value looks like "16316412 kB"; its first word is the number. Without a usable field the
    // result is 0 bytes.
    const auto kilobytes = field ? NumberAt(field->substr(0, field->find(' '))) : std::nullopt;
    return kilobytes.value_or(0) * kKilobyte;
}

bool LinuxSystemFacts::QuerySystemHeapInfo(SystemHeapInfo& info) {
    // The size of the record's fields: one of 4 bytes and four of 2.
    constexpr std::uint32_t kRecordSize = 12;
    if (info.dwSize != kRecordSize) {
        return false;
    }
    // "allocated unused maximum"
    const std::string fileTable = ReadText("proc/sys/fs/file-nr");
    const auto files = Words(fileTable);
    // "load1 load5 load15 running/total lastpid"
    const std::string loadText = ReadText("proc/loadavg");
    const auto load = Words(loadText);
    const auto threadsMax = NumberAt(ReadText("proc/sys/kernel/threads-max"));
    // Everything is read and checked before `info` is touched, which keeps it unchanged on
    // failure.
    if (files.size() < 3 || load.size() < 4 || !threadsMax) {
        return false;
    }
    const auto allocated = NumberAt(files[0]);
    const auto unused = NumberAt(files[1]);
    const auto fileMax = NumberAt(files[2]);
    const auto slash = load[3].find('/');
    // In "2/750" the part after the slash, 750, is the number of threads that exist.
    const auto threads = slash == std::string_view::npos ? std::nullopt : NumberAt(load[3].substr(slash + 1));
    if (!allocated || !unused || !fileMax || !threads) {
        return false;
    }
    // "2000 500 10000" means 1500 files in use, so 85 percent is free. The two counts are compared
    // first so that the difference cannot go below zero.
    const auto user = FreePercent(*allocated >= *unused ? *allocated - *unused : 0, *fileMax);
    const auto system = FreePercent(*threads, *threadsMax);
    if (!user || !system) {
        return false;
    }
    info.wUserFreePercent = *user;
    info.wGDIFreePercent = *system;
    return true;
}

std::string LinuxSystemFacts::SystemName() {
    std::string release = ReadText("etc/os-release");
    if (release.empty()) {
        release = ReadText("usr/lib/os-release");
    }
    std::string name;
    if (const auto pretty = FieldOf(release, "PRETTY_NAME", '=')) {
        name = Unquoted(*pretty);
    } else if (const auto plain = FieldOf(release, "NAME", '=')) {
        name = Unquoted(*plain);
    }
    const struct utsname names = Uname();
    // When uname fails this is a lone blank, which the trim below recognises.
    const std::string kernel = std::string(names.sysname) + " " + names.release;
    if (Trim(kernel).empty()) {
        return name;
    }
    return name.empty() ? kernel : name + ", " + kernel;
}

std::string LinuxSystemFacts::ProcessorName() {
    const std::string cpuinfo = ReadText("proc/cpuinfo");
    // The label depends on the processor family. Keys are tried in this order over the whole text,
    // an empty value is passed over, and the machine name from uname is the last resort.
    for (const std::string_view key : {"model name", "Processor", "cpu model", "cpu"}) {
        if (const auto value = FieldOf(cpuinfo, key, ':'); value && !value->empty()) {
            return std::string(*value);
        }
    }
    return Uname().machine;
}

}  // namespace platform
