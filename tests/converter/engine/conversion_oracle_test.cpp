// SPDX-License-Identifier: LicenseRef-Quantavo
// The conversion arithmetic against exact rational arithmetic over the doubles it reads: tiny and
// huge values times tiny and huge factors, in every format. A result in the normal range is the
// double nearest the exact result, shown in the format's digits; only a result whose text lies
// beyond the range is refused.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/Conversion.h"
#include "converter/engine/Format.h"
#include "converter/engine/NumberText.h"

namespace quantavo {
namespace {

mpq_class PowerOfTen(int exponent) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    return exponent < 0 ? mpq_class(1, power) : mpq_class(power);
}

// The exponent e with 10^e <= r < 10^(e+1), for r > 0.
int DecimalExponent(const mpq_class& r) {
    int exponent = static_cast<int>(mpz_sizeinbase(r.get_num_mpz_t(), 10)) -
                   static_cast<int>(mpz_sizeinbase(r.get_den_mpz_t(), 10));
    while (PowerOfTen(exponent) > r) --exponent;
    while (PowerOfTen(exponent + 1) <= r) ++exponent;
    return exponent;
}

// r > 0 rounded half away from zero to a multiple of 10^place.
mpq_class RoundedToPlace(const mpq_class& r, int place) {
    const mpq_class scaled = r / PowerOfTen(place) + mpq_class(1, 2);
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    return mpq_class(whole) * PowerOfTen(place);
}

mpq_class RoundedToDigits(const mpq_class& r, int significantDigits) {
    return RoundedToPlace(r, DecimalExponent(r) - significantDigits + 1);
}

// The double nearest to r > 0 in the normal range, ties to the even one: ConvResult when the
// arithmetic is right. mpq_get_d truncates, so the nearest is that or the next one up.
mpq_class NearestDouble(const mpq_class& r) {
    const double below = r.get_d();
    const double above = std::nextafter(below, std::numeric_limits<double>::infinity());
    const mpq_class belowGap = r - mpq_class(below);
    const mpq_class aboveGap = mpq_class(above) - r;
    if (belowGap != aboveGap) return mpq_class(belowGap < aboveGap ? below : above);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &below, sizeof bits);
    return mpq_class((bits & 1U) == 0 ? below : above);
}

// The exact number of a shown text: digits, an optional fraction, an optional exponent.
mpq_class ExactNumberOf(std::string_view text) {
    const std::size_t e = text.find('E');
    const std::string_view mantissa = text.substr(0, e);
    int exponent = e == std::string_view::npos ? 0 : std::stoi(std::string(text.substr(e + 1)));
    std::string digits;
    if (const std::size_t point = mantissa.find('.'); point != std::string_view::npos) {
        digits = std::string(mantissa.substr(0, point)) + std::string(mantissa.substr(point + 1));
        exponent -= static_cast<int>(mantissa.size() - point - 1);
    } else {
        digits = std::string(mantissa);
    }
    mpz_class whole;
    if (digits.empty() || whole.set_str(digits, 10) != 0) {
        return -1;  // no text of a positive number
    }
    return mpq_class(whole) * PowerOfTen(exponent);
}

// Decimals written in a shown text (between the point and the exponent or the end).
int DecimalsOf(std::string_view text) {
    const std::string_view mantissa = text.substr(0, text.find('E'));
    const std::size_t point = mantissa.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
}

bool IsScientific(std::string_view pattern) { return pattern.ends_with("E+00"); }
int PatternDecimals(std::string_view pattern) {
    return IsScientific(pattern) ? static_cast<int>(pattern.size()) - 6 : static_cast<int>(pattern.size()) - 2;
}

// What a pattern shows of the 15-digit value, and whether it overflows the display first.
struct Expected {
    mpq_class value;
    int decimals;
    bool overflows;
};

Expected ExpectedInPattern(const mpq_class& fifteen, std::string_view pattern) {
    constexpr int kFallbackDecimals = 8;
    if (pattern == kAccuracyFormats[kFloatingDecimalFormat].pattern) {
        return {fifteen, -1, false};
    }
    const int decimals = PatternDecimals(pattern);
    if (IsScientific(pattern)) {
        return {RoundedToDigits(fifteen, decimals + 1), decimals, false};
    }
    const mpq_class fixed = RoundedToPlace(fifteen, -decimals);
    const int integerDigits = fixed >= 1 ? DecimalExponent(fixed) + 1 : 1;
    if (static_cast<std::size_t>(integerDigits + 1 + decimals) > kDisplayLimit) {
        return {RoundedToDigits(fixed, kFallbackDecimals + 1), kFallbackDecimals, true};
    }
    return {fixed, decimals, false};
}

// Tiny and huge values and factors, with the built-in ångström, parsec and foot among them.
constexpr std::array<std::string_view, 9> kValues = {
    "1.2345e-305", "1.2345e-300", "7.77e-307", "9.87654321e-200", "1.2345", "3", "1e300", "1.2345e305", "4.5e307"};
constexpr std::array<std::string_view, 9> kFactors = {
    "1e-10", "3.085678e+16", "0.3048", "4.9e-324", "2.2250738585072014e-308", "1e-300", "1e300", "1e308", "1.5e-320"};

enum class Verdict { Shown, TooLarge, TooSmall };

// Beyond these bounds the 15-digit text reads back outside the normal range.
Verdict VerdictOf(const mpq_class& exact) {
    static const mpq_class kRoundsBeyondLargest = mpq_class(mpz_class("1797693134862315")) * PowerOfTen(293);
    static const mpq_class kRoundsBelowSmallest = mpq_class(mpz_class("2225073858507205")) * PowerOfTen(-323);
    if (exact >= kRoundsBeyondLargest) return Verdict::TooLarge;
    if (exact < kRoundsBelowSmallest) return Verdict::TooSmall;
    return Verdict::Shown;
}

TEST(ConversionOracle, ShowsTheCorrectlyRoundedDigitsOfEveryResultInTheRange) {
    int tried = 0;
    int wrong = 0;
    for (const std::string_view fromFactor : kFactors) {
        for (const std::string_view toFactor : kFactors) {
            const std::vector<UnitRow> units = {{"from", std::string(fromFactor), "f"},
                                                {"to", std::string(toFactor), "t"}};
            for (const std::string_view value : kValues) {
                const mpq_class exact = mpq_class(*NumberOfText(value)) * mpq_class(*NumberOfText(fromFactor)) /
                                        mpq_class(*NumberOfText(toFactor));
                const Verdict verdict = VerdictOf(exact);
                for (const AccuracyFormat& format : kAccuracyFormats) {
                    ++tried;
                    const ConversionOutcome outcome = Convert({.type = ConvType::Linear,
                                                               .units = units,
                                                               .from = 0,
                                                               .to = 1,
                                                               .input = value,
                                                               .swapping = false,
                                                               .result = {},
                                                               .format = format.pattern});
                    const std::string where = std::string(value) + " x " + std::string(fromFactor) + " / " +
                                              std::string(toFactor) + " in " + std::string(format.pattern);
                    bool right = false;
                    if (verdict != Verdict::Shown) {
                        const ConversionMessage refusal = verdict == Verdict::TooLarge
                                                              ? ConversionMessage::ResultOutOfRange
                                                              : ConversionMessage::ResultTooSmall;
                        right = outcome.refusal && outcome.refusal->message == refusal;
                    } else if (outcome.result && !outcome.refusal) {
                        const mpq_class fifteen = RoundedToDigits(NearestDouble(exact), 15);
                        const Expected expected = ExpectedInPattern(fifteen, format.pattern);
                        const std::string& shown = outcome.result->shown;
                        right = ExactNumberOf(outcome.result->raw) == fifteen &&
                                ExactNumberOf(shown) == expected.value &&
                                (expected.decimals < 0 ? shown == outcome.result->raw
                                                       : DecimalsOf(shown) == expected.decimals) &&
                                outcome.overflow.has_value() == expected.overflows;
                    }
                    constexpr int kFailuresListed = 20;
                    if (!right && ++wrong <= kFailuresListed) {
                        ADD_FAILURE() << where << ": shown "
                                      << (outcome.result ? outcome.result->shown : std::string("nothing"))
                                      << (outcome.refusal ? ", refused: " + outcome.refusal->text : std::string());
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << tried << " cases";
}

}  // namespace
}  // namespace quantavo
