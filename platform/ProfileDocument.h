// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// One private-profile file in the bytes of the file (Windows-1252).
//
// Every line keeps its own text and line ending, so a file that is only read, or changed in
// one key, is written back byte for byte apart from that change. The file's bytes are held
// once, as read, and reading them indexes only where each section name first heads a
// section: a huge file costs its size and a table slot per section name, whatever its shape.
// A section's lines and keys are indexed on its first lookup, so even reading changes the
// document's state: one thread at a time reads a document.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// Where lines end. LF and CR LF end a line in every file. A lone CR belongs to its line in files
// that are written (a stored value keeps a CR it holds) and ends it in lists that are only read.
// A document read the second way takes no edits: removing a line could join the lone CR before
// it and the LF after it into one CR LF.
enum class ProfileLineEnds { LfOrCrLf, AlsoLoneCr };

// Table slots in memory fresh from the system, zero until written: the system hands out its
// pages as they are first written, so a table sized ahead for the most names a file could
// hold takes memory only for the names it gets.
class ZeroedSlots {
public:
    ZeroedSlots() = default;
    explicit ZeroedSlots(std::size_t count);  // throws std::bad_alloc
    ZeroedSlots(const ZeroedSlots& other);
    ZeroedSlots& operator=(const ZeroedSlots& other);
    ZeroedSlots(ZeroedSlots&& other) noexcept : slots_(std::move(other.slots_)), size_(std::exchange(other.size_, 0)) {}
    ZeroedSlots& operator=(ZeroedSlots&& other) noexcept {
        slots_ = std::move(other.slots_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    ~ZeroedSlots() = default;

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    std::uint64_t& operator[](std::size_t at) { return slots_[at]; }
    std::uint64_t operator[](std::size_t at) const { return slots_[at]; }
    [[nodiscard]] const std::uint64_t* begin() const { return slots_.get(); }
    [[nodiscard]] const std::uint64_t* end() const { return slots_.get() + size_; }

private:
    struct Free {
        void operator()(std::uint64_t* slots) const;
    };
    std::unique_ptr<std::uint64_t[], Free> slots_;
    std::size_t size_ = 0;
};

// Slots of an open-addressing table of entry numbers looked up by folded name; the names
// themselves stay in the document's bytes.
struct ProfileNameSlots {
    ZeroedSlots slots;     // the name's hash tag and entry + 1; 0 empty
    std::size_t used = 0;  // slots not empty, removed ones included
};

class ProfileDocument {
public:
    ProfileDocument();
    explicit ProfileDocument(std::string_view bytes, ProfileLineEnds lineEnds = ProfileLineEnds::LfOrCrLf);
    explicit ProfileDocument(std::string&& bytes, ProfileLineEnds lineEnds = ProfileLineEnds::LfOrCrLf);
    explicit ProfileDocument(const char* bytes, ProfileLineEnds lineEnds = ProfileLineEnds::LfOrCrLf)
        : ProfileDocument(std::string_view(bytes), lineEnds) {}

    // The value after the first "=", without surrounding blanks or one pair of enclosing
    // double quotes; the first of duplicated sections or keys counts.
    [[nodiscard]] std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The same value inside the document, valid while it lives: a long value read without a copy.
    [[nodiscard]] std::optional<std::string_view> ValueView(std::string_view section, std::string_view key) const;
    [[nodiscard]] std::vector<std::string> Keys(std::string_view section) const;
    [[nodiscard]] std::vector<std::string> Sections() const;

    // Names and values that would change the file's structure (line breaks, "=" in a key,
    // "]" in a section name, empty names) cannot be stored.
    static bool CanStore(std::string_view section, std::string_view key, std::string_view value);

    // Each returns whether the document changed. Set expects CanStore to hold. A document read
    // with ProfileLineEnds::AlsoLoneCr throws std::logic_error instead.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

    [[nodiscard]] std::string Bytes() const;
    [[nodiscard]] std::size_t Size() const;

private:
    // Bytes of one header line, one key line or a run of other lines, endings included.
    struct Piece {
        std::uint32_t offset : 31 = 0;  // in the file as read, or the index in texts_ when owned
        std::uint32_t owned : 1 = 0;
        std::uint32_t length : 31 = 0;  // 0: a removed key line
        std::uint32_t isKey : 1 = 0;
    };
    // A block is a section: the first header of a name and the lines up to the next block's
    // header. A later section of a name already seen is no block of its own: nothing looks it
    // up, so its lines are other lines of the block before it. A block read is known by where
    // its header starts in the file, plus one; kPrefix stands for the lines before the first
    // header, and sections that edits add are numbered on from the file's size.
    using BlockId = std::uint32_t;
    static constexpr BlockId kPrefix = 0;
    // A block's lines, split on its first lookup or edit.
    struct Lines {
        Piece header;               // none for kPrefix
        std::vector<Piece> body;    // edits change these, never the file as read
        std::size_t sourceEnd = 0;  // where the block's lines end in the file as read
    };
    struct KeyIndex {
        ProfileNameSlots names;      // folded key name -> index in the body
        bool duplicateKeys = false;  // found while building names
    };

    void IndexSections();
    void RequireEditable() const;
    [[nodiscard]] std::string_view View(const Piece& piece) const;
    Piece Own(std::string text, bool isKey);
    [[nodiscard]] Piece SourceLine(std::size_t offset, bool isKey) const;
    [[nodiscard]] std::string_view KeyNameOf(const Piece& piece) const;
    [[nodiscard]] std::string_view SectionNameOf(BlockId block) const;
    [[nodiscard]] bool IsAppended(BlockId block) const;
    [[nodiscard]] BlockId LastBlock() const;
    [[nodiscard]] bool HeadsBlock(std::size_t offset, std::string_view name) const;
    template <class Visit>
    bool ForEachBlock(Visit visit) const;
    template <class Visit>
    bool ForEachText(Visit visit) const;

    [[nodiscard]] Lines ReadLines(BlockId block) const;
    // Runs of other lines join the piece before them when it is a run read too.
    static void AddOther(std::vector<Piece>& body, std::size_t from, std::size_t to);
    void AddKeyLines(std::vector<Piece>& body, std::size_t from, std::size_t to) const;
    Lines& LinesFor(BlockId block) const;
    [[nodiscard]] const Lines& LinesOf(BlockId block) const { return LinesFor(block); }
    Lines& EditLines(BlockId block) { return LinesFor(block); }
    [[nodiscard]] const KeyIndex& KeyIndexOf(BlockId block) const;
    [[nodiscard]] std::optional<std::size_t> FirstKey(BlockId block, std::string_view key) const;
    [[nodiscard]] std::optional<BlockId> FirstBlock(std::string_view section) const;
    [[nodiscard]] std::string BytesWithout(std::string_view section) const;

    Piece* LastPiece(BlockId block);
    void Terminate(Piece& piece);
    void AppendSection(std::string_view section, std::string keyLine);
    void InsertKey(BlockId block, std::string keyLine);

    std::shared_ptr<const std::string> source_;                 // shared by copies: never changed
    std::vector<std::string> texts_;                            // lines made by edits
    ProfileNameSlots sections_;                                 // folded name -> block
    BlockId lastRead_ = kPrefix;                                // the file's last block
    std::uint32_t appended_ = 0;                                // sections added by edits
    mutable std::unordered_map<BlockId, Lines> lines_;          // blocks looked up, edited or added
    mutable std::unordered_map<BlockId, KeyIndex> keyIndexes_;  // built on a block's first lookup
    ProfileLineEnds lineEnds_ = ProfileLineEnds::LfOrCrLf;
    // New lines follow the document's first line ending, as it is after earlier edits: the
    // same edits then leave the same bytes whether the document was read afresh between them.
    const std::string& Newline();
    [[nodiscard]] std::string FirstLineEnding() const;
    std::string newline_;
    bool newlineKnown_ = false;
};

}  // namespace platform
