#pragma once
// The setup program's numbered string table and text loading with placeholders.
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace setup {

// One placeholder ("|1", "|2") and the text that replaces it.
struct Placeholder {
    std::string_view name;
    std::string_view value;
};

// Raised by LoadText for a number that is not in the table.
class MissingTextError : public std::runtime_error {
public:
    explicit MissingTextError(int id);
    int id() const { return id_; }

private:
    int id_;
};

// The text with that number as the table holds it, placeholders unreplaced.
std::optional<std::string_view> FindText(int id);

// The text with that number, every occurrence of each placeholder replaced by its value
// (placeholders matched without regard to letter case, pairs applied in the order given).
// Throws MissingTextError for an unknown number.
std::string LoadText(int id, std::initializer_list<Placeholder> placeholders = {});

// Shorthand for the common case of a single "|1".
std::string LoadText(int id, std::string_view value1);

}  // namespace setup
