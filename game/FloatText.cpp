#include "game/FloatText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A float needs at most 9 significant digits to read back as itself.
constexpr int kMaxDigits = 9;

bool readsBackAs(const char* text, float value) {
    return std::strtof(text, nullptr) == value;
}

// The digits and decimal exponent of value with `digits` significant digits, correctly rounded:
// "d.ddde+XX" from printf.
struct Decimal {
    std::string digits; // without the point, no trailing zeros
    int exponent = 0;   // of the first digit
};

Decimal decimalOf(const char* scientific) {
    Decimal d;
    const char* p = scientific;
    for (; *p != 'e'; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            d.digits += *p;
        }
    }
    d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

// The shortest digits that read back as value (value finite, positive). At each length the
// correctly rounded digits are the nearest; when they miss, the digits one step away on the
// other side of value can still fall inside its rounding interval (the interval is lopsided just
// above a power of two), so those are tried too.
Decimal shortestDecimal(float value) {
    char text[48];
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (readsBackAs(text, value)) {
            return decimalOf(text);
        }
        // The neighbour on the other side: one unit in the last digit up or down.
        const double rounded = std::strtod(text, nullptr);
        const int exponent = std::atoi(std::strchr(text, 'e') + 1);
        const double unit = std::pow(10.0, exponent - (digits - 1));
        const double other = rounded < static_cast<double>(value) ? rounded + unit : rounded - unit;
        char otherText[48];
        std::snprintf(otherText, sizeof otherText, "%.*e", digits - 1, other);
        if (readsBackAs(otherText, value) &&
            decimalOf(otherText).digits.size() <= static_cast<std::size_t>(digits)) {
            return decimalOf(otherText);
        }
    }
    std::snprintf(text, sizeof text, "%.*e", kMaxDigits - 1, static_cast<double>(value));
    return decimalOf(text);
}

// Fixed notation. A whole number that the shortest digits leave short of its units (67108872 has
// the shortest digits 6710887) is written with its exact digits, as to_chars does, not padded with
// zeros: the same length, and the text is the value itself.
std::string fixedText(const Decimal& d, float value) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < 0) {
        return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    if (d.exponent + 1 >= n) {
        char exact[64];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(value));
        return exact;
    }
    return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
           d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

std::string scientificText(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) {
        text += "." + d.digits.substr(1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return text + exponent;
}

bool startsWithWord(std::string_view token, std::string_view word) {
    if (token.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(token[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// Whether the whole of body (after an optional minus) is a decimal number, an infinity or a NaN in
// from_chars' general grammar.
bool wellFormed(std::string_view body) {
    if (startsWithWord(body, "infinity")) {
        return body.size() == 8;
    }
    if (startsWithWord(body, "inf")) {
        return body.size() == 3;
    }
    if (startsWithWord(body, "nan")) {
        if (body.size() == 3) {
            return true;
        }
        if (body[3] != '(' || body.back() != ')') {
            return false;
        }
        for (std::size_t i = 4; i + 1 < body.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(body[i]);
            if (!std::isalnum(c) && c != '_') {
                return false;
            }
        }
        return true;
    }
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    auto digitsFrom = [&] {
        std::size_t count = 0;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
            ++i;
            ++count;
        }
        return count;
    };
    mantissaDigits += digitsFrom();
    if (i < body.size() && body[i] == '.') {
        ++i;
        mantissaDigits += digitsFrom();
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            ++i;
        }
        if (digitsFrom() == 0) {
            return false;
        }
    }
    return i == body.size();
}

} // namespace

std::string floatText(float value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) {
        return sign + "inf";
    }
    if (value == 0.0f) {
        return sign + "0";
    }
    const Decimal d = shortestDecimal(std::fabs(value));
    const std::string fixed = fixedText(d, std::fabs(value));
    const std::string scientific = scientificText(d);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

FloatTextError parseFloatText(std::string_view token, float& value) {
    const std::string_view body = !token.empty() && token[0] == '-' ? token.substr(1) : token;
    if (!wellFormed(body)) {
        return FloatTextError::kNotANumber;
    }
    const std::string text(token); // strtof needs the end
    errno = 0;
    const float read = std::strtof(text.c_str(), nullptr);
    const bool special = !std::isdigit(static_cast<unsigned char>(body[0])) && body[0] != '.';
    // A result that rounds to zero or beyond the largest float is out of range; a subnormal one
    // (strtof reports ERANGE for it too) is a float like any other.
    if (!special && errno == ERANGE && (read == 0.0f || std::isinf(read))) {
        return FloatTextError::kOutOfRange;
    }
    value = read;
    return FloatTextError::kNone;
}
