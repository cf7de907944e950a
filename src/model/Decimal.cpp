/*
 * Checks decimal syntax in one forward scan, and converts separately through strtod_l, which by
 * itself would also accept hex and ignore trailing text.
 */
#include "model/Decimal.h"

#include <locale.h>
#include <stdlib.h>

#include <string>

namespace mixchart {

bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        std::size_t count = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++count;
        return count;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and "+" fail.
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

double decimalValue(std::string_view text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // The copy supplies the null terminator that a string_view may lack.
    return strtod_l(std::string(text).c_str(), nullptr, cLocale);
}

}  // namespace mixchart
