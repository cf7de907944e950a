// The two number formats through which every number reaches a screen or the printer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mixchart {

// Free format: a sign position (space or "-"), the digits, one trailing space.
// Single precision: 7 significant digits, plain or exponent form ("1.234568E+07").
std::string formatNumber(float value);
std::string formatNumber(std::int16_t value);

// Mask format for masks of the form [+]#...#[.#...#] ("###.##", "##", "+###.###", "+##"):
// a field of the mask's width, or "%" followed by a wider rendering when the value does not fit.
std::string formatUsing(std::string_view mask, float value);
std::string formatUsing(std::string_view mask, std::int16_t value);

// The same, appended to `out`: a buffer that is kept and cleared gets the text without
// allocating once it has room for it.
void appendFormatted(std::string& out, float value);
void appendFormatted(std::string& out, std::int16_t value);
void appendUsing(std::string& out, std::string_view mask, float value);
void appendUsing(std::string& out, std::string_view mask, std::int16_t value);

// A number in the free format without its sign position and trailing space, as a title or a
// tooltip writes it after "N= ".
std::string bareNumber(float value);
std::string bareNumber(std::int16_t value);

}  // namespace mixchart
