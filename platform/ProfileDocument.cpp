// SPDX-License-Identifier: LicenseRef-Quantavo
#include "platform/ProfileDocument.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <semaphore>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/LargePages.h"
#include "platform/NameHash.h"
#include "platform/Trim.h"

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t";

// Letter case folding over Windows-1252 bytes: ASCII, the accented Latin-1 capitals,
// and the four capitals that live in 0x80..0x9F.
constexpr char FoldOf(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
        return static_cast<char>(byte + 0x20);
    }
    switch (byte) {
    case 0x8A: return static_cast<char>(0x9A);  // S caron
    case 0x8C: return static_cast<char>(0x9C);  // OE
    case 0x8E: return static_cast<char>(0x9E);  // Z caron
    case 0x9F: return static_cast<char>(0xFF);  // Y diaeresis
    default: return static_cast<char>(byte);
    }
}

// Every name read is hashed and compared byte by folded byte: a table lookup per byte.
constexpr auto kFolded = [] {
    std::array<char, 256> folded{};
    for (std::size_t byte = 0; byte < folded.size(); ++byte) {
        folded[byte] = FoldOf(static_cast<unsigned char>(byte));
    }
    return folded;
}();

char FoldByte(char c) { return kFolded[static_cast<unsigned char>(c)]; }

// From the end: names that differ, such as numbered ones, mostly differ there.
bool SameFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.rbegin(), a.rend(), b.rbegin(), [](char x, char y) { return FoldByte(x) == FoldByte(y); });
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

std::uint64_t LoadWord(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The top bit of each byte of the word that is the byte given, and no other bit.
std::uint64_t BytesEqualTo(std::uint64_t word, char byte) {
    constexpr std::uint64_t kLow7 = ~kHighBits;
    const std::uint64_t zeroWhereEqual = word ^ (kOnes * static_cast<unsigned char>(byte));
    // The top bit of a byte is set where that byte is not zero.
    const std::uint64_t notZero = ((zeroWhereEqual & kLow7) + kLow7) | zeroWhereEqual;
    return ~notZero & kHighBits;
}

[[gnu::noinline]] std::uint64_t FoldEachByte(std::uint64_t word) {
    std::uint64_t folded = 0;
    for (int shift = 0; shift < 64; shift += 8) {
        const auto byte = static_cast<unsigned char>(word >> shift);
        folded |= static_cast<std::uint64_t>(static_cast<unsigned char>(kFolded[byte])) << shift;
    }
    return folded;
}

// Eight bytes folded at once when all of them are ASCII, as names mostly are.
inline std::uint64_t FoldWord(std::uint64_t word) {
    if ((word & kHighBits) != 0) {
        return FoldEachByte(word);
    }
    // Below 0x80 no byte carries into the next: the top bit says "at least A", "above Z".
    const std::uint64_t fromA = word + kOnes * (0x80 - 'A');
    const std::uint64_t aboveZ = word + kOnes * (0x80 - 'Z' - 1);
    return word ^ ((fromA & ~aboveZ & kHighBits) >> 2);
}

std::uint64_t FoldedHash(std::string_view name) {
    return NameHash(name, [](std::uint64_t word) { return FoldWord(word); });
}

bool IsBlank(std::string_view text) { return text::TrimBlanks(text).empty(); }

// One past the end of the line that starts at pos, its ending included.
std::size_t LineEnd(std::string_view bytes, std::size_t pos, ProfileLineEnds lineEnds) {
    if (lineEnds == ProfileLineEnds::LfOrCrLf) {
        // A lone "\r" does not end a line in this mode; it stays part of the line's text.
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
    // Takes "\r\n" as one ending: in "a\r\nb" the next line starts at 3, in "a\rb" at 2.
    return at + (bytes.substr(at, 2) == "\r\n" ? 2 : 1);
}

// Where the line holding the byte at pos starts, from being the start of an earlier line.
std::size_t LineStart(std::string_view bytes, std::size_t pos, std::size_t from, ProfileLineEnds lineEnds) {
    while (pos > from && bytes[pos - 1] != '\n' && (bytes[pos - 1] != '\r' || lineEnds == ProfileLineEnds::LfOrCrLf)) {
        --pos;
    }
    return pos;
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
    // Without a "]", find gives npos and the name is the rest of the line, so "[a" names section
    // "a". Text after the "]" is ignored, and "[]" is a header with an empty name.
    return text::TrimBlanks(inner.substr(0, inner.find(']')));
}

std::optional<std::string_view> KeyName(std::string_view line) {
    const auto text = text::TrimBlanks(line);
    const auto equals = text.find('=');
    // Comment lines, lines without "=" and lines like "=x" with nothing before the sign are no
    // keys. A line starting with "[" is not ruled out here; Parse asks HeaderName first.
    if (text.empty() || text.front() == ';' || equals == std::string_view::npos) {
        return std::nullopt;
    }
    const auto name = text::TrimBlanks(text.substr(0, equals));
    return name.empty() ? std::nullopt : std::optional(name);
}

// The line must contain "=", as any line accepted by KeyName does. The first "=" splits it, so
// "a=b=c" has the value "b=c".
std::string_view ValueOf(std::string_view line) {
    auto value = text::TrimBlanks(line.substr(line.find('=') + 1));
    // One pair of enclosing quotes is dropped after trimming, so blanks inside the quotes survive.
    // The size check keeps a value of a single quote character from counting as both ends of a
    // pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Room for entries at most two thirds full: linear probing stays short, and each slot
// carries the upper half of its name's hash, so a probe rarely has to look at a name. The
// size need not be a power of two, so a table sized ahead takes no more than it needs.
std::size_t SlotsFor(std::size_t entries) { return entries / 2 * 3 + 16; }
// A table sized ahead for a file takes at most 1.82 times its bytes. Past the 65,793 names of
// two bytes or fewer, a header line takes five bytes at least ("[abc" and its line end), so a
// large file holds no more names than such a table takes before it is nine tenths full: the
// table never grows while the one it would replace is still held.
std::size_t MostSlotsFor(std::size_t fileBytes) { return std::max<std::size_t>(16, fileBytes / 22 * 5); }
bool IsFullAfterOneMore(std::size_t used, std::size_t slots) { return (used + 1) * 10 > slots * 9; }

// How many times "[" occurs: eight bytes at a time, as std::count is not vectorised at the
// optimisation level the programs are built with and takes a tenth of a second on 50 MB.
std::size_t CountBrackets(std::string_view bytes) {
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        // The product adds up the bytes found into its top byte.
        count += static_cast<std::size_t>((((BytesEqualTo(LoadWord(bytes.data() + at), '[') >> 7) * kOnes) >> 56));
    }
    return count +
           static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), '['));
}

constexpr std::uint64_t kEmpty = 0;
constexpr std::uint64_t kRemoved = UINT32_MAX;  // an entry number no table reaches

void MakeSlots(ProfileNameSlots& index, std::size_t count) {
    index.slots = ZeroedSlots(count);
    index.used = 0;
}

std::uint32_t EntryOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }
std::uint64_t TagOf(std::uint64_t hash) { return hash & 0xffffffff00000000ull; }
// Where a name's probe starts: from its tag alone, so growing the table reads no name again.
// The tag is scaled to the table's size rather than masked.
__extension__ typedef unsigned __int128 WideProduct;  // a table of 2^32 slots or more still fits
std::size_t HomeOf(std::uint64_t hash, std::size_t slots) {
    return static_cast<std::size_t>((static_cast<WideProduct>(hash >> 32) * slots) >> 32);
}
std::size_t NextSlot(std::size_t at, std::size_t slots) { return at + 1 == slots ? 0 : at + 1; }
bool Holds(std::uint64_t slot) { return slot != kEmpty && static_cast<std::uint32_t>(slot) != kRemoved; }

// The entry of a slot with the hash's tag for which same(entry) holds.
template <class Same>
std::optional<std::uint32_t> FindEntry(const ProfileNameSlots& index, std::uint64_t hash, Same same) {
    if (index.slots.empty()) {
        return std::nullopt;
    }
    const std::size_t slots = index.slots.size();
    for (std::size_t at = HomeOf(hash, slots);; at = NextSlot(at, slots)) {
        const auto slot = index.slots[at];
        if (slot == kEmpty) {
            return std::nullopt;
        }
        if (Holds(slot) && TagOf(slot) == TagOf(hash) && same(EntryOf(slot))) {
            return EntryOf(slot);
        }
    }
}

// The name table holds the first entry of each folded name only: later duplicates are never
// looked up, and a file of a million equal names cannot make one probe chain that long.
template <class NameOf>
std::optional<std::uint32_t> FindName(const ProfileNameSlots& index, std::string_view name, NameOf nameOf) {
    return FindEntry(index, FoldedHash(name), [&](std::uint32_t entry) { return SameFolded(nameOf(entry), name); });
}

void Place(ProfileNameSlots& index, std::uint32_t entry, std::uint64_t hash) {
    const std::size_t slots = index.slots.size();
    std::size_t at = HomeOf(hash, slots);
    while (index.slots[at] != kEmpty) {
        at = NextSlot(at, slots);
    }
    index.slots[at] = TagOf(hash) | (static_cast<std::uint64_t>(entry) + 1);
    ++index.used;
}

void Grow(ProfileNameSlots& index) {
    const ZeroedSlots old = std::move(index.slots);
    std::size_t held = 0;
    for (const auto slot : old) {
        held += Holds(slot);
    }
    MakeSlots(index, SlotsFor(held * 3 / 2));
    for (const auto slot : old) {
        if (Holds(slot)) {
            Place(index, EntryOf(slot), TagOf(slot));
        }
    }
}

// False when an entry of the same name is there already (this one is then a later duplicate).
// Names are looked at only where tags agree: on reading, that is rarely.
template <class NameOf>
bool AddEntry(ProfileNameSlots& index, std::uint32_t entry, std::uint64_t hash, NameOf nameOf) {
    if (FindEntry(index, hash, [&](std::uint32_t other) { return SameFolded(nameOf(other), nameOf(entry)); })) {
        return false;
    }
    if (IsFullAfterOneMore(index.used, index.slots.size())) {
        Grow(index);
    }
    Place(index, entry, hash);
    return true;
}

template <class NameOf>
bool AddName(ProfileNameSlots& index, std::uint32_t entry, NameOf nameOf) {
    return AddEntry(index, entry, FoldedHash(nameOf(entry)), nameOf);
}

// Adds many names in order, a few behind: the slot where each one's probe starts is fetched
// from memory while the names before it are placed, instead of every probe of a table far
// larger than the cache waiting for memory in turn.
template <class NameOf, class Added>
class NameBatch {
public:
    NameBatch(ProfileNameSlots& index, NameOf nameOf, Added added) : index_(index), nameOf_(nameOf), added_(added) {}
    NameBatch(const NameBatch&) = delete;
    NameBatch& operator=(const NameBatch&) = delete;

    void Add(std::uint32_t entry, std::string_view name) { AddHashed(entry, FoldedHash(name)); }

    // An entry whose name hashed so; only the hash's upper half counts.
    void AddHashed(std::uint32_t entry, std::uint64_t hash) {
        __builtin_prefetch(&index_.slots[HomeOf(hash, index_.slots.size())]);
        if (waiting_ == kDepth) {
            PlaceOldest();
        }
        queue_[(oldest_ + waiting_++) % kDepth] = {entry, hash};
    }

    // Places the names still waiting; until then lookups do not see them.
    void Finish() {
        while (waiting_ > 0) {
            PlaceOldest();
        }
    }

private:
    static constexpr std::size_t kDepth = 16;
    struct Waiting {
        std::uint32_t entry = 0;
        std::uint64_t hash = 0;
    };
    void PlaceOldest() {
        const auto [entry, hash] = queue_[oldest_];
        oldest_ = (oldest_ + 1) % kDepth;
        --waiting_;
        added_(entry, AddEntry(index_, entry, hash, nameOf_));
    }

    ProfileNameSlots& index_;
    NameOf nameOf_;
    Added added_;
    std::array<Waiting, kDepth> queue_{};
    std::size_t oldest_ = 0;
    std::size_t waiting_ = 0;
};

void RemoveName(ProfileNameSlots& index, std::uint32_t entry, std::string_view name) {
    const std::size_t slots = index.slots.size();
    for (std::size_t at = HomeOf(FoldedHash(name), slots); index.slots[at] != kEmpty; at = NextSlot(at, slots)) {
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

struct HeaderLine {
    std::size_t offset = 0;  // where the line starts
    std::size_t end = 0;     // one past its ending
    std::string_view name;
};

// The header lines of the bytes in order, from the start of a line on. The scan jumps from
// one "[" to the next, so lines of any other kind cost no look of their own.
class HeaderScan {
public:
    HeaderScan(std::string_view bytes, ProfileLineEnds lineEnds, std::size_t from = 0)
        : bytes_(bytes), lineEnds_(lineEnds), pos_(from) {}

    std::optional<HeaderLine> Next() {
        if (!FindLine()) {
            return std::nullopt;
        }
        return HeaderLine{line_, pos_, name_};
    }

    // The next header of another name than the header before it.
    std::optional<HeaderLine> NextOfAnotherName() {
        for (bool first = found_ == 0;; first = false) {
            const auto previous = name_;
            SkipRepeats();
            auto header = Next();
            if (!header || first || !SameFolded(header->name, previous)) {
                return header;
            }
        }
    }

private:
    // To the next header line, from the position on.
    bool FindLine() {
        while (pos_ < bytes_.size()) {
            std::size_t bracket = pos_;
            if (bytes_[pos_] != '[' || !StartsLine(pos_)) {  // most headers follow a header
                const auto* found = static_cast<const char*>(
                    std::memchr(bytes_.data() + pos_, '[', bytes_.size() - pos_));
                if (!found) {
                    break;
                }
                bracket = static_cast<std::size_t>(found - bytes_.data());
                pos_ = bracket + 1;
            }
            std::size_t start = bracket;
            while (start > 0 && text::IsSpaceOrTab(bytes_[start - 1])) {
                --start;
            }
            if (StartsLine(start)) {
                line_ = start;
                recent_[found_++ % kRecent] = start;
                TakeNameAndEnd(bracket);
                return true;
            }
        }
        pos_ = bytes_.size();
        return false;
    }

    // The name as HeaderName has it, up to the first "]" or the end of the line's text, and
    // the line's end, in one pass over the line.
    void TakeNameAndEnd(std::size_t bracket) {
        const std::size_t at = NameStop(bracket + 1);
        if (at + 1 < bytes_.size() && bytes_[at] == ']' && bytes_[at + 1] == '\n') {
            pos_ = at + 2;  // the common ending "]" LF, found without a search
        } else {
            pos_ = LineEnd(bytes_, at, lineEnds_);
        }
        std::size_t nameEnd = at;
        if (at == bytes_.size() || bytes_[at] != ']') {
            nameEnd = bracket + 1 + LineText(bytes_.substr(bracket + 1, pos_ - bracket - 1)).size();
        }
        name_ = text::TrimBlanks(bytes_.substr(bracket + 1, nameEnd - bracket - 1));
    }

    // The first "]" or line end from at on, or the end: eight bytes at a time where there are.
    [[nodiscard]] std::size_t NameStop(std::size_t at) const {
        for (; at + 8 <= bytes_.size(); at += 8) {
            const std::uint64_t word = LoadWord(bytes_.data() + at);
            std::uint64_t stops = BytesEqualTo(word, ']') | BytesEqualTo(word, '\n');
            if (lineEnds_ == ProfileLineEnds::AlsoLoneCr) {
                stops |= BytesEqualTo(word, '\r');
            }
            if (stops != 0) {
                return at + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
            }
        }
        while (at < bytes_.size() && bytes_[at] != ']' && !EndsLine(bytes_[at])) {
            ++at;
        }
        return at;
    }

    // A quick look before a whole comparison: the headers of a file mostly end differently.
    [[nodiscard]] bool SameLastBytes(std::size_t a, std::size_t b, std::size_t length) const {
        if (length < sizeof(std::uint64_t)) {
            return std::equal(bytes_.begin() + static_cast<std::ptrdiff_t>(a),
                              bytes_.begin() + static_cast<std::ptrdiff_t>(a + length),
                              bytes_.begin() + static_cast<std::ptrdiff_t>(b));
        }
        std::uint64_t wordA = 0;
        std::uint64_t wordB = 0;
        std::memcpy(&wordA, bytes_.data() + a + length - sizeof wordA, sizeof wordA);
        std::memcpy(&wordB, bytes_.data() + b + length - sizeof wordB, sizeof wordB);
        return wordA == wordB;
    }

    [[nodiscard]] bool EndsLine(char c) const {
        return c == '\n' || (c == '\r' && lineEnds_ == ProfileLineEnds::AlsoLoneCr);
    }

    // Past the bytes that repeat, byte for byte, those from one of the last few header lines
    // found to here: every header in them names a section named before, so none heads one.
    // A run of one header, or of a few in turn, costs a few comparisons of growing length
    // rather than a look at each line.
    void SkipRepeats() {
        const std::size_t after = bytes_.size() - pos_;
        if (after == 0) {
            return;
        }
        const char next = bytes_[pos_];
        for (std::size_t back = 0; back < std::min(found_, kRecent); ++back) {
            const std::size_t start = recent_[(found_ - 1 - back) % kRecent];
            const std::size_t length = pos_ - start;
            // A copy starts as the bytes copied do, and mostly ends otherwise where it is none.
            if (bytes_[start] == next && after >= length && SameLastBytes(pos_, start, length)) {
                SkipRepeatsOf(length);
                return;
            }
        }
    }

    void SkipRepeatsOf(std::size_t length) {
        constexpr std::size_t kLongest = std::size_t{1} << 16;
        for (std::size_t step = length; step >= length;) {  // bytes_[pos_ - step, pos_) are repeats
            if (bytes_.size() - pos_ >= step &&
                std::memcmp(bytes_.data() + pos_, bytes_.data() + pos_ - step, step) == 0) {
                pos_ += step;
                step = step < kLongest ? step * 2 : step;
            } else {
                step = step == length ? 0 : step / 2;
            }
        }
    }

    [[nodiscard]] bool StartsLine(std::size_t at) const { return at == 0 || EndsLine(bytes_[at - 1]); }

    std::string_view bytes_;
    ProfileLineEnds lineEnds_;
    std::size_t pos_;
    static constexpr std::size_t kRecent = 4;
    std::size_t found_ = 0;                      // header lines found
    std::array<std::size_t, kRecent> recent_{};  // where the last of them start
    std::size_t line_ = 0;  // where the last one found starts; pos_ is past it until the scan moves on
    std::string_view name_;
};

// Slots found and hashed on one thread, in order, for another: a ring of a few chunks, each
// handed over whole. A zero slot ends a stretch of the file.
class HashedHeaders {
public:
    static constexpr std::uint64_t kStretchEnd = kEmpty;

    HashedHeaders() : chunks_(kChunks) {}

    // On the finding thread. Put waits while every chunk is handed over and not yet taken.
    void Put(std::uint64_t slot) {
        auto& chunk = chunks_[written_ % kChunks];
        chunk.slots[chunk.count++] = slot;
        if (chunk.count == kChunkSlots) {
            HandOver();
        }
    }
    void Close() {
        if (chunks_[written_ % kChunks].count > 0) {
            HandOver();
        }
    }

    // On the taking thread: visits the slots put up to the end of the next stretch.
    template <class Visit>
    void TakeStretch(Visit visit) {
        for (;;) {
            if (readInChunk_ == 0) {
                filled_.acquire();
            }
            auto& chunk = chunks_[taken_ % kChunks];
            while (readInChunk_ < chunk.count) {
                const auto slot = chunk.slots[readInChunk_++];
                if (slot == kStretchEnd) {
                    if (readInChunk_ == chunk.count) {
                        Release(chunk);
                    }
                    return;
                }
                visit(slot);
            }
            Release(chunk);
        }
    }

    // Stops the finding thread at its next chunk, as the taking one stops early.
    void Abandon() {
        abandoned_ = true;
        free_.release(kChunks);
    }
    [[nodiscard]] bool Abandoned() const { return abandoned_; }

private:
    static constexpr std::size_t kChunkSlots = std::size_t{1} << 13;
    static constexpr std::ptrdiff_t kChunks = 8;
    struct Chunk {
        std::array<std::uint64_t, kChunkSlots> slots;
        std::size_t count = 0;
    };

    void HandOver() {
        ++written_;
        filled_.release();
        free_.acquire();
    }
    void Release(Chunk& chunk) {
        chunk.count = 0;
        readInChunk_ = 0;
        ++taken_;
        free_.release();
    }

    std::vector<Chunk> chunks_;
    std::size_t written_ = 0;      // the finding thread's
    std::size_t taken_ = 0;        // the taking thread's, with:
    std::size_t readInChunk_ = 0;  // slots read of the chunk being taken; 0: none taken yet
    // Room for what Abandon adds, and for the chunks the finding thread hands over after it.
    std::counting_semaphore<2 * kChunks> filled_{0};
    std::counting_semaphore<2 * kChunks> free_{kChunks - 1};  // the one being filled is not free
    std::atomic<bool> abandoned_ = false;
};

// Smaller files are read on one thread.
constexpr std::size_t kHashAsideFrom = std::size_t{4} << 20;

// A file of millions of sections takes about twice as long to scan and hash as to enter into
// the table. So two threads of their own scan and hash stretches of it in turn, while this
// one makes the table, then enters the names hashed, stretch after stretch in file order, as
// add(entry, hash). A stretch ends where a line starts: each header is read whole in one.
// False, with nothing done, when the threads cannot start.
template <class MakeTable, class Add>
bool HashHeadersAside(std::string_view bytes, ProfileLineEnds lineEnds, MakeTable makeTable, Add add) {
    constexpr std::size_t kFinders = 2;
    constexpr std::size_t kStretches = 64;
    // Where each stretch starts: after the first line end in its share of the file, or where
    // the next one starts when its share has none. (Between the CR and LF of a list's CR LF is
    // as good: a header's name ends before either.)
    std::array<std::size_t, kStretches + 1> starts{};
    starts[kStretches] = bytes.size();
    const std::size_t share = bytes.size() / kStretches;
    for (std::size_t stretch = kStretches - 1; stretch > 0; --stretch) {
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(share * stretch);
        const auto end = std::find_if(from, from + static_cast<std::ptrdiff_t>(share), [lineEnds](char c) {
            return c == '\n' || (c == '\r' && lineEnds == ProfileLineEnds::AlsoLoneCr);
        });
        starts[stretch] = end != from + static_cast<std::ptrdiff_t>(share)
                              ? static_cast<std::size_t>(end - bytes.begin()) + 1
                              : starts[stretch + 1];
    }
    ProcessHashKey();  // drawn, or failing, on this thread
    std::array<HashedHeaders, kFinders> rings;
    std::array<std::thread, kFinders> finders;
    const auto stopAll = [&] {
        for (std::size_t finder = 0; finder < kFinders; ++finder) {
            rings[finder].Abandon();
            if (finders[finder].joinable()) {
                finders[finder].join();
            }
        }
    };
    try {
        for (std::size_t finder = 0; finder < kFinders; ++finder) {
            finders[finder] = std::thread([&, finder] {
                auto& ring = rings[finder];
                for (std::size_t stretch = finder; stretch < kStretches && !ring.Abandoned(); stretch += kFinders) {
                    HeaderScan scan(bytes.substr(0, starts[stretch + 1]), lineEnds, starts[stretch]);
                    while (const auto header = scan.NextOfAnotherName()) {
                        const std::uint64_t block = header->offset + 1;
                        ring.Put(TagOf(FoldedHash(header->name)) | (block + 1));  // as a table slot has it
                    }
                    ring.Put(HashedHeaders::kStretchEnd);
                }
                ring.Close();
            });
        }
    } catch (const std::system_error&) {
        stopAll();
        return false;
    }
    try {
        makeTable();
        for (std::size_t stretch = 0; stretch < kStretches; ++stretch) {
            // A slot stands for its hash: a probe takes its tag alone.
            rings[stretch % kFinders].TakeStretch([&](std::uint64_t slot) { add(EntryOf(slot), slot); });
        }
    } catch (...) {
        stopAll();
        throw;
    }
    for (auto& finder : finders) {
        finder.join();
    }
    return true;
}

}  // namespace

// A table far larger than the cache is probed at random: large pages spare it the misses of
// the address cache.
ZeroedSlots::ZeroedSlots(std::size_t count)
    : slots_(static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)))), size_(count) {
    if (count > 0 && !slots_) {
        throw std::bad_alloc();
    }
    AdviseLargePages(slots_.get(), count * sizeof(std::uint64_t));
}

ZeroedSlots::ZeroedSlots(const ZeroedSlots& other) : ZeroedSlots(other.size_) {
    std::copy(other.begin(), other.end(), slots_.get());
}

ZeroedSlots& ZeroedSlots::operator=(const ZeroedSlots& other) {
    if (this != &other) {
        *this = ZeroedSlots(other);
    }
    return *this;
}

void ZeroedSlots::Free::operator()(std::uint64_t* slots) const { std::free(slots); }

// Points source_ at a static empty string without owning it, so View and Parse can dereference
// source_ without a null check.
ProfileDocument::ProfileDocument() : source_(std::shared_ptr<const std::string>(), &EmptySource()) {}

ProfileDocument::ProfileDocument(std::string_view bytes, ProfileLineEnds lineEnds)
    : ProfileDocument(std::string(bytes), lineEnds) {}

ProfileDocument::ProfileDocument(std::string&& bytes, ProfileLineEnds lineEnds)
    : source_(std::make_shared<const std::string>(std::move(bytes))), lineEnds_(lineEnds) {
    IndexSections();
}

// Called first by each edit. The editing code looks for "\n" alone when it ends lines or picks a
// line ending, so it cannot work on text whose lines may end in a lone "\r".
void ProfileDocument::RequireEditable() const {
    if (lineEnds_ != ProfileLineEnds::LfOrCrLf) {
        throw std::logic_error("a profile read with lone carriage returns as line ends is only read");
    }
}

// The table is made at once for as many sections as the file has "[" rather than grown, each
// growth holding the old table beside the new one. Slots that no name fills take no memory, so
// a file of brackets in values, or of one header repeated, costs little more than its size.
void ProfileDocument::IndexSections() {
    const std::string_view bytes = *source_;
    if (bytes.size() > INT32_MAX) {
        throw std::length_error("profile file too large");
    }
    const auto makeTable = [&] {
        MakeSlots(sections_, std::min(SlotsFor(CountBrackets(bytes)), MostSlotsFor(bytes.size())));
    };
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(entry); };
    const auto added = [this](std::uint32_t block, bool first) {
        if (first) {
            lastRead_ = block;
        }
    };
    NameBatch batch(sections_, nameOf, added);
    const auto add = [&](std::uint32_t block, std::uint64_t hash) { batch.AddHashed(block, hash); };
    if (bytes.size() < kHashAsideFrom || !HashHeadersAside(bytes, lineEnds_, makeTable, add)) {
        makeTable();
        for (HeaderScan scan(bytes, lineEnds_); const auto header = scan.NextOfAnotherName();) {
            batch.Add(static_cast<BlockId>(header->offset + 1), header->name);
        }
    }
    batch.Finish();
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

ProfileDocument::Piece ProfileDocument::SourceLine(std::size_t offset, bool isKey) const {
    const auto end = LineEnd(*source_, offset, lineEnds_);
    return Piece{static_cast<std::uint32_t>(offset), 0, static_cast<std::uint32_t>(end - offset), isKey};
}

std::string_view ProfileDocument::KeyNameOf(const Piece& piece) const {
    return KeyName(LineText(View(piece))).value_or(std::string_view());
}

// Edits never change a header's name: a header read is named as the file has it.
std::string_view ProfileDocument::SectionNameOf(BlockId block) const {
    const auto header = IsAppended(block) ? lines_.at(block).header : SourceLine(block - 1, false);
    return HeaderName(LineText(View(header))).value_or(std::string_view());
}

bool ProfileDocument::IsAppended(BlockId block) const { return block > source_->size(); }

ProfileDocument::BlockId ProfileDocument::LastBlock() const {
    return appended_ > 0 ? static_cast<BlockId>(source_->size() + appended_) : lastRead_;
}

bool ProfileDocument::HeadsBlock(std::size_t offset, std::string_view name) const {
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(entry); };
    return FindName(sections_, name, nameOf) == offset + 1;
}

// Visits each block in file order as visit(block, from, to), where [from, to) holds its lines
// in the file as read, while visit returns true.
template <class Visit>
bool ProfileDocument::ForEachBlock(Visit visit) const {
    const std::string_view bytes = *source_;
    BlockId block = kPrefix;
    std::size_t from = 0;
    for (HeaderScan scan(bytes, lineEnds_); const auto header = scan.NextOfAnotherName();) {
        if (HeadsBlock(header->offset, header->name)) {
            if (!visit(block, from, header->offset)) {
                return false;
            }
            block = static_cast<BlockId>(header->offset + 1);
            from = header->offset;
        }
    }
    if (!visit(block, from, bytes.size())) {
        return false;
    }
    for (std::uint32_t added = 1; added <= appended_; ++added) {
        if (!visit(static_cast<BlockId>(bytes.size() + added), bytes.size(), bytes.size())) {
            return false;
        }
    }
    return true;
}

// Visits the document's bytes in order, in pieces, while visit returns true. Only blocks
// split into lines are looked at: the file's bytes between them are visited as they are.
template <class Visit>
bool ProfileDocument::ForEachText(Visit visit) const {
    const std::string_view bytes = *source_;
    const auto visitLines = [&](const Lines& lines) {
        if (lines.header.length > 0 && !visit(View(lines.header))) {
            return false;
        }
        return std::all_of(lines.body.begin(), lines.body.end(),
                           [&](const Piece& piece) { return piece.length == 0 || visit(View(piece)); });
    };
    std::vector<BlockId> split;
    for (const auto& entry : lines_) {
        if (!IsAppended(entry.first)) {
            split.push_back(entry.first);
        }
    }
    std::sort(split.begin(), split.end());
    std::size_t from = 0;
    for (const auto block : split) {
        const std::size_t start = block == kPrefix ? 0 : block - 1;
        if (start > from && !visit(bytes.substr(from, start - from))) {
            return false;
        }
        const auto& lines = lines_.at(block);
        if (!visitLines(lines)) {
            return false;
        }
        from = lines.sourceEnd;
    }
    if (from < bytes.size() && !visit(bytes.substr(from))) {
        return false;
    }
    for (std::uint32_t added = 1; added <= appended_; ++added) {
        if (!visitLines(lines_.at(static_cast<BlockId>(bytes.size() + added)))) {
            return false;
        }
    }
    return true;
}

ProfileDocument::Lines ProfileDocument::ReadLines(BlockId block) const {
    const std::string_view bytes = *source_;
    Lines lines;
    std::size_t pos = 0;
    if (block != kPrefix) {
        lines.header = SourceLine(block - 1, false);
        pos = block - 1 + lines.header.length;
    }
    HeaderScan scan(bytes, lineEnds_, pos);
    auto next = scan.Next();
    const std::size_t keysEnd = next ? next->offset : bytes.size();
    if (block == kPrefix) {
        AddOther(lines.body, pos, keysEnd);
    } else {
        AddKeyLines(lines.body, pos, keysEnd);
    }
    // Later sections of names seen before: other lines up to the next block.
    while (next && !HeadsBlock(next->offset, next->name)) {
        next = scan.NextOfAnotherName();
    }
    lines.sourceEnd = next ? next->offset : bytes.size();
    AddOther(lines.body, keysEnd, lines.sourceEnd);
    return lines;
}

void ProfileDocument::AddOther(std::vector<Piece>& body, std::size_t from, std::size_t to) {
    if (from == to) {
        return;
    }
    if (!body.empty() && !body.back().isKey && !body.back().owned &&
        std::size_t{body.back().offset} + body.back().length == from) {
        body.back().length += static_cast<std::uint32_t>(to - from);
    } else {
        body.push_back(Piece{static_cast<std::uint32_t>(from), 0, static_cast<std::uint32_t>(to - from), 0});
    }
}

// Only a line with an "=" can be a key line: the lines between two of them are one run of
// other lines, found without a look at each.
void ProfileDocument::AddKeyLines(std::vector<Piece>& body, std::size_t from, std::size_t to) const {
    const std::string_view bytes = *source_;
    std::size_t added = from;
    for (std::size_t pos = from; pos < to;) {
        const auto* found = static_cast<const char*>(std::memchr(bytes.data() + pos, '=', to - pos));
        if (!found) {
            break;
        }
        const auto start = LineStart(bytes, static_cast<std::size_t>(found - bytes.data()), pos, lineEnds_);
        const auto line = SourceLine(start, true);
        pos = start + line.length;
        if (KeyNameOf(line).empty()) {
            continue;
        }
        AddOther(body, added, start);
        body.push_back(line);
        added = pos;
    }
    AddOther(body, added, to);
}

ProfileDocument::Lines& ProfileDocument::LinesFor(BlockId block) const {
    if (const auto found = lines_.find(block); found != lines_.end()) {
        return found->second;
    }
    return lines_.emplace(block, ReadLines(block)).first->second;
}

const ProfileDocument::KeyIndex& ProfileDocument::KeyIndexOf(BlockId block) const {
    if (const auto found = keyIndexes_.find(block); found != keyIndexes_.end()) {
        return found->second;
    }
    const auto& body = LinesOf(block).body;
    const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(body[entry]); };
    const auto keys = static_cast<std::size_t>(
        std::count_if(body.begin(), body.end(), [](const Piece& p) { return p.isKey; }));
    KeyIndex index;
    MakeSlots(index.names, SlotsFor(keys));
    NameBatch batch(index.names, nameOf, [&](std::uint32_t, bool first) { index.duplicateKeys |= !first; });
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i].isKey) {
            batch.Add(static_cast<std::uint32_t>(i), KeyNameOf(body[i]));
        }
    }
    batch.Finish();
    return keyIndexes_.emplace(block, std::move(index)).first->second;
}

std::optional<std::size_t> ProfileDocument::FirstKey(BlockId block, std::string_view key) const {
    const auto& body = LinesOf(block).body;
    const auto nameOf = [&](std::uint32_t entry) { return KeyNameOf(body[entry]); };
    return FindName(KeyIndexOf(block).names, text::TrimBlanks(key), nameOf);
}

std::optional<ProfileDocument::BlockId> ProfileDocument::FirstBlock(std::string_view section) const {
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
    return ValueOf(LineText(View(LinesOf(*block).body[*line])));
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto found = FirstBlock(section)) {
        const auto& body = LinesOf(*found).body;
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
    ForEachBlock([&](BlockId block, std::size_t, std::size_t) {
        if (block != kPrefix) {
            names.emplace_back(SectionNameOf(block));
        }
        return true;
    });
    return names;
}

// Checks that a line built from these names would parse back as the same section and key. A "]"
// would end the header name early, "=" would split the key, and a leading ";" or "[" would turn
// the line into a comment or header. Set does not ask this itself, so callers must do so first.
bool ProfileDocument::CanStore(std::string_view section, std::string_view key, std::string_view value) {
    const auto sectionName = text::TrimBlanks(section);
    const auto keyName = text::TrimBlanks(key);
    return !sectionName.empty() && !keyName.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && sectionName.find(']') == std::string_view::npos &&
           keyName.find('=') == std::string_view::npos && keyName.front() != ';' && keyName.front() != '[';
}

std::string ProfileDocument::FirstLineEnding() const {
    std::string ending = "\r\n";
    ForEachText([&](std::string_view bytes) {
        const auto newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            return true;
        }
        ending = newline > 0 && bytes[newline - 1] == '\r' ? "\r\n" : "\n";
        return false;
    });
    return ending;
}

const std::string& ProfileDocument::Newline() {
    if (!newlineKnown_) {
        newline_ = FirstLineEnding();
        newlineKnown_ = true;
    }
    return newline_;
}

// The block's last line that is still there: its header when it has no other.
ProfileDocument::Piece* ProfileDocument::LastPiece(BlockId block) {
    auto& lines = EditLines(block);
    const auto piece = std::find_if(lines.body.rbegin(), lines.body.rend(), [](const Piece& p) { return p.length; });
    if (piece != lines.body.rend()) {
        return &*piece;
    }
    return lines.header.length > 0 ? &lines.header : nullptr;
}

void ProfileDocument::Terminate(Piece& piece) {
    const auto bytes = View(piece);
    if (!bytes.ends_with('\n')) {
        // A text ending in a lone "\r" gets just the "\n", which completes a "\r\n" instead of
        // making "\r\r\n". The result is a new owned text; the source is not touched.
        piece = Own(std::string(bytes) + (bytes.ends_with('\r') ? "\n" : Newline()), piece.isKey);
    }
}

void ProfileDocument::AppendSection(std::string_view section, std::string keyLine) {
    const BlockId last = LastBlock();
    if (auto* piece = LastPiece(last)) {
        Terminate(*piece);
        const auto text = LineText(View(*piece));
        const auto lastLine = text.substr(text.rfind('\n') + 1);  // the whole text when it has one line
        if (!IsBlank(lastLine)) {
            const Piece blankLine = Own(Newline(), false);
            EditLines(last).body.push_back(blankLine);
        }
    }
    Lines lines;
    lines.header = Own("[" + std::string(text::TrimBlanks(section)) + "]" + Newline(), false);
    lines.body.push_back(Own(std::move(keyLine) + Newline(), true));
    const auto block = static_cast<BlockId>(source_->size() + ++appended_);
    lines_.emplace(block, std::move(lines));
    const auto nameOf = [this](std::uint32_t entry) { return SectionNameOf(entry); };
    AddName(sections_, block, nameOf);
}

// After the block's last key line, or after its header when it has none. Only lines that are
// no keys follow that place, so no key moves and the block's index stays right.
void ProfileDocument::InsertKey(BlockId block, std::string keyLine) {
    auto& lines = EditLines(block);
    auto& body = lines.body;
    const auto lastKey = std::find_if(body.rbegin(), body.rend(), [](const Piece& p) { return p.isKey; });
    const auto at = static_cast<std::size_t>(body.rend() - lastKey);  // one past the last key line
    Terminate(at == 0 ? lines.header : body[at - 1]);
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
    const auto bytes = View(LinesOf(*found).body[*existing]);
    const auto text = LineText(bytes);
    // Keep the key's spelling and the blanks around "=" as they were.
    const auto valueStart = text.find_first_not_of(kBlanks, text.find('=') + 1);
    const auto kept = text.substr(0, std::min(valueStart, text.size()));
    if (kept.size() + value.size() == text.size() && text.substr(kept.size()) == value) {
        return false;
    }
    Piece changed = Own(std::string(kept) + std::string(value) + std::string(bytes.substr(text.size())), true);
    EditLines(*found).body[*existing] = changed;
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
    auto& body = EditLines(*found).body;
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
    ForEachText([&](std::string_view bytes) {
        size += bytes.size();
        return true;
    });
    return size;
}

std::string ProfileDocument::Bytes() const {
    std::string bytes;
    bytes.reserve(Size());
    ForEachText([&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

}  // namespace platform
