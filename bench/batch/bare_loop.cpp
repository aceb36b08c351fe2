// SPDX-License-Identifier: LicenseRef-Quantavo
// Reads VALUE<TAB>FROM<TAB>TO lines and writes VALUE * factor(FROM) / factor(TO) with 15
// significant digits: what a conversion costs without any of the converter around it. Units
// are looked up by their exact names in the built-in tables.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "converter/engine/UnitTables.h"

namespace {

using Factors = std::unordered_map<std::string_view, double>;

Factors BuiltInFactors() {
    Factors factors;
    for (int type = 0; type < quantavo::kConvTypeCount; ++type) {
        for (std::string_view record : quantavo::BuiltInUnitRecords(type)) {
            const auto name = record.substr(0, record.find('|'));
            auto factor = record.substr(name.size() + 1);
            factor = factor.substr(0, factor.find('|'));
            factor.remove_prefix(std::min(factor.find_first_not_of(' '), factor.size()));
            double value = 0;
            std::from_chars(factor.data(), factor.data() + factor.size(), value);
            factors.emplace(name, value);
        }
    }
    return factors;
}

}  // namespace

int main() {
    const Factors factors = BuiltInFactors();
    std::vector<char> in(1 << 16);
    std::string carry;
    std::string out;
    out.reserve(1 << 17);
    char number[32];
    auto convert = [&](std::string_view line) {
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        double value = 0;
        std::from_chars(line.data(), line.data() + first, value);
        const auto from = factors.find(line.substr(first + 1, second - first - 1));
        const auto to = factors.find(line.substr(second + 1));
        if (from != factors.end() && to != factors.end()) {
            const double result = value * from->second / to->second;
            const auto end = std::to_chars(number, number + sizeof number, result, std::chars_format::general, 15).ptr;
            out.append(number, end);
        }
        out.push_back('\n');
        if (out.size() >= (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    };
    std::size_t got;
    while ((got = std::fread(in.data(), 1, in.size(), stdin)) > 0) {
        std::string_view chunk(in.data(), got);
        std::size_t end;
        while ((end = chunk.find('\n')) != std::string_view::npos) {
            if (carry.empty()) {
                convert(chunk.substr(0, end));
            } else {
                carry.append(chunk.substr(0, end));
                convert(carry);
                carry.clear();
            }
            chunk.remove_prefix(end + 1);
        }
        carry.append(chunk);
    }
    if (!carry.empty()) convert(carry);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
