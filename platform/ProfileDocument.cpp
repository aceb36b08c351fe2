// SPDX-License-Identifier: LicenseRef-Quantavo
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

// Room for entries at most three quarters full: linear probing stays short, and each slot
// carries the upper half of its name's hash, so a probe rarely has to look at a name.
std::size_t SlotsFor(std::size_t entries) { return std::max<std::size_t>(16, std::bit_ceil(entries * 4 / 3 + 1)); }

constexpr std::uint64_t kEmpty = 0;
constexpr std::uint64_t kRemoved = UINT32_MAX;  // an entry number no table reaches

std::uint32_t EntryOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }
std::uint64_t TagOf(std::uint64_t hash) { return hash & 0xffffffff00000000ull; }
// Where a name's probe starts: from its tag alone, so growing the table reads no name again.
std::size_t HomeOf(std::uint64_t hash, std::size_t mask) { return (hash >> 32) & mask; }
bool Holds(std::uint64_t slot) { return slot != kEmpty && static_cast<std::uint32_t>(slot) != kRemoved; }

// The name table holds the first entry of each folded name only: later duplicates are never
// looked up, and a file of a million equal names cannot make one probe chain that long.
template <class NameOf>
std::optional<std::uint32_t> FindName(const ProfileNameSlots& index, std::string_view name, std::uint64_t hash,
                                      NameOf nameOf) {
    if (index.slots.empty()) {
        return std::nullopt;
    }
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = HomeOf(hash, mask);; at = (at + 1) & mask) {
        const auto slot = index.slots[at];
        if (slot == kEmpty) {
            return std::nullopt;
        }
        if (Holds(slot) && TagOf(slot) == TagOf(hash) && SameFolded(nameOf(EntryOf(slot)), name)) {
            return EntryOf(slot);
        }
    }
}

template <class NameOf>
std::optional<std::uint32_t> FindName(const ProfileNameSlots& index, std::string_view name, NameOf nameOf) {
    return FindName(index, name, FoldedHash(name), nameOf);
}

void Place(ProfileNameSlots& index, std::uint32_t entry, std::uint64_t hash) {
    const std::size_t mask = index.slots.size() - 1;
    std::size_t at = HomeOf(hash, mask);
    while (index.slots[at] != kEmpty) {
        at = (at + 1) & mask;
    }
    index.slots[at] = TagOf(hash) | (static_cast<std::uint64_t>(entry) + 1);
    ++index.used;
}

void Grow(ProfileNameSlots& index) {
    std::vector<std::uint64_t> old;
    old.swap(index.slots);
    std::size_t held = 0;
    for (const auto slot : old) {
        held += Holds(slot);
    }
    index.slots.assign(SlotsFor(held * 3 / 2), kEmpty);
    index.used = 0;
    for (const auto slot : old) {
        if (Holds(slot)) {
            Place(index, EntryOf(slot), TagOf(slot));
        }
    }
}

// False when the name is there already (the entry is then a later duplicate).
template <class NameOf>
bool AddName(ProfileNameSlots& index, std::uint32_t entry, NameOf nameOf) {
    const auto name = nameOf(entry);
    const auto hash = FoldedHash(name);
    if (FindName(index, name, hash, nameOf)) {
        return false;
    }
    if ((index.used + 1) * 4 > index.slots.size() * 3) {
        Grow(index);
    }
    Place(index, entry, hash);
    return true;
}

void RemoveName(ProfileNameSlots& index, std::uint32_t entry, std::string_view name) {
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = HomeOf(FoldedHash(name), mask); index.slots[at] != kEmpty; at = (at + 1) & mask) {
        if (Holds(index.slots[at]) && EntryOf(index.slots[at]) == entry) {
            index.slots[at] = kRemoved;
            return;
        }
    }
}

const std::string& EmptySource() {
    static const std::string empty;
    return empty;
}

}  // namespace

// A section's lines, as read or as edited.
class ProfileDocument::Body {
public:
    Body(const std::deque<Piece>& pieces, std::size_t begin, std::size_t end)
        : read_(&pieces), begin_(begin), size_(end - begin) {}
    explicit Body(const std::vector<Piece>& edited) : edited_(&edited), size_(edited.size()) {}
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] const Piece& operator[](std::size_t i) const {
        return edited_ ? (*edited_)[i] : (*read_)[begin_ + i];
    }

private:
    const std::deque<Piece>* read_ = nullptr;
    const std::vector<Piece>* edited_ = nullptr;
    std::size_t begin_ = 0;
    std::size_t size_ = 0;
};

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
    if (bytes.size() > INT32_MAX) {
        throw std::length_error("profile file too large");
    }
    const auto piece = [](std::size_t from, std::size_t to, bool isKey) {
        return Piece{static_cast<std::uint32_t>(from), 0, static_cast<std::uint32_t>(to - from), isKey};
    };
    // Lines that no lookup reaches join the run of other lines before them.
    const auto addOther = [&](std::size_t from, std::size_t to) {
        const bool inSection = !blocks_.empty();
        if (Piece* last = inSection ? (pieces_.size() > blocks_.back().body ? &pieces_.back() : nullptr)
                                    : (prefix_.empty() ? nullptr : &prefix_.back());
            last && !last->isKey && std::size_t{last->offset} + last->length == from) {
            last->length += static_cast<std::uint32_t>(to - from);
        } else if (inSection) {
            pieces_.push_back(piece(from, to, false));
        } else {
            prefix_.push_back(piece(from, to, false));
        }
    };
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(entry); };
    bool inLaterDuplicate = false;
    std::optional<std::string_view> previousHeader;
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
        if (const auto name = HeaderName(text)) {
            // A header of the same name as the one before is a later duplicate without a lookup.
            inLaterDuplicate = previousHeader && SameFolded(*name, *previousHeader);
            if (!inLaterDuplicate) {
                blocks_.push_back({piece(pos, end, false), static_cast<std::uint32_t>(pieces_.size())});
                inLaterDuplicate = !AddName(sections_, static_cast<std::uint32_t>(blocks_.size() - 1), nameOf);
                if (inLaterDuplicate) {
                    blocks_.pop_back();
                }
            }
            if (inLaterDuplicate) {
                addOther(pos, end);
            }
            previousHeader = name;
        } else if (!blocks_.empty() && !inLaterDuplicate && KeyName(text)) {
            pieces_.push_back(piece(pos, end, true));
        } else {
            addOther(pos, end);
        }
        pos = end;
    }
}

std::string_view ProfileDocument::View(const Piece& piece) const {
    if (piece.owned) {
        return texts_[piece.offset];
    }
    return std::string_view(*source_).substr(piece.offset, piece.length);
}

ProfileDocument::Piece ProfileDocument::Own(std::string text, bool isKey) {
    const auto length = static_cast<std::uint32_t>(text.size());
    texts_.push_back(std::move(text));
    return Piece{static_cast<std::uint32_t>(texts_.size() - 1), 1, length, isKey};
}

std::string_view ProfileDocument::KeyNameOf(const Piece& piece) const {
    return KeyName(LineText(View(piece))).value_or(std::string_view());
}

std::string_view ProfileDocument::SectionNameOf(std::uint32_t block) const {
    return HeaderName(LineText(View(blocks_[block].header))).value_or(std::string_view());
}

ProfileDocument::Body ProfileDocument::BodyOf(std::uint32_t block) const {
    if (const auto edited = edited_.find(block); edited != edited_.end()) {
        return Body(edited->second);
    }
    const std::size_t end = block + 1 < blocks_.size() ? blocks_[block + 1].body : pieces_.size();
    return Body(pieces_, blocks_[block].body, end);
}

std::vector<ProfileDocument::Piece>& ProfileDocument::EditBody(std::uint32_t block) {
    if (const auto edited = edited_.find(block); edited != edited_.end()) {
        return edited->second;
    }
    const auto read = BodyOf(block);
    std::vector<Piece> copy;
    copy.reserve(read.size() + 1);
    for (std::size_t i = 0; i < read.size(); ++i) {
        copy.push_back(read[i]);
    }
    return edited_.emplace(block, std::move(copy)).first->second;
}

const ProfileDocument::KeyIndex& ProfileDocument::KeyIndexOf(std::uint32_t block) const {
    if (const auto found = keyIndexes_.find(block); found != keyIndexes_.end()) {
        return found->second;
    }
    const auto body = BodyOf(block);
    const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(body[entry]); };
    std::size_t keys = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        keys += body[i].isKey;
    }
    KeyIndex index;
    index.names.slots.assign(SlotsFor(keys), kEmpty);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i].isKey && !AddName(index.names, static_cast<std::uint32_t>(i), nameOf)) {
            index.duplicateKeys = true;
        }
    }
    return keyIndexes_.emplace(block, std::move(index)).first->second;
}

std::optional<std::size_t> ProfileDocument::FirstKey(std::uint32_t block, std::string_view key) const {
    const auto body = BodyOf(block);
    const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(body[entry]); };
    return FindName(KeyIndexOf(block).names, text::TrimBlanks(key), nameOf);
}

std::optional<std::uint32_t> ProfileDocument::FirstBlock(std::string_view section) const {
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(entry); };
    return FindName(sections_, text::TrimBlanks(section), nameOf);
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const {
    const auto value = ValueView(section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::optional<std::string_view> ProfileDocument::ValueView(std::string_view section, std::string_view key) const {
    const auto block = FirstBlock(section);
    const auto line = block ? FirstKey(*block, key) : std::nullopt;
    if (!line) {
        return std::nullopt;
    }
    return ValueOf(LineText(View(BodyOf(*block)[*line])));
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto found = FirstBlock(section)) {
        const auto body = BodyOf(*found);
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i].isKey) {
                const auto name = KeyNameOf(body[i]);
                if (FirstKey(*found, name) == i) {
                    names.emplace_back(name);
                }
            }
        }
    }
    return names;
}

std::vector<std::string> ProfileDocument::Sections() const {
    std::vector<std::string> names;
    names.reserve(blocks_.size());
    for (std::uint32_t i = 0; i < blocks_.size(); ++i) {
        names.emplace_back(SectionNameOf(i));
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
    for (std::uint32_t block = 0; block < blocks_.size(); ++block) {
        if (auto found = ending(blocks_[block].header)) {
            return *found;
        }
        const auto body = BodyOf(block);
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (auto found = ending(body[i])) {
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
    const auto last = static_cast<std::uint32_t>(blocks_.size() - 1);
    auto& body = EditBody(last);
    const auto piece = std::find_if(body.rbegin(), body.rend(), [](const Piece& p) { return p.length; });
    return piece == body.rend() ? &blocks_.back().header : &*piece;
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
            const Piece blankLine = Own(Newline(), false);
            (blocks_.empty() ? prefix_ : EditBody(static_cast<std::uint32_t>(blocks_.size() - 1))).push_back(blankLine);
        }
    }
    const Piece header = Own("[" + std::string(text::TrimBlanks(section)) + "]" + Newline(), false);
    const Piece key = Own(std::move(keyLine) + Newline(), true);
    blocks_.push_back({header, static_cast<std::uint32_t>(pieces_.size())});
    const auto block = static_cast<std::uint32_t>(blocks_.size() - 1);
    edited_[block].push_back(key);
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(entry); };
    AddName(sections_, block, nameOf);
}

// After the block's last key line, or after its header when it has none. Only lines that are
// no keys follow that place, so no key moves and the block's index stays right.
void ProfileDocument::InsertKey(std::uint32_t block, std::string keyLine) {
    auto& body = EditBody(block);
    const auto lastKey = std::find_if(body.rbegin(), body.rend(), [](const Piece& p) { return p.isKey; });
    const auto at = static_cast<std::size_t>(body.rend() - lastKey);  // one past the last key line
    Terminate(at == 0 ? blocks_[block].header : body[at - 1]);
    const auto tail = body.begin() + static_cast<std::ptrdiff_t>(at);
    body.erase(std::remove_if(tail, body.end(), [](const Piece& p) { return p.length == 0; }), body.end());
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), Own(std::move(keyLine) + Newline(), true));
    if (const auto index = keyIndexes_.find(block); index != keyIndexes_.end()) {
        const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(body[entry]); };
        AddName(index->second.names, static_cast<std::uint32_t>(at), nameOf);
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
    const auto existing = FirstKey(*found, key);
    if (!existing) {
        InsertKey(*found, std::move(keyLine));
        return true;
    }
    const auto bytes = View(BodyOf(*found)[*existing]);
    const auto text = LineText(bytes);
    // Keep the key's spelling and the blanks around "=" as they were.
    const auto valueStart = text.find_first_not_of(kBlanks, text.find('=') + 1);
    const auto kept = text.substr(0, std::min(valueStart, text.size()));
    if (kept.size() + value.size() == text.size() && text.substr(kept.size()) == value) {
        return false;
    }
    Piece changed = Own(std::string(kept) + std::string(value) + std::string(bytes.substr(text.size())), true);
    EditBody(*found)[*existing] = changed;
    return true;
}

bool ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
    RequireEditable();
    const auto found = FirstBlock(section);
    const auto first = found ? FirstKey(*found, key) : std::nullopt;
    if (!first) {
        return false;
    }
    auto& index = keyIndexes_.at(*found);
    auto& body = EditBody(*found);
    RemoveName(index.names, static_cast<std::uint32_t>(*first), KeyNameOf(body[*first]));
    body[*first] = Piece{};
    const auto name = text::TrimBlanks(key);
    for (std::size_t i = *first + 1; index.duplicateKeys && i < body.size(); ++i) {
        if (body[i].isKey && SameFolded(KeyNameOf(body[i]), name)) {
            body[i] = Piece{};
        }
    }
    newlineKnown_ = false;  // the first line ending may have gone with the key
    return true;
}

// Every line of the document but those of the sections of that name, later ones included.
std::string ProfileDocument::BytesWithout(std::string_view section) const {
    const std::string all = Bytes();
    const std::string_view bytes = all;
    const auto name = text::TrimBlanks(section);
    std::string kept;
    kept.reserve(bytes.size());
    bool inSection = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto end = LineEnd(bytes, pos, lineEnds_);
        if (const auto header = HeaderName(LineText(bytes.substr(pos, end - pos)))) {
            inSection = SameFolded(*header, name);
        }
        if (!inSection) {
            kept.append(bytes.substr(pos, end - pos));
        }
        pos = end;
    }
    return kept;
}

bool ProfileDocument::RemoveSection(std::string_view section) {
    RequireEditable();
    if (!FirstBlock(section)) {
        return false;
    }
    *this = ProfileDocument(BytesWithout(section), lineEnds_);
    return true;
}

std::size_t ProfileDocument::Size() const {
    std::size_t size = 0;
    for (const auto& piece : prefix_) {
        size += piece.length;
    }
    for (std::uint32_t block = 0; block < blocks_.size(); ++block) {
        size += blocks_[block].header.length;
        const auto body = BodyOf(block);
        for (std::size_t i = 0; i < body.size(); ++i) {
            size += body[i].length;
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
    for (std::uint32_t block = 0; block < blocks_.size(); ++block) {
        bytes += View(blocks_[block].header);
        const auto body = BodyOf(block);
        for (std::size_t i = 0; i < body.size(); ++i) {
            bytes += View(body[i]);
        }
    }
    return bytes;
}

}  // namespace platform
