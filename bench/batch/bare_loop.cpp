// SPDX-License-Identifier: LicenseRef-Quantavo
// Reads VALUE<TAB>FROM<TAB>TO lines and writes VALUE * factor(FROM) / factor(TO) as
// quantavo-convert --batch writes it in its default format: what a conversion costs without any
// of the converter around it. Like for like, so that the bench can demand the same bytes: the
// product and quotient are taken in extended precision and rounded once, as the converter does
// (the same double wherever the result is a normal one), and the result is shown with 15
// significant digits in plain notation from 1E-05 up to 1E+15, in exponent form outside.
// Units are looked up by their exact names in the built-in tables, in the first type that has
// both (names such as "second" or "newton" are units of several types).
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "converter/engine/UnitTables.h"

namespace {

// A unit's factor in each type, 0 in a type without it.
using Factors = std::unordered_map<std::string_view, std::array<double, quantavo::kConvTypeCount>>;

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
            double& place = factors[name][static_cast<std::size_t>(type)];
            if (place == 0) place = value;
        }
    }
    return factors;
}

// The 15 significant digits of a positive result as the converter lays them out.
void AppendResult(std::string& out, double result) {
    constexpr int kLowestPlainExponent = -5;
    constexpr int kHighestPlainExponent = 14;
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, result, std::chars_format::scientific, 14).ptr;
    const char* const e = std::find(static_cast<const char*>(text), end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[15];
    std::size_t count = 0;
    for (const char* p = text; p < e; ++p) {
        if (*p != '.') digits[count++] = *p;
    }
    while (count > 1 && digits[count - 1] == '0') --count;
    if (exponent < kLowestPlainExponent || exponent > kHighestPlainExponent) {
        out.push_back(digits[0]);
        if (count > 1) out.append(1, '.').append(digits + 1, count - 1);
        char exponentText[8];
        std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        out.append(exponentText);
    } else if (exponent < 0) {
        out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits, count);
    } else {
        const auto integerDigits = static_cast<std::size_t>(exponent + 1);
        out.append(digits, std::min(count, integerDigits));
        if (count > integerDigits) {
            out.append(1, '.').append(digits + integerDigits, count - integerDigits);
        } else {
            out.append(integerDigits - count, '0');
        }
    }
}

}  // namespace

int main() {
    const Factors factors = BuiltInFactors();
    std::vector<char> in(1 << 16);
    std::string carry;
    std::string out;
    out.reserve(1 << 17);
    auto convert = [&](std::string_view line) {
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        double value = 0;
        std::from_chars(line.data(), line.data() + first, value);
        const auto from = factors.find(line.substr(first + 1, second - first - 1));
        const auto to = factors.find(line.substr(second + 1));
        if (from != factors.end() && to != factors.end()) {
            for (std::size_t type = 0; type < from->second.size(); ++type) {
                if (from->second[type] != 0 && to->second[type] != 0) {
                    const long double product = static_cast<long double>(value) * from->second[type];
                    AppendResult(out, static_cast<double>(product / to->second[type]));
                    break;
                }
            }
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
