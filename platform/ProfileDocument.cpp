#include "platform/ProfileDocument.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Letter case folding over Windows-1252 bytes: ASCII, the accented Latin-1 capitals,
// and the four capitals that live in 0x80..0x9F.
char FoldByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
        return static_cast<char>(byte + 0x20);
    }
    switch (byte) {
        case 0x8A: return static_cast<char>(0x9A);  // S caron
        case 0x8C: return static_cast<char>(0x9C);  // OE
        case 0x8E: return static_cast<char>(0x9E);  // Z caron
        case 0x9F: return static_cast<char>(0xFF);  // Y diaeresis
        default: return c;
    }
}

std::string Fold(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldByte);
    return folded;
}

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

// A header is any line whose first non-blank character is "["; its name runs to the "]".
std::optional<std::string_view> HeaderName(std::string_view line) {
    const auto text = Trim(line);
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    const auto inner = text.substr(1);
    return Trim(inner.substr(0, inner.find(']')));
}

std::optional<std::string_view> KeyName(std::string_view line) {
    const auto text = Trim(line);
    const auto equals = text.find('=');
    if (text.empty() || text.front() == ';' || equals == std::string_view::npos) {
        return std::nullopt;
    }
    const auto name = Trim(text.substr(0, equals));
    return name.empty() ? std::nullopt : std::optional(name);
}

std::string_view ValueOf(std::string_view line) {
    auto value = Trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

ProfileDocument::ProfileDocument(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto newline = bytes.find('\n', pos);
        const auto end = newline == std::string_view::npos ? bytes.size() : newline + 1;
        auto text = bytes.substr(pos, end - pos);
        std::size_t endingLength = 0;
        if (text.ends_with("\r\n")) {
            endingLength = 2;
        } else if (text.ends_with('\n') || text.ends_with('\r')) {
            endingLength = 1;  // a lone "\r" can only end the last line, cut short of its "\n"
        }
        lines_.push_back({std::string(text.substr(0, text.size() - endingLength)),
                          std::string(text.substr(text.size() - endingLength))});
        pos = end;
    }
    const auto withEnding = std::find_if(lines_.begin(), lines_.end(),
                                         [](const Line& line) { return line.ending.ends_with('\n'); });
    if (withEnding != lines_.end()) {
        newline_ = withEnding->ending;
    }
    Index();
}

void ProfileDocument::Index() {
    blocks_.clear();
    firstBlock_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto header = HeaderName(lines_[i].text)) {
            if (!blocks_.empty()) {
                blocks_.back().end = i;
            }
            blocks_.push_back({std::string(*header), i, lines_.size(), {}, {}});
            firstBlock_.try_emplace(Fold(*header), blocks_.size() - 1);
        } else if (const auto key = KeyName(lines_[i].text); key && !blocks_.empty()) {
            auto& block = blocks_.back();
            block.keys.push_back({std::string(*key), i});
            block.firstKey.try_emplace(Fold(*key), block.keys.size() - 1);
        }
    }
}

const ProfileDocument::Block* ProfileDocument::FindBlock(std::string_view section) const {
    const auto found = firstBlock_.find(Fold(Trim(section)));
    return found == firstBlock_.end() ? nullptr : &blocks_[found->second];
}

const ProfileDocument::KeyLine* ProfileDocument::FindKey(const Block& block, std::string_view key) const {
    const auto found = block.firstKey.find(Fold(Trim(key)));
    return found == block.firstKey.end() ? nullptr : &block.keys[found->second];
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const {
    const auto* block = FindBlock(section);
    const auto* keyLine = block ? FindKey(*block, key) : nullptr;
    if (!keyLine) {
        return std::nullopt;
    }
    return std::string(ValueOf(lines_[keyLine->line].text));
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto* block = FindBlock(section)) {
        for (std::size_t i = 0; i < block->keys.size(); ++i) {
            if (block->firstKey.at(Fold(block->keys[i].name)) == i) {
                names.push_back(block->keys[i].name);
            }
        }
    }
    return names;
}

std::vector<std::string> ProfileDocument::Sections() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (firstBlock_.at(Fold(blocks_[i].name)) == i) {
            names.push_back(blocks_[i].name);
        }
    }
    return names;
}

bool ProfileDocument::CanStore(std::string_view section, std::string_view key, std::string_view value) {
    const auto sectionName = Trim(section);
    const auto keyName = Trim(key);
    return !sectionName.empty() && !keyName.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && sectionName.find(']') == std::string_view::npos &&
           keyName.find('=') == std::string_view::npos && keyName.front() != ';' &&
           keyName.front() != '[';
}

void ProfileDocument::Terminate(Line& line) const {
    if (line.ending.empty()) {
        line.ending = newline_;
    } else if (line.ending == "\r") {
        line.ending = "\r\n";
    }
}

void ProfileDocument::EndLastLine() {
    if (!lines_.empty()) {
        Terminate(lines_.back());
    }
}

void ProfileDocument::InsertLine(std::size_t at, std::string text) {
    if (at > 0) {
        Terminate(lines_[at - 1]);
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline_});
}

bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string keyLine = std::string(Trim(key)) + "=" + std::string(value);
    const auto* block = FindBlock(section);
    if (!block) {
        EndLastLine();
        if (!lines_.empty() && !IsBlank(lines_.back().text)) {
            lines_.push_back({"", newline_});
        }
        lines_.push_back({"[" + std::string(Trim(section)) + "]", newline_});
        lines_.push_back({keyLine, newline_});
    } else if (const auto* existing = FindKey(*block, key)) {
        auto& text = lines_[existing->line].text;
        // Keep the key's spelling and the blanks around "=" as they were.
        const auto valueStart = text.find_first_not_of(kBlanks, text.find('=') + 1);
        const auto kept = text.substr(0, std::min(valueStart, text.size()));
        if (kept + std::string(value) == text) {
            return false;
        }
        text = kept + std::string(value);
    } else {
        const auto after = block->keys.empty() ? block->header : block->keys.back().line;
        InsertLine(after + 1, keyLine);
    }
    Index();
    return true;
}

bool ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
    const auto* block = FindBlock(section);
    if (!block || !FindKey(*block, key)) {
        return false;
    }
    const auto folded = Fold(Trim(key));
    std::vector<std::size_t> doomed;
    for (const auto& keyLine : block->keys) {
        if (Fold(keyLine.name) == folded) {
            doomed.push_back(keyLine.line);
        }
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    Index();
    return true;
}

bool ProfileDocument::RemoveSection(std::string_view section) {
    if (!FindBlock(section)) {
        return false;
    }
    const auto folded = Fold(Trim(section));
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (Fold(it->name) == folded) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(it->header),
                         lines_.begin() + static_cast<std::ptrdiff_t>(it->end));
        }
    }
    Index();
    return true;
}

std::string ProfileDocument::Bytes() const {
    std::string bytes;
    for (const auto& line : lines_) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

}  // namespace platform
