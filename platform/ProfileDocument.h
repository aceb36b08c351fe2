#pragma once
// One private-profile file held as its lines, in the bytes of the file (Windows-1252).
//
// Every line keeps its own text and line ending, so a file that is only read, or changed in
// one key, is written back byte for byte apart from that change.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ProfileDocument {
public:
    ProfileDocument() = default;
    explicit ProfileDocument(std::string_view bytes);

    // The value after the first "=", without surrounding blanks or one pair of enclosing
    // double quotes; the first of duplicated sections or keys counts.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::string> Sections() const;

    // Names and values that would change the file's structure (line breaks, "=" in a key,
    // "]" in a section name, empty names) cannot be stored.
    static bool CanStore(std::string_view section, std::string_view key, std::string_view value);

    // Each returns whether the document changed. Set expects CanStore to hold.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

    std::string Bytes() const;

private:
    struct Line {
        std::string text;  // without its line ending
        std::string ending;  // "\r\n" or "\n"; on the last line also "\r" or nothing
    };
    struct KeyLine {
        std::string name;
        std::size_t line;
    };
    struct Block {
        std::string name;
        std::size_t header;
        std::size_t end;  // one past its last line
        std::vector<KeyLine> keys;  // in file order, duplicates included
        std::unordered_map<std::string, std::size_t> firstKey;  // folded name -> index in keys
    };

    void Index();
    const Block* FindBlock(std::string_view section) const;
    const KeyLine* FindKey(const Block& block, std::string_view key) const;
    void Terminate(Line& line) const;
    void EndLastLine();
    void InsertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::vector<Block> blocks_;  // every section header in file order, duplicates included
    std::unordered_map<std::string, std::size_t> firstBlock_;  // folded name -> index in blocks_
    std::string newline_ = "\r\n";  // new lines follow the file's first line ending
};

}  // namespace platform
