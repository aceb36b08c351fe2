#pragma once
// The [Results] keys of quantavo.ini, in the order they are written, with their defaults.
#include <array>
#include <string_view>

namespace quantavo::results_keys {

inline constexpr std::string_view kSection = "Results";

struct Key {
    std::string_view name;
    std::string_view fallback;
};

inline constexpr Key kTop{"Top", "1200"};
inline constexpr Key kLeft{"Left", "400"};
inline constexpr Key kHeight{"Height", "4000"};
inline constexpr Key kWidth{"Width", "6000"};
inline constexpr Key kFontSize{"FontSize", "8.25"};
inline constexpr Key kToolbar{"Toolbar", "True"};

inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kFalse = "False";

}  // namespace quantavo::results_keys
