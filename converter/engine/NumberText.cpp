// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/engine/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "converter/engine/Messages.h"

namespace quantavo {
namespace {

constexpr int kSignificantDigits = 15;

// Plain notation from 1E-05 up to (not including) 1E+15, exponent form outside: the
// familiar Basic rule, which keeps every 15-digit integer plain.
constexpr int kLowestPlainExponent = -5;
constexpr int kHighestPlainExponent = 14;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct NumberSyntax {
    std::size_t begin = 0;  // sign (minus only), mantissa and exponent
    std::size_t end = 0;
    int magnitude = 0;  // rough decimal exponent, to tell overflow from underflow
    bool allZero = true;
    bool negative = false;
    // The digits as one integer and the power of ten that scales it, while they fit.
    std::uint64_t digits = 0;
    bool digitsFit = true;
    long long scale = 0;
};

// Adds a digit to the integer of the digits, or marks it as too long.
void AddDigit(NumberSyntax& syntax, char digit) {
    constexpr std::uint64_t kLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
    if (syntax.digits > kLimit) {
        syntax.digitsFit = false;
        return;
    }
    syntax.digits = syntax.digits * 10 + static_cast<std::uint64_t>(digit - '0');
}

// Integers up to 2^53 and powers of ten up to 1E+22 are exact doubles: one multiplication or
// division of the two is then rounded correctly, which is most number texts people type.
std::optional<double> ExactlyRoundedValue(const NumberSyntax& syntax) {
    constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;
    static constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr long long kLargestPower = 22;
    if (!syntax.digitsFit || syntax.digits > kExactIntegers || syntax.scale < -kLargestPower ||
        syntax.scale > kLargestPower) {
        return std::nullopt;
    }
    const auto digits = static_cast<double>(syntax.digits);
    const double power = kPowersOfTen[static_cast<std::size_t>(syntax.scale < 0 ? -syntax.scale : syntax.scale)];
    const double value = syntax.scale < 0 ? digits / power : digits * power;
    return syntax.negative ? -value : value;
}

// Reads a text against the number rule from left to right and locates the part from_chars
// can read.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : text_(text) {}

    std::optional<NumberSyntax> Scan() {
        SkipBlanks();
        ScanSign();
        if (!ScanMantissa()) {
            return std::nullopt;
        }
        const auto exponent = ScanExponent();
        if (!exponent) {
            return std::nullopt;
        }
        syntax_.scale += *exponent;
        syntax_.end = pos_;
        SkipBlanks();
        if (pos_ != text_.size()) {
            return std::nullopt;
        }
        syntax_.magnitude = static_cast<int>(*exponent) +
                            (integerDigits_ > 0 ? integerDigits_ : -leadingFractionZeros_);
        return syntax_;
    }

private:
    [[nodiscard]] bool At(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    [[nodiscard]] bool AtDigit() const { return pos_ < text_.size() && IsDigit(text_[pos_]); }
    void SkipBlanks() {
        while (At(' ')) ++pos_;
    }

    // from_chars takes a minus sign but no plus sign.
    void ScanSign() {
        if (At('+')) {
            syntax_.begin = ++pos_;
            return;
        }
        syntax_.begin = pos_;
        syntax_.negative = At('-');
        if (syntax_.negative) ++pos_;
    }

    // Integer digits, then an optional "." and fraction; false when there is no digit at all.
    bool ScanMantissa() {
        const std::size_t first = pos_;
        ScanIntegerDigits();
        bool sawDigit = pos_ != first;
        if (At('.')) {
            const std::size_t fraction = ++pos_;
            ScanFractionDigits();
            sawDigit = sawDigit || pos_ != fraction;
        }
        return sawDigit;
    }

    // Leading zeros change neither the integer of the digits nor the magnitude: skipped in a
    // loop of their own, the loop over the other digits only adds them up.
    void ScanIntegerDigits() {
        while (At('0')) ++pos_;
        const std::size_t first = pos_;
        ScanDigitRun();
        integerDigits_ = static_cast<int>(pos_ - first);
        if (integerDigits_ > 0) syntax_.allZero = false;
    }

    void ScanFractionDigits() {
        const std::size_t first = pos_;
        if (syntax_.allZero) {
            while (At('0')) ++pos_;
            leadingFractionZeros_ = static_cast<int>(pos_ - first);
        }
        const std::size_t significant = pos_;
        ScanDigitRun();
        if (pos_ != significant) syntax_.allZero = false;
        syntax_.scale -= static_cast<long long>(pos_ - first);
    }

    void ScanDigitRun() {
        for (; AtDigit(); ++pos_) AddDigit(syntax_, text_[pos_]);
    }

    // The exponent after "e" or "E" (0 without one); nothing when the exponent has no digit.
    // Its value stops growing once past any exponent a double can use.
    std::optional<long long> ScanExponent() {
        if (!At('e') && !At('E')) {
            return 0;
        }
        ++pos_;
        const bool negative = At('-');
        if (negative || At('+')) ++pos_;
        if (!AtDigit()) {
            return std::nullopt;
        }
        constexpr long long kExponentCap = 100000;
        long long exponent = 0;
        for (; AtDigit(); ++pos_) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (text_[pos_] - '0');
        }
        return negative ? -exponent : exponent;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    NumberSyntax syntax_;
    int integerDigits_ = 0;         // from the first digit other than zero on
    int leadingFractionZeros_ = 0;  // zeros after the point while every digit so far is a zero
};

// Checks the text against the number rule and locates the part from_chars can read.
std::optional<NumberSyntax> ScanNumber(std::string_view text) { return NumberScanner(text).Scan(); }

// "-0.0000ddddddddddddddd" is the longest plain text.
char* WritePlainText(const DecimalFigures& figures, char* p) {
    if (figures.negative) *p++ = '-';
    const int e = figures.exponent;
    const auto count = static_cast<std::size_t>(figures.count);
    if (e < 0) {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -e - 1, '0');
        return std::copy_n(figures.digits.data(), count, p);
    }
    const auto integerDigits = static_cast<std::size_t>(e + 1);
    if (count <= integerDigits) {
        p = std::copy_n(figures.digits.data(), count, p);
        return std::fill_n(p, integerDigits - count, '0');
    }
    p = std::copy_n(figures.digits.data(), integerDigits, p);
    *p++ = '.';
    return std::copy_n(figures.digits.data() + integerDigits, count - integerDigits, p);
}

// "E", the sign and at least two digits; "E-324" is the longest a double needs.
char* WriteExponentText(int exponent, char* p) {
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *p++ = '0';
    return std::to_chars(p, p + 3, magnitude).ptr;
}

char* WriteExponentForm(const DecimalFigures& figures, char* p) {
    if (figures.negative) *p++ = '-';
    *p++ = figures.digits[0];
    if (figures.count > 1) {
        *p++ = '.';
        p = std::copy_n(figures.digits.data() + 1, figures.count - 1, p);
    }
    return WriteExponentText(figures.exponent, p);
}

}  // namespace

void AppendExponentText(std::string& text, int exponent) {
    char exponentText[8];
    text.append(exponentText, WriteExponentText(exponent, exponentText));
}

std::optional<double> NumberOfText(std::string_view text) {
    const auto reading = ReadNumberText(text);
    if (!reading) {
        return std::nullopt;
    }
    return reading->value;
}

std::optional<NumberReading> ReadNumberText(std::string_view text) {
    const auto syntax = ScanNumber(text);
    if (!syntax) {
        return std::nullopt;
    }
    if (const auto exact = ExactlyRoundedValue(*syntax)) {
        return NumberReading{*exact, false};  // never below the smallest normal double
    }
    const char* first = text.data() + syntax->begin;
    const char* last = text.data() + syntax->end;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        const bool negative = *first == '-';
        if (syntax->allZero || syntax->magnitude <= 0) {
            return NumberReading{negative ? -0.0 : 0.0, !syntax->allZero};
        }
        const double huge = std::numeric_limits<double>::infinity();
        return NumberReading{negative ? -huge : huge, false};
    }
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return NumberReading{value, value != 0.0 && std::fabs(value) < std::numeric_limits<double>::min()};
}

ResultRange RangeOfStandardText(double value) {
    // Well inside the normal range the 15-digit text cannot leave it.
    constexpr double kSurelyLarge = 1e308;
    constexpr double kSurelySmall = 1e-307;
    const double magnitude = std::fabs(value);
    if (value == 0.0 || (magnitude >= kSurelySmall && magnitude <= kSurelyLarge)) {
        return ResultRange::Showable;
    }
    if (!std::isfinite(value)) {
        return ResultRange::TooLarge;
    }
    const double back = std::fabs(NumberOfText(StandardNumberText(value)).value_or(0.0));
    if (!std::isfinite(back)) {
        return ResultRange::TooLarge;
    }
    return back < std::numeric_limits<double>::min() ? ResultRange::TooSmall : ResultRange::Showable;
}

namespace {

// The figures of a "-d.ddde-ddd" text as std::to_chars writes it in scientific form (at most
// 17 digits). Returns how many digits it has.
int ScientificFigures(const char* first, const char* last, DecimalFigures& figures, std::array<char, 17>& digits) {
    const char* p = first;
    figures.negative = *p == '-';
    p += figures.negative ? 1 : 0;
    int count = 0;
    digits[static_cast<std::size_t>(count++)] = *p++;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p) digits[static_cast<std::size_t>(count++)] = *p;
    }
    ++p;  // 'e'
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p < last; ++p) exponent = exponent * 10 + (*p - '0');
    figures.exponent = negativeExponent ? -exponent : exponent;
    return count;
}

void KeepFigures(const std::array<char, 17>& digits, int count, DecimalFigures& figures) {
    while (count > 0 && digits[static_cast<std::size_t>(count - 1)] == '0') --count;
    std::copy_n(digits.begin(), count, figures.digits.begin());
    figures.count = count;
}

// 10^power for -320 <= power <= 320 in extended precision, from two correctly rounded constants:
// within 3 * 2^-64 of the exact power, relatively.
constexpr std::array<long double, 32> kUnits = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
    1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
constexpr std::array<long double, 32> kUnitsBelow = {1e-0L,  1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,  1e-7L,
                                                     1e-8L,  1e-9L,  1e-10L, 1e-11L, 1e-12L, 1e-13L, 1e-14L, 1e-15L,
                                                     1e-16L, 1e-17L, 1e-18L, 1e-19L, 1e-20L, 1e-21L, 1e-22L, 1e-23L,
                                                     1e-24L, 1e-25L, 1e-26L, 1e-27L, 1e-28L, 1e-29L, 1e-30L, 1e-31L};
constexpr std::array<long double, 11> kSteps = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L,
                                                1e192L, 1e224L, 1e256L, 1e288L, 1e320L};
constexpr std::array<long double, 11> kStepsBelow = {1e-0L,   1e-32L,  1e-64L,  1e-96L,  1e-128L, 1e-160L,
                                                     1e-192L, 1e-224L, 1e-256L, 1e-288L, 1e-320L};
constexpr long double PowerOfTenNear(int power) {
    constexpr std::size_t kStep = kUnits.size();
    const auto magnitude = static_cast<std::size_t>(power < 0 ? -power : power);
    return power < 0 ? kStepsBelow[magnitude / kStep] * kUnitsBelow[magnitude % kStep]
                     : kSteps[magnitude / kStep] * kUnits[magnitude % kStep];
}

// The digits of 10^14 <= number < 10^15, without the zeros at the end: two at a time, in 32-bit
// halves, since this runs for every result.
void WriteFifteenDigits(std::uint64_t number, DecimalFigures& figures) {
    static constexpr std::array<char, 200> kPairs = [] {
        std::array<char, 200> pairs{};
        for (std::size_t i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    constexpr std::uint64_t kLowHalf = 100000000;  // the last 8 digits
    auto writePairs = [&figures](std::uint32_t half, std::size_t end, std::size_t pairs) {
        for (std::size_t i = 0; i < pairs; ++i, half /= 100) {
            std::copy_n(&kPairs[2 * (half % 100)], 2, &figures.digits[end - 2 * (i + 1)]);
        }
        return half;
    };
    writePairs(static_cast<std::uint32_t>(number % kLowHalf), kSignificantDigits, 4);
    const std::uint32_t first = writePairs(static_cast<std::uint32_t>(number / kLowHalf), kSignificantDigits - 8, 3);
    figures.digits[0] = static_cast<char>('0' + first);
    int count = kSignificantDigits;
    while (figures.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
    figures.count = count;
}

// 10^power as a 64-bit integer times a power of two (mantissa * 2^shift), for the powers that
// scale a normal double to 15 integer digits; made from the extended-precision powers at compile
// time, so as near as they are.
struct BinaryPower {
    std::uint64_t mantissa = 0;  // 2^63 <= mantissa < 2^64
    int shift = 0;
};
constexpr int kLowestScalingPower = -295;  // scales 1.8E+308 down to 15 integer digits
constexpr int kHighestScalingPower = 322;  // scales 2.2E-308 up
using ScalingPowers = std::array<BinaryPower, kHighestScalingPower - kLowestScalingPower + 1>;

constexpr ScalingPowers MakeScalingPowers() {
    constexpr long double kLow = 0x1p63L;
    constexpr long double kHigh = 0x1p64L;
    ScalingPowers powers{};
    for (int power = kLowestScalingPower; power <= kHighestScalingPower; ++power) {
        long double mantissa = PowerOfTenNear(power);
        int shift = 0;
        for (; mantissa >= kHigh; ++shift) mantissa /= 2;
        for (; mantissa < kLow; --shift) mantissa *= 2;
        powers[static_cast<std::size_t>(power - kLowestScalingPower)] = {static_cast<std::uint64_t>(mantissa), shift};
    }
    return powers;
}

// The 15 figures of a normal double from the double scaled into [1E+14, 1E+15) with a 128-bit
// product, which is quick: the power of ten lies within 3 * 2^-64 of the exact one relatively, so
// the scaled value lies within 1.7E-04 of the exact one, and rounding it to an integer rounds the
// exact one unless its fraction lies near one half. Then (and where long double has no more digits
// than double) this tells nothing and returns false.
bool FiguresOfScaledValue(double value, DecimalFigures& figures) {
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return false;
    } else {
        __extension__ using Product = unsigned __int128;
        static constexpr ScalingPowers kPowers = MakeScalingPowers();
        constexpr int kMantissaBits = 52;
        constexpr std::uint64_t kFraction = (std::uint64_t{1} << kMantissaBits) - 1;
        constexpr int kExponentBias = 1023;
        constexpr int kNearHalfBits = 8;                            // within 1/256 of one half
        constexpr std::uint64_t kLowest15Digits = 100000000000000;  // 1E+14
        constexpr std::uint64_t kBeyond15Digits = 10 * kLowest15Digits;
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const std::uint64_t mantissa = (bits & kFraction) | (kFraction + 1);
        const int binary = static_cast<int>((bits >> kMantissaBits) & 0x7FF) - kExponentBias;
        // floor(log10(2^binary)) is binary * 78913 >> 18 for every exponent of a double; the
        // decimal exponent is that or one more.
        int exponent = (binary * 78913) >> 18;
        Product product = 0;
        int shift = 0;  // scaled value = product / 2^shift
        auto scale = [&] {
            const BinaryPower& power =
                kPowers[static_cast<std::size_t>(kSignificantDigits - 1 - exponent - kLowestScalingPower)];
            product = static_cast<Product>(mantissa) * power.mantissa;
            shift = kMantissaBits - binary - power.shift;
        };
        scale();
        if ((product >> shift) >= kBeyond15Digits) {
            ++exponent;
            scale();
        }
        auto whole = static_cast<std::uint64_t>(product >> shift);
        const Product fraction = product & ((Product{1} << shift) - 1);
        const Product half = Product{1} << (shift - 1);
        const Product distance = fraction > half ? fraction - half : half - fraction;
        if (distance < (Product{1} << (shift - kNearHalfBits))) {
            return false;
        }
        whole += fraction > half ? 1 : 0;
        if (whole == kBeyond15Digits) {  // rounded up to the next power of ten
            whole = kLowest15Digits;
            ++exponent;
        } else if (whole < kLowest15Digits) {
            return false;
        }
        figures.negative = value < 0;
        figures.exponent = exponent;
        WriteFifteenDigits(whole, figures);
        return true;
    }
}

}  // namespace

DecimalFigures FiguresOf(double value) {
    DecimalFigures figures;
    if (value == 0.0 || !std::isfinite(value)) {
        return figures;
    }
    if (std::fabs(value) >= std::numeric_limits<double>::min() && FiguresOfScaledValue(value, figures)) {
        return figures;
    }
    // Near a rounding boundary, and for subnormals: "-d.dddddddddddddde-ddd" at most, rounded
    // exactly (ties to even, as printf rounds).
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                      kSignificantDigits - 1);
    std::array<char, 17> digits{};
    const int count = ScientificFigures(buffer, result.ptr, figures, digits);
    KeepFigures(digits, count, figures);
    return figures;
}

StandardText::StandardText(double value) {
    char* const first = text_.data();
    char* last = first;
    if (!std::isfinite(value)) {
        last = std::copy(kOverflowText.begin(), kOverflowText.end(), first);
    } else if (const DecimalFigures figures = FiguresOf(value); figures.count == 0) {
        *last++ = '0';
    } else if (figures.exponent < kLowestPlainExponent || figures.exponent > kHighestPlainExponent) {
        last = WriteExponentForm(figures, first);
    } else {
        last = WritePlainText(figures, first);
    }
    size_ = static_cast<std::size_t>(last - first);
}

std::string StandardNumberText(double value) { return std::string(StandardText(value).View()); }

}  // namespace quantavo
