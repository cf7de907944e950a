// Code page 437, the PC character set of the screen cells, as Unicode.
#pragma once

#include <string>

namespace mixchart {

// The Unicode code point of the code page 437 glyph for a byte code (0 shows as a space;
// 1 to 31 and 127 are the PC's graphic glyphs).
char32_t cp437ToUnicode(unsigned char code);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// A row of byte codes as UTF-8 text.
std::string cp437ToUtf8(const std::string& codes);

}  // namespace mixchart
