/*
 * Turns numbers into text and fills numbered placeholders without consulting the C locale. The two
 * fixed patterns share one rounding routine that works on decimal digits held in a string, while
 * the default float form takes its digits straight from std::to_chars. NaN and the infinities are
 * caught before either route formats digits. No state is kept between calls.
 */
#include "engine/platform/Text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine::text {
namespace {

std::string NonFinite(double v) {
    if (std::isnan(v))
        return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Fixed-point text with `decimals` places, halfway rounded away from zero. The value is first taken to 15
// significant digits, so that 0.15 or 2.675 round as written rather than as their binary neighbours.
std::string FixedHalfAway(double v, int decimals) {
    // Has to come first: the parsing below expects digits and an exponent, which NaN and infinity
    // don't have.
    if (!std::isfinite(v))
        return NonFinite(v);
    bool negative = std::signbit(v);
    double magnitude = std::fabs(v);

    // 15 significant digits: d.dddddddddddddde±x
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    std::size_t ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
    // The digits and exponent are now separate: 0.25 gives digits 25 followed by zeros, with
    // exponent -1.
    int exponent = std::atoi(sci.c_str() + ePos + 1);

    // Place digits so that `digits` reads as integer part of length intLen followed by fraction.
    int intLen = exponent + 1;
    // Values below 1 get leading zeros so that one integer digit exists. For 0.25, intLen is 0,
    // one zero goes in front and the digits start 025.
    if (intLen <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - intLen), '0');
        intLen = 1;
    }
    int keep = intLen + decimals;
    // Rounding reads the digit after the last one kept, so zeros are added until it exists; 1e20
    // has only 15 digits but needs 22 here.
    if (static_cast<int>(digits.size()) < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    // The carry runs left through the nines. 9.96 to one decimal keeps 99, which becomes 00, then
    // 100 with intLen 2, giving 10.0.
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(0, 1, '1');
            ++intLen;
        }
    }

    std::string out;
    // Decided after rounding, so -0.04 to one decimal gives 0.0 without a minus sign.
    bool allZero = digits.find_first_not_of('0') == std::string::npos;
    if (negative && !allZero)
        out += '-';
    std::size_t firstNonZero = digits.find_first_not_of('0');
    // Leading zeros are dropped, but the last integer digit stays, even when all digits are zero
    // and the search returns npos.
    std::size_t intStart = std::min<std::size_t>(firstNonZero, intLen - 1);
    out.append(digits, intStart, intLen - intStart);
    if (decimals > 0) {
        out += '.';
        out.append(digits, intLen, decimals);
    }
    return out;
}

}  // namespace

std::string Int(long long v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Pattern0(double v) {
    return FixedHalfAway(v, 0);
}

std::string Pattern0_0(double v) {
    return FixedHalfAway(v, 1);
}

std::string Default(float v) {
    if (!std::isfinite(v))
        return NonFinite(v);
    char buf[64];
    float magnitude = std::fabs(v);
    // Plain digits for ordinary magnitudes, exponent form ("1E+15", "1E-05") outside them.
    bool plain = magnitude == 0.0f || (magnitude >= 1e-5f && magnitude < 1e15f);
    auto res = std::to_chars(buf, buf + sizeof buf, v,
                             plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string out(buf, res.ptr);
    // Negative zero prints without its sign, as in the fixed patterns.
    if (out == "-0")
        return "0";
    for (char& c : out) {
        if (c == 'e')
            c = 'E';
    }
    return out;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are handled before placeholders, so {{0}} comes out as {0} and is not
        // replaced.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::size_t index = 0;
                auto res = std::from_chars(pattern.data() + i + 1, pattern.data() + close, index);
                // The number must fill the braces completely: {0:x} stops at the colon and is
                // copied as written. Inserted arguments are not scanned again, so braces inside
                // them stay.
                if (res.ec == std::errc() && res.ptr == pattern.data() + close && index < args.size()) {
                    out += *(args.begin() + index);
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

int RoundHalfEven(double v) {
    // nearbyint follows the current floating-point rounding mode, which is half-to-even by
    // default. The result must fit an int.
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace engine::text
