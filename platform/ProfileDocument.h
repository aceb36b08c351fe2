// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// One private-profile file in the bytes of the file (Windows-1252).
//
// Every line keeps its own text and line ending, so a file that is only read, or changed in
// one key, is written back byte for byte apart from that change. The file's bytes are held
// once, as read; only section headers and key lines are indexed, and every run of other
// lines (blank lines, comments) is one entry, so even a huge file costs little more memory
// than its size, whatever its shape: a section costs twelve bytes and its slot in the name
// table, a line eight. A section's keys are looked up through an index built on its first
// lookup.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Where lines end. LF and CR LF end a line in every file. A lone CR belongs to its line in files
// that are written (a stored value keeps a CR it holds) and ends it in lists that are only read.
// A document read the second way takes no edits: removing a line could join the lone CR before
// it and the LF after it into one CR LF.
enum class ProfileLineEnds { LfOrCrLf, AlsoLoneCr };

// Slots of an open-addressing table of entry numbers looked up by folded name; the names
// themselves stay in the document's bytes.
struct ProfileNameSlots {
    std::vector<std::uint64_t> slots;  // the name's hash tag and entry + 1; 0 empty
    std::size_t used = 0;              // slots not empty, removed ones included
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
    // A section: its header, and its lines up to the next header. Those lines are
    // pieces_[body, next block's body) until the section is first edited; from then on its own
    // copy in edited_. A later section of a name already seen is no block of its own: nothing
    // looks it up, so its lines are other lines of the block before it.
    struct Block {
        Piece header;
        std::uint32_t body = 0;
    };
    struct KeyIndex {
        ProfileNameSlots names;      // folded key name -> index in the body
        bool duplicateKeys = false;  // found while building names
    };
    class Body;

    void Parse();
    void RequireEditable() const;
    [[nodiscard]] std::string_view View(const Piece& piece) const;
    Piece Own(std::string text, bool isKey);
    [[nodiscard]] std::string_view KeyNameOf(const Piece& piece) const;
    [[nodiscard]] std::string_view SectionNameOf(std::uint32_t block) const;

    [[nodiscard]] Body BodyOf(std::uint32_t block) const;
    std::vector<Piece>& EditBody(std::uint32_t block);
    [[nodiscard]] const KeyIndex& KeyIndexOf(std::uint32_t block) const;
    [[nodiscard]] std::optional<std::size_t> FirstKey(std::uint32_t block, std::string_view key) const;
    [[nodiscard]] std::optional<std::uint32_t> FirstBlock(std::string_view section) const;
    [[nodiscard]] std::string BytesWithout(std::string_view section) const;

    Piece* LastPiece();
    void Terminate(Piece& piece);
    void AppendSection(std::string_view section, std::string keyLine);
    void InsertKey(std::uint32_t block, std::string keyLine);

    std::shared_ptr<const std::string> source_;                       // shared by copies: never changed
    std::vector<std::string> texts_;                                  // lines made by edits
    std::vector<Piece> prefix_;                                       // lines before the first header
    std::deque<Block> blocks_;                                        // one per section name, in file order
    std::deque<Piece> pieces_;                                        // the sections' lines as read
    std::unordered_map<std::uint32_t, std::vector<Piece>> edited_;    // block -> its lines since its first edit
    mutable std::unordered_map<std::uint32_t, KeyIndex> keyIndexes_;  // built on a section's first lookup
    ProfileNameSlots sections_;                                       // folded name -> block
    ProfileLineEnds lineEnds_ = ProfileLineEnds::LfOrCrLf;
    // New lines follow the document's first line ending, as it is after earlier edits: the
    // same edits then leave the same bytes whether the document was read afresh between them.
    const std::string& Newline();
    [[nodiscard]] std::string FirstLineEnding() const;
    std::string newline_;
    bool newlineKnown_ = false;
};

}  // namespace platform
