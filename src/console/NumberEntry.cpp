#include "console/NumberEntry.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace mixchart {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

EntryValue notANumber() { return {EntryValue::Status::notANumber}; }
EntryValue overflow() { return {EntryValue::Status::overflow}; }

// The range is checked while the value is still a double, because converting one beyond float's
// range is undefined; an infinity from parseRadix also ends here as overflow.
EntryValue fromWholeNumber(double value) {
    if (value > std::numeric_limits<float>::max()) return overflow();
    return {EntryValue::Status::number, static_cast<float>(value)};
}

// "&H1F", "&O17", "&17": a whole number in base 16 or 8; the text is free of blanks.
EntryValue parseRadix(std::string_view text) {
    text.remove_prefix(1);  // '&'
    int base = 8;
    if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) {
        base = 16;
        text.remove_prefix(1);
    } else if (!text.empty() && (text[0] == 'O' || text[0] == 'o')) {
        text.remove_prefix(1);
    }
    // A bare "&", "&H" or "&O" has no digits.
    if (text.empty()) return notANumber();
    double value = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        // The -1 of a non-digit and a digit too big for the base both fail, so "&18" is no number.
        if (digit < 0 || digit >= base) return notANumber();
        // "&H1F" goes 1, then 1 * 16 + 15 = 31.
        value = value * base + digit;
        // Infinity stays infinite through the remaining steps, while the loop still checks later
        // characters: a bad one gives notANumber, not overflow.
        if (value > std::numeric_limits<float>::max()) value = std::numeric_limits<double>::infinity();
    }
    return fromWholeNumber(value);
}

// Optional sign, digits with at most one point, optional exponent; the text is free of blanks.
EntryValue parseDecimal(std::string_view text) {
    std::string normal;
    normal.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    int mantissaDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        normal += c;
    }
    if (mantissaDigits == 0) return notANumber();
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        int exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits) normal += text[i];
        if (exponentDigits == 0) return notANumber();
    }
    if (i != text.size()) return notANumber();

    // The text now holds only what strtof reads as a decimal number, so it takes all of it; read
    // in the C locale, where "." is the decimal point, whatever locale the terminal runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    float value = strtof_l(normal.c_str(), nullptr, cLocale);
    if (std::isinf(value)) return overflow();
    return {EntryValue::Status::number, value};
}

}  // namespace

EntryValue parseEntry(std::string_view entry) {
    std::string text;
    text.reserve(entry.size());
    for (char c : entry) {
        if (!isBlank(c)) text += c;
    }
    if (text.empty()) return {EntryValue::Status::number, 0.0f};
    if (text[0] == '&') return parseRadix(text);
    return parseDecimal(text);
}

}  // namespace mixchart
