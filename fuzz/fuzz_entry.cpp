// The entry parser over arbitrary text. A small recognizer of the entry grammar, written apart
// from parseEntry, decides which entries are numbers and what they are worth; parseEntry must
// reject exactly the others, give the value to single precision, report overflow only for
// magnitudes beyond it, and every number it gives must show and re-read through the free format.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "console/NumberEntry.h"

namespace {

using namespace mixchart;
using mixchart::fuzz::isDigit;

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

// "&H" and hex digits, or "&O" or "&" and octal digits: the whole number, or nothing.
std::optional<double> wholeNumber(std::string_view text) {
    text.remove_prefix(1);
    int base = 8;
    if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) {
        base = 16;
        text.remove_prefix(1);
    } else if (!text.empty() && (text[0] == 'O' || text[0] == 'o')) {
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long double value = 0;
    for (char c : text) {
        if (digitValue(c) >= base) return std::nullopt;
        value = value * base + digitValue(c);
    }
    return static_cast<double>(value);
}

// [+|-] digits with at most one point and at least one digit, then optionally E or D (either
// case), [+|-] and at least one digit: the value, or nothing.
std::optional<double> decimalNumber(std::string_view text) {
    std::string normal;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    int digits = 0;
    int points = 0;
    for (; i < text.size() && (isDigit(text[i]) || text[i] == '.'); ++i) {
        (text[i] == '.' ? points : digits) += 1;
        normal += text[i];
    }
    if (digits == 0 || points > 1) return std::nullopt;
    if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
        normal += 'e';
        if (++i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        const std::size_t first = i;
        for (; i < text.size() && isDigit(text[i]); ++i) normal += text[i];
        if (i == first) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    return std::strtod(normal.c_str(), nullptr);
}

// Blanks (spaces and tabs) are ignored wherever they stand; nothing left is the number 0.
std::optional<double> referenceValue(std::string_view entry) {
    std::string text;
    for (char c : entry) {
        if (c != ' ' && c != '\t') text += c;
    }
    if (text.empty()) return 0.0;
    return text[0] == '&' ? wholeNumber(text) : decimalNumber(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string entry(reinterpret_cast<const char*>(data), size);
    const EntryValue parsed = parseEntry(entry);
    const std::optional<double> reference = referenceValue(entry);

    FUZZ_REQUIRE((parsed.status == EntryValue::Status::notANumber) == !reference.has_value(), entry);
    if (!reference) return 0;

    // Magnitudes up to the largest single are numbers; from the first one that rounds past it
    // (FLT_MAX plus half its last unit) on they are overflows; in between either is right.
    const double magnitude = std::fabs(*reference);
    const double beyondSingle = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (magnitude <= FLT_MAX) FUZZ_REQUIRE(parsed.status == EntryValue::Status::number, entry);
    if (magnitude > beyondSingle) FUZZ_REQUIRE(parsed.status == EntryValue::Status::overflow, entry);
    if (parsed.status != EntryValue::Status::number) return 0;

    // Within half a unit of the last place of single precision (or of the smallest denormal).
    const double error = std::fabs(static_cast<double>(parsed.value) - *reference);
    FUZZ_REQUIRE(std::isfinite(parsed.value), entry);
    FUZZ_REQUIRE(error <= magnitude * std::ldexp(1.0, -24) * (1 + 1e-9) + std::ldexp(1.0, -150), entry);

    mixchart::fuzz::checkFreeFormat(parsed.value);
    return 0;
}
