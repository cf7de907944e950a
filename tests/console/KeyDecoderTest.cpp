// The one decoder of keys: script bytes and terminal characters, and the terminal's named keys.
#include "console/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mixchart {
namespace {

// The keys a sequence of characters gives, written as text: a printable character as itself,
// the others by name.
std::string keysOf(const std::u32string& input) {
    KeyDecoder decoder;
    std::string keys;
    for (const char32_t code : input) {
        const std::optional<Key> key = decoder.character(code);
        if (!key) continue;
        switch (key->kind) {
        case Key::Kind::character: keys += key->character; break;
        case Key::Kind::enter: keys += "<enter>"; break;
        case Key::Kind::backspace: keys += "<bs>"; break;
        case Key::Kind::escape: keys += "<esc>"; break;
        case Key::Kind::interrupt: keys += "<break>"; break;
        case Key::Kind::other: keys += "<other>"; break;
        }
    }
    return keys;
}

TEST(KeyDecoder, Characters) {
    const std::pair<std::u32string, std::string> cases[] = {
        {U"12.5E+3 &H1F~", "12.5E+3 &H1F~"},
        {U"\x7f", "<bs>"},                                          // DEL
        {U"\x08", "<bs>"},                                          // BS
        {U"1\r\n2", "1<enter>2"},                                   // CR LF is one Enter
        {U"1\n\n", "1<enter><enter>"},                              // LF alone, twice
        {U"1\r\r", "1<enter><enter>"},                              // CR alone, twice
        {U"\n\r", "<enter><enter>"},                                // LF CR is two
        {U"\r\x7f\n", "<enter><bs><enter>"},                        // an LF after another key is Enter
        {U"\x1b", "<esc>"},                                         // ESC
        {U"\x03", "<break>"},                                       // Ctrl+C
        {U"\x80\xff\u00e9\u20ac", "<other><other><other><other>"},  // above 0x7E
        {U"\x01\x1f\t", "<other><other><other>"},                   // other controls
    };
    for (const auto& [input, keys] : cases) EXPECT_EQ(keysOf(input), keys) << keys;
}

TEST(KeyDecoder, TerminalFunctionKeys) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.functionKey(FunctionKey::keypadEnter).kind, Key::Kind::enter);
    EXPECT_EQ(decoder.functionKey(FunctionKey::backspace).kind, Key::Kind::backspace);
    EXPECT_EQ(decoder.functionKey(FunctionKey::other).kind, Key::Kind::other);
    // A CR, then a function key: a following LF is a key of its own again.
    EXPECT_TRUE(decoder.character('\r'));
    decoder.functionKey(FunctionKey::other);
    EXPECT_EQ(decoder.character('\n')->kind, Key::Kind::enter);
}

}  // namespace
}  // namespace mixchart
