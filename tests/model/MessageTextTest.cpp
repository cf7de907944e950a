// Text from outside as messages quote it: control characters and invalid UTF-8 as \xHH, the rest
// as it is.
#include "model/MessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mixchart {
namespace {

TEST(MessageText, ControlsAndInvalidUtf8AreEscapedTheRestKept) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, 1:2 \\ 'q' ~", "plain text, 1:2 \\ 'q' ~"},
        {"a\0b"s, "a\\x00b"},
        {"\x1B[2J\x07\t\r\n\x7F", "\\x1B[2J\\x07\\x09\\x0D\\x0A\\x7F"},
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5 \xF4\x8F\xBF\xBF",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5 \xF4\x8F\xBF\xBF"},
        {"\xC2\x9B"
         "31m \xC2\xA0",
         "\\xC2\\x9B31m \xC2\xA0"},  // C1 CSI escaped; no-break space kept
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"\x80x", "\\x80x"},                                      // a continuation byte alone
        {"\xC0\xAF \xE0\x80\xAF", "\\xC0\\xAF \\xE0\\x80\\xAF"},  // overlong forms of '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},             // above U+10FFFF
        {"\xE2\x82", "\\xE2\\x82"},                               // cut short at the end
        {"\xE2\x82x", "\\xE2\\x82x"},                             // cut short before ASCII
        // The bidirectional controls that reverse how the rest reads (RLO "fdp.exe" shows as
        // "exe.pdf"), each end of both ranges; their neighbours are kept.
        {"a\xE2\x80\xAE"
         "fdp.exe",
         "a\\xE2\\x80\\xAEfdp.exe"},
        {"\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9", "\\xE2\\x80\\xAA\\xE2\\x81\\xA6\\xE2\\x81\\xA9"},
        {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(messageText(text), shown) << shown;
    // The text ends where its view does, whatever follows in memory.
    EXPECT_EQ(messageText(std::string_view("\xE2\x82\xAC", 2)), "\\xE2\\x82");
}

}  // namespace
}  // namespace mixchart
