#pragma once
// One private-profile file in the bytes of the file (Windows-1252).
//
// Every line keeps its own text and line ending, so a file that is only read, or changed in
// one key, is written back byte for byte apart from that change. The file's bytes are held
// once, as read; only section headers and key lines are indexed, and every run of other
// lines (blank lines, comments) is one entry, so even a huge file costs little more memory
// than its size. A section's keys are looked up through an index built on its first lookup.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    std::vector<std::uint32_t> slots;  // entry + 1; 0 empty, kRemoved a removed entry
    std::size_t used = 0;              // slots not empty, removed ones included
    bool built = false;
    static constexpr std::uint32_t kRemoved = UINT32_MAX;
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
        std::uint32_t offset = 0;
        std::uint32_t length = 0;      // 0: a removed key line
        std::uint32_t store : 31 = 0;  // 0: the file as read; n: texts_[n - 1]
        std::uint32_t isKey : 1 = 0;
    };
    struct Block {
        Piece header;
        std::vector<Piece> body;             // the lines up to the next header
        std::size_t lastKey = 0;             // 1 + index in body of the last key line; 0: none
        mutable ProfileNameSlots keys;       // folded key name -> index in body
        mutable bool duplicateKeys = false;  // found while building keys
    };

    void Parse();
    void RequireEditable() const;
    [[nodiscard]] std::string_view View(const Piece& piece) const;
    Piece Own(std::string text, bool isKey);
    [[nodiscard]] std::string_view KeyNameOf(const Piece& piece) const;
    [[nodiscard]] std::string_view SectionNameOf(const Block& block) const;

    [[nodiscard]] const ProfileNameSlots& KeyIndex(const Block& block) const;
    [[nodiscard]] std::optional<std::size_t> FirstKey(const Block& block, std::string_view key) const;
    [[nodiscard]] std::optional<std::size_t> FirstBlock(std::string_view section) const;
    void IndexSections();

    Piece* LastPiece();
    void Terminate(Piece& piece);
    void AppendSection(std::string_view section, std::string keyLine);
    void InsertKey(Block& block, std::string keyLine);

    std::shared_ptr<const std::string> source_;  // shared by copies: never changed
    std::vector<std::string> texts_;             // lines made by edits
    std::vector<Piece> prefix_;                  // lines before the first header
    std::vector<Block> blocks_;                  // every section header in file order, duplicates included
    ProfileNameSlots sections_;                  // folded name -> index in blocks_
    ProfileLineEnds lineEnds_ = ProfileLineEnds::LfOrCrLf;
    // New lines follow the document's first line ending, as it is after earlier edits: the
    // same edits then leave the same bytes whether the document was read afresh between them.
    const std::string& Newline();
    [[nodiscard]] std::string FirstLineEnding() const;
    std::string newline_;
    bool newlineKnown_ = false;
};

}  // namespace platform
