#include "platform/ProfileDocument.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "platform/NameHash.h"
#include "platform/Trim.h"

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t";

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

bool SameFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldByte(x) == FoldByte(y); });
}

std::uint64_t FoldedHash(std::string_view name) { return NameHash(name, FoldByte); }

bool IsBlank(std::string_view text) { return text::TrimBlanks(text).empty(); }

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One past the end of the line that starts at pos, its ending included.
std::size_t LineEnd(std::string_view bytes, std::size_t pos, ProfileLineEnds lineEnds) {
    if (lineEnds == ProfileLineEnds::LfOrCrLf) {
        const auto newline = bytes.find('\n', pos);
        return newline == std::string_view::npos ? bytes.size() : newline + 1;
    }
    // A plain loop: find_first_of costs a call per byte, a quarter more on reading a whole list.
    const auto ending = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end(),
                                     [](char c) { return c == '\r' || c == '\n'; });
    if (ending == bytes.end()) {
        return bytes.size();
    }
    const auto at = static_cast<std::size_t>(ending - bytes.begin());
    return at + (bytes.substr(at, 2) == "\r\n" ? 2 : 1);
}

// The last byte at or before pos that ends a line; npos when there is none.
std::size_t LastLineEnding(std::string_view bytes, std::size_t pos, ProfileLineEnds lineEnds) {
    return lineEnds == ProfileLineEnds::LfOrCrLf ? bytes.rfind('\n', pos) : bytes.find_last_of("\r\n", pos);
}

// A line without its ending: "\r\n", "\n", or "\r" (where it ends lines, or on the last line).
std::string_view LineText(std::string_view line) {
    if (line.ends_with("\r\n")) {
        return line.substr(0, line.size() - 2);
    }
    if (line.ends_with('\n') || line.ends_with('\r')) {
        return line.substr(0, line.size() - 1);
    }
    return line;
}

// A header is any line whose first non-blank character is "["; its name runs to the "]".
std::optional<std::string_view> HeaderName(std::string_view line) {
    const auto text = text::TrimBlanks(line);
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    const auto inner = text.substr(1);
    return text::TrimBlanks(inner.substr(0, inner.find(']')));
}

std::optional<std::string_view> KeyName(std::string_view line) {
    const auto text = text::TrimBlanks(line);
    const auto equals = text.find('=');
    if (text.empty() || text.front() == ';' || equals == std::string_view::npos) {
        return std::nullopt;
    }
    const auto name = text::TrimBlanks(text.substr(0, equals));
    return name.empty() ? std::nullopt : std::optional(name);
}

std::string_view ValueOf(std::string_view line) {
    auto value = text::TrimBlanks(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The name table holds the first entry of each folded name only: later duplicates are never
// looked up, and a file of a million equal names cannot make one probe chain that long.
template <class NameOf>
std::optional<std::uint32_t> FindName(const ProfileNameSlots& index, std::string_view name, NameOf nameOf) {
    if (index.slots.empty()) {
        return std::nullopt;
    }
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = FoldedHash(name) & mask;; at = (at + 1) & mask) {
        const auto slot = index.slots[at];
        if (slot == 0) {
            return std::nullopt;
        }
        if (slot != ProfileNameSlots::kRemoved && SameFolded(nameOf(slot - 1), name)) {
            return slot - 1;
        }
    }
}

template <class NameOf>
void Place(ProfileNameSlots& index, std::uint32_t entry, NameOf nameOf) {
    const std::size_t mask = index.slots.size() - 1;
    std::size_t at = FoldedHash(nameOf(entry)) & mask;
    while (index.slots[at] != 0) {
        at = (at + 1) & mask;
    }
    index.slots[at] = entry + 1;
    ++index.used;
}

template <class NameOf>
void Grow(ProfileNameSlots& index, NameOf nameOf) {
    std::vector<std::uint32_t> entries;
    for (const auto slot : index.slots) {
        if (slot != 0 && slot != ProfileNameSlots::kRemoved) {
            entries.push_back(slot - 1);
        }
    }
    index.slots.assign(std::max<std::size_t>(16, std::bit_ceil(entries.size() * 3 + 1)), 0);
    index.used = 0;
    for (const auto entry : entries) {
        Place(index, entry, nameOf);
    }
}

// False when the name is there already (the entry is then a later duplicate).
template <class NameOf>
bool AddName(ProfileNameSlots& index, std::uint32_t entry, NameOf nameOf) {
    if (FindName(index, nameOf(entry), nameOf)) {
        return false;
    }
    if ((index.used + 1) * 2 > index.slots.size()) {
        Grow(index, nameOf);
    }
    Place(index, entry, nameOf);
    return true;
}

void RemoveName(ProfileNameSlots& index, std::uint32_t entry, std::string_view name) {
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = FoldedHash(name) & mask; index.slots[at] != 0; at = (at + 1) & mask) {
        if (index.slots[at] == entry + 1) {
            index.slots[at] = ProfileNameSlots::kRemoved;
            return;
        }
    }
}

const std::string& EmptySource() {
    static const std::string empty;
    return empty;
}

}  // namespace

ProfileDocument::ProfileDocument() : source_(std::shared_ptr<const std::string>(), &EmptySource()) {}

ProfileDocument::ProfileDocument(std::string_view bytes, ProfileLineEnds lineEnds)
    : ProfileDocument(std::string(bytes), lineEnds) {}

ProfileDocument::ProfileDocument(std::string&& bytes, ProfileLineEnds lineEnds)
    : source_(std::make_shared<const std::string>(std::move(bytes))), lineEnds_(lineEnds) {
    Parse();
}

void ProfileDocument::RequireEditable() const {
    if (lineEnds_ != ProfileLineEnds::LfOrCrLf) {
        throw std::logic_error("a profile read with lone carriage returns as line ends is only read");
    }
}

void ProfileDocument::Parse() {
    const std::string_view bytes = *source_;
    if (bytes.size() > UINT32_MAX) {
        throw std::length_error("profile file too large");
    }
    const auto piece = [](std::size_t from, std::size_t to, bool isKey) {
        return Piece{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from), 0, isKey};
    };
    const auto addOther = [&](std::size_t from, std::size_t to) {
        auto& pieces = blocks_.empty() ? prefix_ : blocks_.back().body;
        if (!pieces.empty() && !pieces.back().isKey && pieces.back().offset + pieces.back().length == from) {
            pieces.back().length += static_cast<std::uint32_t>(to - from);
        } else {
            pieces.push_back(piece(from, to, false));
        }
    };
    for (std::size_t pos = 0; pos < bytes.size();) {
        // Runs of blank lines are taken whole: they are most of some files.
        std::size_t blank = pos;
        while (blank < bytes.size() && IsSpaceByte(bytes[blank])) {
            ++blank;
        }
        const std::size_t lineEnd = LastLineEnding(bytes, blank, lineEnds_);
        const std::size_t blankEnd = blank == bytes.size() ? blank
                                                           : (lineEnd == std::string_view::npos ? 0 : lineEnd + 1);
        if (blankEnd > pos) {
            addOther(pos, blankEnd);
            pos = blankEnd;
            continue;
        }
        const auto end = LineEnd(bytes, pos, lineEnds_);
        const auto text = LineText(bytes.substr(pos, end - pos));
        if (HeaderName(text)) {
            if (!blocks_.empty()) {
                blocks_.back().body.shrink_to_fit();  // files of many small sections: half their memory
            }
            blocks_.push_back({piece(pos, end, false), {}, 0, {}, false});
        } else if (!blocks_.empty() && KeyName(text)) {
            auto& block = blocks_.back();
            block.body.push_back(piece(pos, end, true));
            block.lastKey = block.body.size();
        } else {
            addOther(pos, end);
        }
        pos = end;
    }
    IndexSections();
}

std::string_view ProfileDocument::View(const Piece& piece) const {
    const std::string& store = piece.store == 0 ? *source_ : texts_[piece.store - 1];
    return std::string_view(store).substr(piece.offset, piece.length);
}

ProfileDocument::Piece ProfileDocument::Own(std::string text, bool isKey) {
    const auto length = static_cast<std::uint32_t>(text.size());
    texts_.push_back(std::move(text));
    return Piece{0, length, static_cast<std::uint32_t>(texts_.size()), isKey};
}

std::string_view ProfileDocument::KeyNameOf(const Piece& piece) const {
    return KeyName(LineText(View(piece))).value_or(std::string_view());
}

std::string_view ProfileDocument::SectionNameOf(const Block& block) const {
    return HeaderName(LineText(View(block.header))).value_or(std::string_view());
}

void ProfileDocument::IndexSections() {
    sections_ = {};
    sections_.slots.assign(std::bit_ceil(blocks_.size() * 2 + 2), 0);
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(blocks_[entry]); };
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        AddName(sections_, static_cast<std::uint32_t>(i), nameOf);
    }
    sections_.built = true;
}

const ProfileNameSlots& ProfileDocument::KeyIndex(const Block& block) const {
    if (!block.keys.built) {
        const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(block.body[entry]); };
        const auto keys = std::count_if(block.body.begin(), block.body.end(), [](const Piece& p) { return p.isKey; });
        block.keys.slots.assign(std::bit_ceil(static_cast<std::size_t>(keys) * 2 + 2), 0);
        for (std::size_t i = 0; i < block.body.size(); ++i) {
            if (block.body[i].isKey && !AddName(block.keys, static_cast<std::uint32_t>(i), nameOf)) {
                block.duplicateKeys = true;
            }
        }
        block.keys.built = true;
    }
    return block.keys;
}

std::optional<std::size_t> ProfileDocument::FirstKey(const Block& block, std::string_view key) const {
    const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(block.body[entry]); };
    return FindName(KeyIndex(block), text::TrimBlanks(key), nameOf);
}

std::optional<std::size_t> ProfileDocument::FirstBlock(std::string_view section) const {
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(blocks_[entry]); };
    return FindName(sections_, text::TrimBlanks(section), nameOf);
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const {
    const auto block = FirstBlock(section);
    const auto line = block ? FirstKey(blocks_[*block], key) : std::nullopt;
    if (!line) {
        return std::nullopt;
    }
    return std::string(ValueOf(LineText(View(blocks_[*block].body[*line]))));
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto found = FirstBlock(section)) {
        const auto& block = blocks_[*found];
        for (std::size_t i = 0; i < block.body.size(); ++i) {
            if (block.body[i].isKey) {
                const auto name = KeyNameOf(block.body[i]);
                if (FirstKey(block, name) == i) {
                    names.emplace_back(name);
                }
            }
        }
    }
    return names;
}

std::vector<std::string> ProfileDocument::Sections() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const auto name = SectionNameOf(blocks_[i]);
        if (FirstBlock(name) == i) {
            names.emplace_back(name);
        }
    }
    return names;
}

bool ProfileDocument::CanStore(std::string_view section, std::string_view key, std::string_view value) {
    const auto sectionName = text::TrimBlanks(section);
    const auto keyName = text::TrimBlanks(key);
    return !sectionName.empty() && !keyName.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && sectionName.find(']') == std::string_view::npos &&
           keyName.find('=') == std::string_view::npos && keyName.front() != ';' && keyName.front() != '[';
}

std::string ProfileDocument::FirstLineEnding() const {
    const auto ending = [this](const Piece& piece) -> std::optional<std::string> {
        const auto bytes = View(piece);
        const auto newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            return std::nullopt;
        }
        return newline > 0 && bytes[newline - 1] == '\r' ? "\r\n" : "\n";
    };
    for (const auto& piece : prefix_) {
        if (auto found = ending(piece)) {
            return *found;
        }
    }
    for (const auto& block : blocks_) {
        if (auto found = ending(block.header)) {
            return *found;
        }
        for (const auto& piece : block.body) {
            if (auto found = ending(piece)) {
                return *found;
            }
        }
    }
    return "\r\n";
}

const std::string& ProfileDocument::Newline() {
    if (!newlineKnown_) {
        newline_ = FirstLineEnding();
        newlineKnown_ = true;
    }
    return newline_;
}

ProfileDocument::Piece* ProfileDocument::LastPiece() {
    if (blocks_.empty()) {
        return prefix_.empty() ? nullptr : &prefix_.back();
    }
    auto& block = blocks_.back();
    const auto last = std::find_if(block.body.rbegin(), block.body.rend(), [](const Piece& p) { return p.length; });
    return last == block.body.rend() ? &block.header : &*last;
}

void ProfileDocument::Terminate(Piece& piece) {
    const auto bytes = View(piece);
    if (!bytes.ends_with('\n')) {
        piece = Own(std::string(bytes) + (bytes.ends_with('\r') ? "\n" : Newline()), piece.isKey);
    }
}

void ProfileDocument::AppendSection(std::string_view section, std::string keyLine) {
    if (auto* last = LastPiece()) {
        Terminate(*last);
        const auto text = LineText(View(*last));
        const auto lastLine = text.substr(text.rfind('\n') + 1);  // the whole text when it has one line
        if (!IsBlank(lastLine)) {
            (blocks_.empty() ? prefix_ : blocks_.back().body).push_back(Own(Newline(), false));
        }
    }
    Block block;
    block.header = Own("[" + std::string(text::TrimBlanks(section)) + "]" + Newline(), false);
    block.body.push_back(Own(std::move(keyLine) + Newline(), true));
    block.lastKey = 1;
    blocks_.push_back(std::move(block));
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(blocks_[entry]); };
    AddName(sections_, static_cast<std::uint32_t>(blocks_.size() - 1), nameOf);
}

// After the block's last key line, or after its header when it has none. Only lines that are
// no keys follow that place, so no key moves and the block's index stays right.
void ProfileDocument::InsertKey(Block& block, std::string keyLine) {
    const std::size_t at = block.lastKey;
    Terminate(at == 0 ? block.header : block.body[at - 1]);
    const auto tail = block.body.begin() + static_cast<std::ptrdiff_t>(at);
    block.body.erase(std::remove_if(tail, block.body.end(), [](const Piece& p) { return p.length == 0; }),
                     block.body.end());
    block.body.insert(block.body.begin() + static_cast<std::ptrdiff_t>(at), Own(std::move(keyLine) + Newline(), true));
    block.lastKey = at + 1;
    if (block.keys.built) {
        const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(block.body[entry]); };
        AddName(block.keys, static_cast<std::uint32_t>(at), nameOf);
    }
}

bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    RequireEditable();
    std::string keyLine = std::string(text::TrimBlanks(key)) + "=" + std::string(value);
    const auto found = FirstBlock(section);
    if (!found) {
        AppendSection(section, std::move(keyLine));
        return true;
    }
    auto& block = blocks_[*found];
    const auto existing = FirstKey(block, key);
    if (!existing) {
        InsertKey(block, std::move(keyLine));
        return true;
    }
    auto& piece = block.body[*existing];
    const auto bytes = View(piece);
    const auto text = LineText(bytes);
    // Keep the key's spelling and the blanks around "=" as they were.
    const auto valueStart = text.find_first_not_of(kBlanks, text.find('=') + 1);
    const auto kept = text.substr(0, std::min(valueStart, text.size()));
    if (kept.size() + value.size() == text.size() && text.substr(kept.size()) == value) {
        return false;
    }
    piece = Own(std::string(kept) + std::string(value) + std::string(bytes.substr(text.size())), true);
    return true;
}

bool ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
    RequireEditable();
    const auto found = FirstBlock(section);
    const auto first = found ? FirstKey(blocks_[*found], key) : std::nullopt;
    if (!first) {
        return false;
    }
    auto& block = blocks_[*found];
    RemoveName(block.keys, static_cast<std::uint32_t>(*first), KeyNameOf(block.body[*first]));
    block.body[*first] = Piece{};
    const auto name = text::TrimBlanks(key);
    for (std::size_t i = *first + 1; block.duplicateKeys && i < block.body.size(); ++i) {
        if (block.body[i].isKey && SameFolded(KeyNameOf(block.body[i]), name)) {
            block.body[i] = Piece{};
        }
    }
    while (block.lastKey > 0 && !block.body[block.lastKey - 1].isKey) {
        --block.lastKey;
    }
    newlineKnown_ = false;  // the first line ending may have gone with the key
    return true;
}

bool ProfileDocument::RemoveSection(std::string_view section) {
    RequireEditable();
    if (!FirstBlock(section)) {
        return false;
    }
    const auto name = text::TrimBlanks(section);
    std::erase_if(blocks_, [&](const Block& block) { return SameFolded(SectionNameOf(block), name); });
    IndexSections();
    newlineKnown_ = false;
    return true;
}

std::size_t ProfileDocument::Size() const {
    std::size_t size = 0;
    for (const auto& piece : prefix_) {
        size += piece.length;
    }
    for (const auto& block : blocks_) {
        size += block.header.length;
        for (const auto& piece : block.body) {
            size += piece.length;
        }
    }
    return size;
}

std::string ProfileDocument::Bytes() const {
    std::string bytes;
    bytes.reserve(Size());
    for (const auto& piece : prefix_) {
        bytes += View(piece);
    }
    for (const auto& block : blocks_) {
        bytes += View(block.header);
        for (const auto& piece : block.body) {
            bytes += View(piece);
        }
    }
    return bytes;
}

}  // namespace platform
